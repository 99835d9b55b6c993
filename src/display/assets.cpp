#include "display/assets.h"

#include "media/decoders.h"
#include "platform/strip_geometry.h"

#include <memory>
#include <variant>

namespace plomvex {

namespace {

// An unreadable file and an empty one look alike to the caller.
std::vector<std::uint8_t> readOrEmpty(FileSystem& files, const std::string& path) {
    // No decoder takes more than its budget: a larger file is cut there and fails to decode.
    auto bytes = files.readWholeFile(path, kMaxDecodedBytes);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

// A sprite or an image, with its picture at twice the size when asked for.
template <typename Table>
void loadPictures(Table& table, FileSystem& files, int number, const std::string& path, bool detailed) {
    table.load(number, readOrEmpty(files, path));
    // The outcome is not checked, so a missing large picture adds no line to the list loadAssets
    // returns.
    if (detailed) table.loadDetail(number, readOrEmpty(files, detailPath(path)));
}

std::string unusable(std::string_view path, std::string_view without) {
    std::string line = "plomvex: ";
    line += path;
    line += " is missing or unreadable: ";
    line += without;
    return line;
}

// On an ordinary screen at the Normal size the large pictures would only cost memory and
// start-up time.
bool needsDetail(double pixelRatio, const StripGeometry& geometry) { return pixelRatio * geometry.scale() > 1; }

// Both boxes take their size from the geometry, so they must be remade whenever the dice size
// changes.
void createBoxes(SpriteTable& sprites, std::int32_t countIndex, const StripGeometry& geometry) {
    createStripBox(sprites, countIndex, geometry);
    sprites.free(kDieBox);
    sprites.createBlank(kDieBox, geometry.dieSide(), geometry.dieSide());
}

// Each picture file, and what the player misses without it. The probe is never drawn.
struct SpriteFile {
    int number;
    const char* path;
    bool detailed;
    const char* without;
};
constexpr SpriteFile kSpriteFiles[] = {
    {kProbeSprite, "image/0.png", false, "the strip never holds the pointer, so the mouse cannot shake the dice"},
    {kCursorSprite, "image/curs.png", true, "no pointer picture on the strip, and the mouse cannot shake the dice"},
    {kHoldSprite, "image/hold.png", true, "held dice show no padlock"},
};
struct ImageFile {
    int number;
    const char* path;
    const char* without;
};
constexpr ImageFile kImageFiles[] = {
    {kFaceImage, "image/dice1/dice.gif", "the dice show their labels but no faces"},
    {kShakerImage, "image/sprite/dice_a.gif", "shaking dice leave their places black"},
};

// Beside the kinds' faces, by sheet.
constexpr const char* kSheetPaths[kFaceSheetCount] = {"image/dice1/d4.gif", "image/dice1/d10.gif", "image/dice1/tens.gif",
                                                     "image/dice1/fudge.gif"};

int sheetIndex(FaceSheet sheet) { return static_cast<int>(sheet); }

}  // namespace

std::string detailPath(std::string_view path) {
    // npos + 1 is 0: a bare name starts the path. A leading dot names, it does not extend.
    const std::size_t nameStart = path.rfind('/') + 1;
    std::size_t extension = path.rfind('.');
    // The dot counts only inside the name: "a.b/curs" has its last dot at 1 and its name at 4, so
    // the suffix goes at the end, giving "a.b/curs@2x". The later substr(size()) is valid and
    // yields nothing.
    if (extension == std::string_view::npos || extension <= nameStart) extension = path.size();
    std::string result(path.substr(0, extension));
    result += "@2x";
    result += path.substr(extension);
    return result;
}

void createStripBox(SpriteTable& sprites, std::int32_t countIndex, const StripGeometry& geometry) {
    sprites.free(kStripBox);
    sprites.createBlank(kStripBox, geometry.captureWidth(countIndex), geometry.captureHeight());
}

std::vector<std::string> loadAssets(Media& media, SoundOutput& sound, FileSystem& files,
                                    std::int32_t countIndex, double pixelRatio, const StripGeometry& geometry) {
    const bool detailed = needsDetail(pixelRatio, geometry);
    media.detailed = detailed;
    createBoxes(media.sprites, countIndex, geometry);
    std::vector<std::string> unusableFiles;
    for (const SpriteFile& s : kSpriteFiles) {
        loadPictures(media.sprites, files, s.number, s.path, detailed && s.detailed);
        if (!media.sprites.find(s.number)) unusableFiles.push_back(unusable(s.path, s.without));
    }
    for (const ImageFile& i : kImageFiles) {
        loadPictures(media.images, files, i.number, i.path, detailed);
        if (media.images.frameCount(i.number) == 0) unusableFiles.push_back(unusable(i.path, i.without));
    }
    // A sound past its budget would stall the first roll and take the memory of a hundred: one
    // byte past the budget tells a file that is too long by its size alone.
    std::vector<std::uint8_t> rattle = files.readWholeFile(std::string(kRollSoundPath), kMaxSoundBytes + 1)
                                           .value_or(std::vector<std::uint8_t>{});
    if (!soundWithinBudget(rattle)) {
        sound.loadSound(kRollSound, {});
        unusableFiles.push_back(std::string("plomvex: ") + std::string(kRollSoundPath) +
                                " is over the roll sound's budget (16 MiB of samples decoded): the dice roll silently");
    } else if (!sound.loadSound(kRollSound, rattle)) {
        unusableFiles.push_back(unusable(kRollSoundPath, "the dice roll silently"));
    }
    return unusableFiles;
}

void fitStripPictures(Media& media, FileSystem& files, std::int32_t countIndex, double pixelRatio,
                      const StripGeometry& geometry) {
    createBoxes(media.sprites, countIndex, geometry);
    if (media.detailed || !needsDetail(pixelRatio, geometry)) return;
    media.detailed = true;
    for (int sheet = 0; sheet < kFaceSheetCount; ++sheet)
        if (media.sheetsRead & (1u << sheet))
            media.images.loadDetail(kFirstSheetImage + sheet, readOrEmpty(files, detailPath(kSheetPaths[sheet])));
    for (const SpriteFile& s : kSpriteFiles)
        if (s.detailed) media.sprites.loadDetail(s.number, readOrEmpty(files, detailPath(s.path)));
    for (const ImageFile& i : kImageFiles) media.images.loadDetail(i.number, readOrEmpty(files, detailPath(i.path)));
}

int overlapOnStrip(const SpriteTable& sprites, int number, int x, int y, int box, int boxX, int boxY,
                   const StripGeometry& geometry) {
    const Picture* a = sprites.find(number);
    const Picture* b = sprites.find(box);
    // Without its picture a sprite has no size to test, so it never overlaps; this is why a
    // missing probe or pointer file stops the mouse from shaking the dice.
    if (!a || !b) return 0;
    // Only the sprite's size is scaled: the box was created from the geometry already, and scaling
    // it again would apply the dice size twice.
    return boxesOverlap(x, y, geometry.scaled(a->width), geometry.scaled(a->height), boxX, boxY, b->width, b->height) ? 1
                                                                                                                     : 0;
}

void playRollSound(SoundOutput& sound) { sound.playSound(kRollSound, kRollVolume); }

std::optional<SheetFace> numberedSheetFace(int sides, int value) {
    if (sides == 4 && value >= 1 && value <= 4) return SheetFace{FaceSheet::D4, value - 1};
    if (sides == 10 && value >= 1 && value <= 10) return SheetFace{FaceSheet::D10, value - 1};
    if (sides == 10 && value == 0) return SheetFace{FaceSheet::D10, 10};
    return std::nullopt;
}

std::optional<SheetFace> tensSheetFace(int value) {
    if (value < 0 || value > 90 || value % 10 != 0) return std::nullopt;
    return SheetFace{FaceSheet::Tens, value / 10};
}

std::optional<SheetFace> fudgeSheetFace(int value) {
    if (value < -1 || value > 1) return std::nullopt;
    return SheetFace{FaceSheet::Fudge, 1 - value};
}

const Picture* sheetFacePicture(Media& media, FileSystem& files, SheetFace face) {
    const int sheet = sheetIndex(face.sheet);
    if (sheet < 0 || sheet >= kFaceSheetCount) return nullptr;
    const int number = kFirstSheetImage + sheet;
    if (!(media.sheetsRead & (1u << sheet))) {
        media.sheetsRead = static_cast<std::uint8_t>(media.sheetsRead | (1u << sheet));
        loadPictures(media.images, files, number, kSheetPaths[sheet], media.detailed);
    }
    // frameAt gives the current frame for a number out of range: a short sheet shows nothing
    // rather than another face.
    if (face.frame < 0 || face.frame >= media.images.frameCount(number)) return nullptr;
    return media.images.frameAt(number, face.frame);
}

namespace {

// The frames of a kind's picture file, each `side` pixels square and one at least for each
// face; otherwise what is wrong with it, for the error output.
std::variant<std::vector<Picture>, std::string> kindFrames(FileSystem& files, std::string_view path, std::size_t faces,
                                                           int side) {
    const std::optional<FrameSet> set = decodeGif(readOrEmpty(files, std::string(path)));
    if (!set || set->frames.empty()) return std::string("cannot be read as a GIF");
    if (set->width != side || set->height != side)
        return "has frames of " + std::to_string(set->width) + " x " + std::to_string(set->height) + " pixels, not " +
               std::to_string(side) + " x " + std::to_string(side);
    if (set->frames.size() < faces)
        return "holds fewer frames (" + std::to_string(set->frames.size()) + ") than the kind has faces (" +
               std::to_string(faces) + ")";
    std::vector<Picture> frames(set->frames.begin(), set->frames.begin() + static_cast<std::ptrdiff_t>(faces));
    for (Picture& frame : frames) frame.fingerprint = fingerprintOf(frame);
    return frames;
}

void refuse(Media& media, KindPictures& pictures, std::string_view path, const std::string& wrong) {
    pictures.refused = true;
    pictures.faces.clear();
    std::string line = "plomvex: ";
    line += path;
    line += ' ';
    line += wrong;
    line += ": the kind's faces are drawn instead";
    media.untold.push_back(std::move(line));
}

}  // namespace

const Picture* kindFacePicture(Media& media, FileSystem& files, int kind, const KindPictureFiles& from, int face) {
    if (from.picture.empty() || face < 0 || static_cast<std::size_t>(face) >= from.faces) return nullptr;
    KindPictures& pictures = media.kinds[kind];
    if (pictures.refused) return nullptr;
    // The frames are drawn like the face image's, at the Normal size and scaled from there.
    const int side = StripGeometry{}.dieSide();
    if (!pictures.read) {
        pictures.read = true;
        auto frames = kindFrames(files, from.picture, from.faces, side);
        if (auto* wrong = std::get_if<std::string>(&frames)) {
            refuse(media, pictures, from.picture, *wrong);
            return nullptr;
        }
        pictures.faces = std::move(std::get<std::vector<Picture>>(frames));
    }
    if (media.detailed && !pictures.detailRead) {
        pictures.detailRead = true;
        // Without a large form the faces are scaled up, as the other pictures are.
        if (!from.picture2x.empty()) {
            auto frames = kindFrames(files, from.picture2x, from.faces, 2 * side);
            if (auto* wrong = std::get_if<std::string>(&frames)) {
                refuse(media, pictures, from.picture2x, *wrong);
                return nullptr;
            }
            auto& large = std::get<std::vector<Picture>>(frames);
            for (std::size_t n = 0; n < pictures.faces.size(); ++n)
                pictures.faces[n].detail = std::make_shared<const Picture>(std::move(large[n]));
        }
    }
    return &pictures.faces[static_cast<std::size_t>(face)];
}

}  // namespace plomvex
