#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "display/drawn_faces.h"
#include "media/media.h"
#include "platform/platform.h"
#include "platform/strip_geometry.h"

namespace plomvex {

// Object numbers of the strip's pictures and sound.
constexpr int kStripBox = 666;
constexpr int kDieBox = 665;
constexpr int kProbeSprite = 99;
constexpr int kCursorSprite = 100;
constexpr int kHoldSprite = 101;
constexpr int kFaceImage = 0;
constexpr int kShakerImage = 25;
constexpr int kRollSound = 1;
constexpr int kRollVolume = 50;
inline constexpr std::string_view kRollSoundPath = "sound/001.ogg";

// The faces of the dice only typed rolls show, a sheet each: d4 (frames 0-3 show 1-4), d10
// (frames 0-9 show 1-10, frame 10 the 0 of a percentile roll's units die), the tens die of d%
// (frames 0-9 show 00, 10, ... 90) and the Fudge die (+, blank, minus).
enum class FaceSheet : std::uint8_t { D4, D10, Tens, Fudge };
constexpr int kFaceSheetCount = 4;
// Their image numbers, after the shaker's.
constexpr int kFirstSheetImage = 26;

struct SheetFace {
    FaceSheet sheet = FaceSheet::D4;
    int frame = 0;
    bool operator==(const SheetFace&) const = default;
};

// A mark drawn over part of a die: its picture, and where that stands in the die's box in Normal
// pixels. A mark is only as large as what it shows, so blending it costs only that.
struct DieMark {
    Picture picture;
    int left = 0;
    int top = 0;
};

// What a roll of any dice draws over its faces, and the body of a die without a sheet.
struct PoolMarks {
    // Made once a strip first showed such a roll.
    bool loaded = false;
    Picture body;
    std::vector<DieMark> crossed;
    std::vector<DieMark> exploded;
    std::vector<DieMark> extra;
    std::vector<DieMark> counted;
    // The faces of dice kept out, darkened once each and then copied like any face: a veil blended
    // over each would cost a pass far more. By the face's fingerprint.
    std::unordered_map<std::uint64_t, Picture> dimmed;
    // The faces drawn for dice without a sheet, each once for its look and size.
    DrawnFaces drawn;
};

// A kind from a file's own faces, a frame each of its NAME.gif: read the first time one of its
// faces shows, so that start-up costs nothing for the kinds nobody rolls.
struct KindPictures {
    bool read = false;
    // Its NAME@2x.gif was looked for (on a dense screen only).
    bool detailRead = false;
    // A file was refused: the kind's faces are drawn by the program, and it is not read again.
    bool refused = false;
    std::vector<Picture> faces;
};

struct Media {
    SpriteTable sprites;
    ImageTable images;
    // The pictures drawn at twice the size were read (those that are there).
    bool detailed = false;
    // Which face sheets were read, one bit each: a sheet is read once, there or not.
    std::uint8_t sheetsRead = 0;
    PoolMarks pool;
    // By the kind's place among the kinds from files.
    std::map<int, KindPictures> kinds;
    // Lines for the error output that the strip has not printed yet: a picture found wanting
    // while it was being drawn.
    std::vector<std::string> untold;
};

// Where the picture drawn at twice the size lies beside a picture's file: "image/curs.png" gives
// "image/curs@2x.png".
std::string detailPath(std::string_view path);

// The capture region: the pointer is taken while it is over this box of the shown dice.
void createStripBox(SpriteTable& sprites, std::int32_t countIndex, const StripGeometry& geometry = {});
// Loads the files drawn at twice the size too, beside the others, when the strip's pixel ratio
// times the dice size is above 1; a missing or undecodable one leaves its picture to be scaled up. Gives one line for
// each picture or sound that is missing or cannot be read, naming it and what goes without it.
std::vector<std::string> loadAssets(Media& media, SoundOutput& sound, FileSystem& files,
                                    std::int32_t countIndex, double pixelRatio, const StripGeometry& geometry = {});
// The strip's boxes made again for another dice size, and the pictures drawn at twice the size
// read when the new size is the first to need them.
void fitStripPictures(Media& media, FileSystem& files, std::int32_t countIndex, double pixelRatio,
                      const StripGeometry& geometry);
// 1 when sprite `number`, drawn at the geometry's scale with its corner at x, y, overlaps the box
// `box` (made at its size on the strip) at boxX, boxY; boxes that only touch do not.
int overlapOnStrip(const SpriteTable& sprites, int number, int x, int y, int box, int boxX, int boxY,
                   const StripGeometry& geometry);
void playRollSound(SoundOutput& sound);

// The sheet face that shows a numbered die's `value`: d4 1-4; d10 1-10, and 0 for the units die
// of d%. Nothing for other dice and values out of their range: those are drawn by the program.
std::optional<SheetFace> numberedSheetFace(int sides, int value);
// The tens die of d%: 0, 10, ... 90.
std::optional<SheetFace> tensSheetFace(int value);
// A Fudge die: -1, 0 or 1.
std::optional<SheetFace> fudgeSheetFace(int value);
// The picture of a sheet's face, with its large form when the strip's screen needs one. The
// sheets are not read at start-up, which shows none of them: each is read the first time one of
// its faces is asked for. Null when its file is missing or unreadable (and it is not asked for
// again): the die is then drawn by the program.
const Picture* sheetFacePicture(Media& media, FileSystem& files, SheetFace face);

// Where a kind from a file's pictures lie ("dice/Weather.gif", "dice/Weather@2x.gif"; empty
// when it brings none) and how many faces it has.
struct KindPictureFiles {
    std::string_view picture;
    std::string_view picture2x;
    std::size_t faces = 0;
};
// Face `face` of kind `kind` from its own pictures, the large form beside it on a dense screen.
// Read on first need, once. Null when the kind brings none, or brings a file that cannot be
// read, has fewer frames than faces or frames not of the die's size: that is told once (in
// media.untold) and the faces are drawn by the program from then on.
const Picture* kindFacePicture(Media& media, FileSystem& files, int kind, const KindPictureFiles& from, int face);

}  // namespace plomvex
