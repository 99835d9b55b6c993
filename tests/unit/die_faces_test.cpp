/*
 * Checks where a die's picture comes from: a frame of a GIF sheet, a frame of a file kind's own
 * GIF, or a face the program draws itself. In-memory files hold GIFs whose frames are each one
 * flat red, so the red of a returned picture tells both which frame and which file it came from.
 * The fake file system's record of reads shows when a file is opened; tests clear it and ask again
 * to prove that results, failed reads included, are remembered. A change of screen density is set
 * on the fake surface and followed by a pass before the large forms are looked for.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/die_faces.h"
#include "app/program.h"
#include "display/drawn_faces.h"
#include "unit/platform_fakes.h"
#include "unit/sample_files.h"

namespace plomvex {
namespace {

using samples::Bytes;

// The four sheets, each in its ordinary and its @2x form. readAnySheet looks at these paths alone,
// so a sheet left out of the list could be read at start-up without the test noticing.
const char* const kSheetFiles[] = {"image/dice1/d4.gif",  "image/dice1/d10.gif",  "image/dice1/tens.gif",
                                   "image/dice1/fudge.gif", "image/dice1/d4@2x.gif", "image/dice1/d10@2x.gif",
                                   "image/dice1/tens@2x.gif", "image/dice1/fudge@2x.gif"};

// frameCount frames of size x size; frame n all of red 10 * n + offset.
Bytes framesGif(int size, int frameCount, int offset) {
    // Callers give the small and the large file different offsets, so a large form that was merely
    // scaled up from the small one shows the wrong red. Frame 6 is red 63 with offset 3 and 64
    // with offset 4.
    samples::GifSample g;
    g.width = g.height = size;
    // One palette entry per frame. The red has to fit in a byte, so 10 * n + offset must stay at
    // or below 255; the largest used here is 10 * 10 + 4 = 104.
    for (int n = 0; n < frameCount; ++n) g.globalColours.push_back({static_cast<GifByteType>(10 * n + offset), 0, 0});
    for (int n = 0; n < frameCount; ++n) {
        samples::GifFrame f;
        f.width = f.height = size;
        // Every pixel of frame n points at palette entry n, which makes the frame one flat colour.
        f.indices.assign(static_cast<std::size_t>(size) * size, static_cast<std::uint8_t>(n));
        g.frames.push_back(f);
    }
    return samples::writeGif(g);
}

// Reads just the first pixel, which is enough for frames of one colour; red sits in bits 16 to 23.
// A null picture gives -1, which no frame can have, so a comparison fails with a message instead
// of crashing.
int redOf(const Picture* picture) { return picture ? static_cast<int>((picture->pixels.at(0) >> 16) & 0xFF) : -1; }

// Fields not named here keep their defaults. The tens and Fudge rows pass 0 for the sides, as
// their look alone picks the sheet.
PoolDie die(DieLook look, int sides, int value) {
    PoolDie d;
    d.look = look;
    d.sides = sides;
    d.value = value;
    return d;
}

// The sheet frame and the drawn look are asked for separately, and a die with a frame still has a
// drawn look to fall back on. A d4 or d10 value v is in frame v - 1, with 0 on a d10 in frame 10;
// tens use value / 10, so 70 is frame 7 while 75 has none; Fudge runs +, blank, minus, which is
// frame 1 - value.
TEST(DieFaces, EachTypedDieHasItsSheetFrameOrIsDrawn) {
    const struct {
        PoolDie die;
        std::optional<SheetFace> sheet;
        std::optional<BodyShape> drawnShape;
        const char* drawnLabel;
    } cases[] = {
        {die(DieLook::Sides, 4, 1), SheetFace{FaceSheet::D4, 0}, BodyShape::D4, "1"},
        {die(DieLook::Sides, 4, 4), SheetFace{FaceSheet::D4, 3}, BodyShape::D4, "4"},
        {die(DieLook::Sides, 10, 7), SheetFace{FaceSheet::D10, 6}, BodyShape::D10, "7"},
        {die(DieLook::Sides, 10, 10), SheetFace{FaceSheet::D10, 9}, BodyShape::D10, "10"},
        // The units die of d% shows 0 where a d10 shows 10.
        {die(DieLook::Sides, 10, 0), SheetFace{FaceSheet::D10, 10}, BodyShape::D10, "0"},
        {die(DieLook::Tens, 0, 0), SheetFace{FaceSheet::Tens, 0}, BodyShape::D10, "00"},
        {die(DieLook::Tens, 0, 70), SheetFace{FaceSheet::Tens, 7}, BodyShape::D10, "70"},
        {die(DieLook::Tens, 0, 90), SheetFace{FaceSheet::Tens, 9}, BodyShape::D10, "90"},
        {die(DieLook::Tens, 0, 75), std::nullopt, BodyShape::D10, "75"},
        {die(DieLook::Tens, 0, 100), std::nullopt, BodyShape::D10, "100"},
        {die(DieLook::Fudge, 0, 1), SheetFace{FaceSheet::Fudge, 0}, BodyShape::D6, "+"},
        {die(DieLook::Fudge, 0, 0), SheetFace{FaceSheet::Fudge, 1}, BodyShape::D6, ""},
        {die(DieLook::Fudge, 0, -1), SheetFace{FaceSheet::Fudge, 2}, BodyShape::D6, "\u2212"},
        // Out of a sheet's range, and the dice without one: drawn.
        {die(DieLook::Sides, 4, 5), std::nullopt, BodyShape::D4, "5"},
        {die(DieLook::Sides, 10, 11), std::nullopt, BodyShape::D10, "11"},
        {die(DieLook::Sides, 7, 7), std::nullopt, BodyShape::D8, "7"},
        {die(DieLook::Sides, 1000, 1000), std::nullopt, BodyShape::D12, "1000"},
        {die(DieLook::Sides, 2, 1), std::nullopt, BodyShape::Coin, "1"},
        // The kind list's dice keep their faces; the file kinds' looks come from their kind.
        {die(DieLook::Kind, 0, 0), std::nullopt, std::nullopt, ""},
        {die(DieLook::Custom, 0, 0), std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.die.look)) + " d" + std::to_string(c.die.sides) + " = " + std::to_string(c.die.value));
        EXPECT_EQ(sheetFaceOf(c.die), c.sheet);
        const std::optional<DrawnLook> drawn = drawnLookOf(c.die);
        // Fatal on purpose: once both sides agree on whether there is a look, the expected shape
        // can be dereferenced below without a check of its own.
        ASSERT_EQ(drawn.has_value(), c.drawnShape.has_value());
        if (drawn) {
            EXPECT_EQ(drawn->shape, *c.drawnShape);
            EXPECT_EQ(drawn->label, c.drawnLabel);
        }
    }
}

// The tests take a path's presence in readCaps as the sign that the file was asked for.
bool readAnySheet(const testing::MemoryFiles& files) {
    for (const char* path : kSheetFiles)
        if (files.readCaps.contains(path)) return true;
    return false;
}

// Start-up and the kind list's rolls read none of the typed rolls' sheets; the first face asked
// for reads its sheet, once, whether it is there or not.
TEST(DieFaces, SheetsAreReadOnFirstNeedAndOnlyOnce) {
    // Both d10 files are in place before start-up, so their absence from the record afterwards
    // means they were left alone, not that there was nothing to read.
    testing::FakePlatform f;
    f.files.files["image/dice1/d10.gif"] = framesGif(64, 11, 3);
    f.files.files["image/dice1/d10@2x.gif"] = framesGif(128, 11, 4);
    Program program;
    startUp(program, f.platform);
    ASSERT_TRUE(runPass(program, f.platform));
    EXPECT_FALSE(readAnySheet(f.files));

    const Picture* seven = sheetPictureOf(f.media, f.files, die(DieLook::Sides, 10, 7));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->width, 64);
    // A 7 is in frame 6, and 10 * 6 + 3 = 63.
    EXPECT_EQ(redOf(seven), 63);
    EXPECT_EQ(seven->detail, nullptr) << "an ordinary screen reads no large forms";
    EXPECT_TRUE(f.files.readCaps.contains("image/dice1/d10.gif"));
    EXPECT_FALSE(f.files.readCaps.contains("image/dice1/d4.gif"));
    EXPECT_EQ(redOf(sheetPictureOf(f.media, f.files, die(DieLook::Sides, 10, 0))), 103);
    // Frame 10 is the last: a d10 sheet without it gives nothing rather than another face.
    EXPECT_EQ(sheetPictureOf(f.media, f.files, die(DieLook::Sides, 4, 2)), nullptr) << "no d4 sheet";

    // With the record emptied, a second read of either sheet would show up. The d4 sheet does not
    // exist, so this also covers a failed read that must not be tried again.
    f.files.readCaps.clear();
    EXPECT_EQ(redOf(sheetPictureOf(f.media, f.files, die(DieLook::Sides, 10, 1))), 3);
    EXPECT_EQ(sheetPictureOf(f.media, f.files, die(DieLook::Sides, 4, 2)), nullptr);
    EXPECT_TRUE(f.files.readCaps.empty()) << "read again";

    // On a denser screen the sheets already read get their large forms, once.
    f.surface.ratio = 2;
    // sheetPictureOf is not handed the surface, so the new ratio has to reach the media through a
    // pass first.
    ASSERT_TRUE(runPass(program, f.platform));
    const Picture* large = sheetPictureOf(f.media, f.files, die(DieLook::Sides, 10, 7));
    ASSERT_NE(large, nullptr);
    ASSERT_NE(large->detail, nullptr);
    EXPECT_EQ(large->detail->width, 128);
    // 10 * 6 + 4: the same frame, but from the @2x file. A copy enlarged from the small sheet
    // would still be 63.
    EXPECT_EQ(redOf(large->detail.get()), 64);
    EXPECT_FALSE(f.files.readCaps.contains("image/dice1/tens@2x.gif")) << "a sheet never asked for";
}

TEST(DieFaces, ASheetShorterThanItsFacesShowsNoneOfTheMissing) {
    testing::FakePlatform f;
    // Ten frames cover values 1 to 10 in frames 0 to 9, so a 10 gives 10 * 9 + 3 = 93. The 0 needs
    // frame 10 and gets null, while the frames that are there stay usable.
    f.files.files["image/dice1/d10.gif"] = framesGif(64, 10, 3);  // no frame for the units die's 0
    // Starts with a GIF signature but breaks off after it, so the tens sheet gives no picture at
    // all.
    f.files.files["image/dice1/tens.gif"] = Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2};
    EXPECT_EQ(redOf(sheetPictureOf(f.media, f.files, die(DieLook::Sides, 10, 10))), 93);
    EXPECT_EQ(sheetPictureOf(f.media, f.files, die(DieLook::Sides, 10, 0)), nullptr);
    EXPECT_EQ(sheetPictureOf(f.media, f.files, die(DieLook::Tens, 0, 30)), nullptr);
}

// Glyphs that count their runs: each a white block per byte.
class CountingGlyphs : public GlyphPainter {
public:
    // Goes up by one for each drawRun call; an unchanged count shows that a face came from the
    // cache.
    int runs = 0;
    int advanceAt(int pixels) override { return pixels / 2; }
    // The width goes by bytes, not characters: "1000" at 16 pixels is 4 * 16 / 2 = 32 wide, and a
    // three-byte minus sign takes three cells. The lower bound of 1 keeps the picture from being
    // empty for an empty run.
    Picture drawRun(std::string_view utf8, int pixels, Colour front, Colour back) override {
        ++runs;
        Picture p;
        p.width = std::max(1, static_cast<int>(utf8.size()) * pixels / 2);
        p.height = std::max(1, pixels);
        p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, colourToArgb(back));
        // Paints the middle half of the height and leaves the first column of each cell in the
        // background colour, so neighbouring blocks stay apart. At 16 pixels that is rows 4 to 11
        // without columns 0, 8, 16 and so on. The divisor falls back to 1 because pixels / 2 is 0
        // for sizes below 2.
        for (int y = pixels / 4; y < pixels * 3 / 4; ++y)
            for (int x = 1; x + 1 < p.width; ++x)
                if (x % (pixels / 2 > 0 ? pixels / 2 : 1) != 0) p.pixels[static_cast<std::size_t>(y) * p.width + x] = colourToArgb(front);
        return p;
    }
};

// Equal addresses show that the very same stored picture came back, and the unchanged run count
// that nothing was painted on the way. The run count must be above 0 first, or its staying the
// same would prove nothing.
TEST(DieFaces, DrawnFacesAreDrawnOnceForEachLookAndSize) {
    CountingGlyphs glyphs;
    DrawnFaces faces;
    const Picture& first = faces.at(glyphs, BodyShape::D12, "1000", 96);
    EXPECT_EQ(first.width, 96);
    const int runs = glyphs.runs;
    EXPECT_GT(runs, 0);
    EXPECT_EQ(&faces.at(glyphs, BodyShape::D12, "1000", 96), &first);
    EXPECT_EQ(glyphs.runs, runs) << "drawn again";
    EXPECT_EQ(faces.at(glyphs, BodyShape::D12, "1000", 144).width, 144);
    EXPECT_EQ(faces.at(glyphs, BodyShape::D12, "999", 96).width, 96);
    // Label and size both count towards the key: "1000" at 96, "1000" at 144 and "999" at 96 make
    // three entries, and the repeated request adds none.
    EXPECT_EQ(faces.size(), 3u);

    // For surfaces that size pictures themselves: the strip's 64 pixels and a large form drawn
    // anew, not blown up.
    const Picture& strip = faces.forStrip(glyphs, BodyShape::D20, "17");
    EXPECT_EQ(strip.width, 64);
    ASSERT_NE(strip.detail, nullptr);
    EXPECT_EQ(strip.detail->width, 128);
    // Doubling the 64-pixel picture by nearest neighbour would give exactly these pixels if the
    // large form were only an enlargement.
    EXPECT_NE(strip.detail->pixels, scaleNearest(strip, 128, 128).pixels);
    EXPECT_NE(strip.fingerprint, 0u);
    EXPECT_EQ(&faces.forStrip(glyphs, BodyShape::D20, "17"), &strip);
}

}  // namespace
}  // namespace plomvex

namespace plomvex {
namespace {

// Uses ADD_FAILURE because the fatal assertions need a function that returns void. After a parse
// error the test goes on with an empty kind and is marked as failed.
CustomKind kindFrom(std::string_view text) {
    auto read = readCustomKind(text);
    if (auto* error = std::get_if<KindFileError>(&read)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<CustomKind>(read);
}

// A kind's own faces drawn on the body its file names: words in the player's language, symbols
// as their shortest distinct marks.
TEST(DieFaces, FileKindsAreDrawnOnTheirShapeWithLabelsOrMarks) {
    // Two faces, not three: the "Rain [de]" line translates the first face and adds none, so face
    // 2 has no look. Sun has no German word and keeps its own name.
    const CustomKind weather = kindFrom("name=Weather\nshape=card\nRain\nSun\nRain [de]=Regen\n");
    // Success and Strain share their first letter, so their marks need two, Su and St, while
    // Advantage and Failure manage with A and F. A face with several symbols joins its marks with
    // a space, and one without symbols shows its name.
    const CustomKind fate = kindFrom("name=Omen\nshape=token\nSA : Success, Advantage\nSS : Success, Success\n"
                                     "F : Failure\nST : Strain\nBlank\n");
    const struct {
        const CustomKind* kind;
        std::size_t face;
        const char* language;
        std::optional<BodyShape> shape;
        const char* label;
    } cases[] = {
        {&weather, 0, "en", BodyShape::Card, "Rain"},
        {&weather, 0, "de", BodyShape::Card, "Regen"},
        {&weather, 1, "de", BodyShape::Card, "Sun"},
        {&weather, 2, "en", std::nullopt, ""},
        {&fate, 0, "en", BodyShape::Token, "Su A"},
        {&fate, 1, "en", BodyShape::Token, "Su Su"},
        {&fate, 2, "en", BodyShape::Token, "F"},
        {&fate, 3, "en", BodyShape::Token, "St"},
        {&fate, 4, "en", BodyShape::Token, "Blank"},
    };
    for (const auto& c : cases) {
        const std::optional<DrawnLook> look = customDrawnLook(*c.kind, c.face, c.language);
        ASSERT_EQ(look.has_value(), c.shape.has_value()) << c.kind->name << " face " << c.face;
        // Neither side has a look here, so there is nothing to dereference or compare.
        if (!look) continue;
        EXPECT_EQ(look->shape, *c.shape) << c.kind->name << " face " << c.face;
        EXPECT_EQ(look->label, c.label) << c.kind->name << " face " << c.face;
    }

    DiceCatalogue catalogue;
    catalogue.customKinds = {weather, fate};
    PoolDie rolled;
    rolled.look = DieLook::Custom;
    rolled.customKind = 1;
    rolled.face = 3;
    const std::optional<DrawnLook> look = drawnLookOf(rolled, catalogue, "en");
    ASSERT_TRUE(look.has_value());
    EXPECT_EQ(look->label, "St");
    // The catalogue holds kinds 0 and 1, so 2 is just past the end; the lookup must give nothing
    // rather than read beyond the list.
    rolled.customKind = 2;
    EXPECT_FALSE(drawnLookOf(rolled, catalogue, "en").has_value()) << "a kind that is not there";
    // The form that takes a catalogue still answers for typed dice, which do not need one.
    EXPECT_EQ(drawnLookOf(die(DieLook::Sides, 100, 42), catalogue, "en")->label, "42");
}

}  // namespace
}  // namespace plomvex

#include <algorithm>

#include "app/file_kinds.h"
#include "app/strip.h"
#include "app/window.h"

namespace plomvex {
namespace {

// The Weather kind of three faces beside its pictures in dice/, started in a window whose
// screen has `ratio` device pixels to a pixel.
struct WeatherWithPictures {
    // The surface keeps a pointer to the glyphs member, so an object of this type must stay where
    // it was built and not be copied or moved.
    testing::FakePlatform f;
    Program program;
    CountingGlyphs glyphs;
    // Files, ratio and glyphs are all set before startUp, so that start-up and the first pass
    // already work with them. An absent optional leaves that file out altogether, which is a
    // different case from a file that cannot be read.
    WeatherWithPictures(std::optional<Bytes> picture, std::optional<Bytes> large, double ratio = 1) {
        const std::string_view text = "name=Weather\nRain\nSun\nFog\n";
        f.files.files["dice/Weather.txt"].assign(text.begin(), text.end());
        if (picture) f.files.files["dice/Weather.gif"] = *picture;
        if (large) f.files.files["dice/Weather@2x.gif"] = *large;
        f.files.files["data/cfg.px"] = Bytes{'0', '\r', '\n', '2', '\r', '\n', '0', '\r', '\n', '0', '\r', '\n'};
        f.surface.ratio = ratio;
        f.surface.glyphs = &glyphs;
        startUp(program, f.platform);
        pass();
    }
    // A method of its own because a fatal assertion cannot stand in a constructor. On failure it
    // leaves this method only; the caller runs on.
    void pass() { ASSERT_TRUE(runPass(program, f.platform)); }
    // Finds the kind by name, so the tests do not depend on its place in the catalogue.
    int kind() const {
        const auto& kinds = program.catalogue.customKinds;
        for (std::size_t k = 0; k < kinds.size(); ++k)
            if (kinds[k].name == "Weather") return static_cast<int>(k);
        ADD_FAILURE() << "no Weather kind";
        return -1;
    }
    // n is not checked against the kind's faces, which lets a test ask for a face that does not
    // exist.
    PoolDie face(int n) const {
        PoolDie d;
        d.look = DieLook::Custom;
        d.customKind = kind();
        d.face = static_cast<std::int16_t>(n);
        return d;
    }
    // Gives the file's frame or null, with no fallback; shown goes through poolFace, which turns
    // to a face drawn by the program when there is no frame.
    const Picture* picture(int n) { return sheetPictureOf(f.media, f.files, face(n), program.catalogue); }
    PoolFace shown(int n) {
        return poolFace(f.media, f.files, f.surface, program.geometry, face(n), program.catalogue, "en");
    }
    // Chooses Weather in the kind list, so that the strip shows three of its dice.
    void choose() {
        const auto& items = f.windows.items.at(ListId::Kind);
        const auto weather = std::find(items.begin(), items.end(), "Weather");
        // The selection is a row of the list as shown, so it is looked up among the list's items
        // and not taken from kind().
        f.windows.selection[ListId::Kind] = static_cast<int>(weather - items.begin());
        pass();
        pass();
    }
    // Matches part of a line, so "dice/Weather" counts complaints about the small and the @2x file
    // together.
    int toldAbout(std::string_view path) const {
        int lines = 0;
        for (const std::string& line : f.host.errors)
            if (line.find(path) != std::string::npos) ++lines;
        return lines;
    }
};

TEST(KindPictures, AKindsOwnFramesShowItsFacesReadOnlyWhenFirstShown) {
    WeatherWithPictures s(framesGif(64, 3, 5), framesGif(128, 3, 6));
    EXPECT_FALSE(s.f.files.readCaps.contains("dice/Weather.gif")) << "read at start-up";

    // Frames 2 and 0 give 10 * 2 + 5 = 25 and 5. Asking out of order shows that the face number
    // picks the frame.
    EXPECT_EQ(redOf(s.picture(2)), 25);
    EXPECT_EQ(redOf(s.picture(0)), 5);
    ASSERT_NE(s.picture(0), nullptr);
    EXPECT_EQ(s.picture(0)->detail, nullptr) << "an ordinary screen reads no large forms";
    EXPECT_FALSE(s.f.files.readCaps.contains("dice/Weather@2x.gif"));
    const PoolFace face = s.shown(1);
    EXPECT_EQ(redOf(face.picture), 15);
    EXPECT_FALSE(face.devicePixels) << "drawn like a sheet, not by the program";
    EXPECT_EQ(s.picture(3), nullptr) << "a face the kind does not have";

    s.f.files.readCaps.clear();
    EXPECT_EQ(redOf(s.picture(1)), 15);
    EXPECT_TRUE(s.f.files.readCaps.empty()) << "read again";

    // Moved to a denser screen, the kind already read gets its large forms, once.
    s.f.surface.ratio = 2;
    // The pass makes the new ratio known; the small frames were read long before it, so just the
    // @2x file should be opened now.
    s.pass();
    ASSERT_NE(s.picture(1), nullptr);
    ASSERT_NE(s.picture(1)->detail, nullptr);
    EXPECT_EQ(s.picture(1)->detail->width, 128);
    // 10 * 1 + 6: the red of the @2x file's frame, where the small one has 15.
    EXPECT_EQ(redOf(s.picture(1)->detail.get()), 16);
    EXPECT_TRUE(s.f.files.readCaps.contains("dice/Weather@2x.gif"));
    s.f.files.readCaps.clear();
    EXPECT_NE(s.picture(2)->detail, nullptr);
    EXPECT_TRUE(s.f.files.readCaps.empty()) << "read again";
    EXPECT_TRUE(s.f.host.errors.empty());
}

TEST(KindPictures, ChosenInTheKindListTheStripShowsTheKindsFramesAndTheirLargeForms) {
    WeatherWithPictures s(framesGif(64, 3, 5), framesGif(128, 3, 6), 2);
    EXPECT_FALSE(s.f.files.readCaps.contains("dice/Weather.gif")) << "read at start-up";
    s.choose();
    // Makes sure the choice took effect, as the loop below would otherwise compare another kind's
    // dice with Weather's reds.
    ASSERT_NE(shownFileKind(s.program), nullptr);
    const Picture& strip = s.f.surface.canvas.pixels();
    for (int i = 0; i <= s.program.settings.countIndex; ++i) {
        const int face = s.program.rollResults[static_cast<std::size_t>(i)];
        // One pixel in from the die's corner is enough, since a frame is one colour. The expected
        // offset is 5, so the strip's own canvas carries the small form even at ratio 2; the large
        // form hangs on the picture as its detail.
        const std::uint32_t pixel = strip.at(s.program.geometry.dieLeft(i) + 1, s.program.geometry.dieTop(i) + 1);
        EXPECT_EQ(static_cast<int>((pixel >> 16) & 0xFF), 10 * face + 5) << "die " << i;
    }
    ASSERT_NE(s.picture(0), nullptr);
    ASSERT_NE(s.picture(0)->detail, nullptr) << "a dense screen from the start";
    EXPECT_EQ(redOf(s.picture(0)->detail.get()), 6);
    EXPECT_TRUE(s.f.host.errors.empty());
}

// A kind's picture that will not do is told once, and its faces are drawn by the program; a
// large form missing only leaves the faces to be scaled up.
TEST(KindPictures, APictureThatWillNotDoIsToldOnceAndTheFacesAreDrawn) {
    struct Case {
        const char* name;
        std::optional<Bytes> picture;
        std::optional<Bytes> large;
        double ratio;
        const char* told;  // nullptr: nothing is wrong
    };
    // A faulty large form rejects the whole kind, its good small frames included, whereas a
    // missing one costs only the detail. In the row for an ordinary screen the @2x file is a
    // single byte that is no GIF, so reading it at ratio 1 would bring a complaint and fail the
    // row.
    const Case cases[] = {
        {"not a GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2}, std::nullopt, 1,
         "plomvex: dice/Weather.gif cannot be read as a GIF: the kind's faces are drawn instead"},
        {"fewer frames than faces", framesGif(64, 2, 5), std::nullopt, 1,
         "plomvex: dice/Weather.gif holds fewer frames (2) than the kind has faces (3): the kind's faces are drawn "
         "instead"},
        {"frames of another size", framesGif(32, 3, 5), std::nullopt, 1,
         "plomvex: dice/Weather.gif has frames of 32 x 32 pixels, not 64 x 64: the kind's faces are drawn instead"},
        {"large form of the small size", framesGif(64, 3, 5), framesGif(64, 3, 6), 2,
         "plomvex: dice/Weather@2x.gif has frames of 64 x 64 pixels, not 128 x 128: the kind's faces are drawn "
         "instead"},
        {"large form short of faces", framesGif(64, 3, 5), framesGif(128, 1, 6), 2,
         "plomvex: dice/Weather@2x.gif holds fewer frames (1) than the kind has faces (3): the kind's faces are drawn "
         "instead"},
        {"large form not read on an ordinary screen", framesGif(64, 3, 5), Bytes{'x'}, 1, nullptr},
        {"no large form", framesGif(64, 3, 5), std::nullopt, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, because both the pictures read and the complaints made are
        // remembered.
        WeatherWithPictures s(c.picture, c.large, c.ratio);
        s.choose();
        s.pass();
        if (!c.told) {
            EXPECT_TRUE(s.f.host.errors.empty());
            EXPECT_EQ(redOf(s.picture(1)), 15);
            ASSERT_NE(s.picture(1), nullptr);
            EXPECT_EQ(s.picture(1)->detail, nullptr);
            continue;
        }
        EXPECT_EQ(s.picture(0), nullptr);
        EXPECT_TRUE(s.shown(0).devicePixels) << "drawn by the program";
        // A rejected picture must be remembered as well: asking for another face may not open the
        // files again.
        s.f.files.readCaps.clear();
        EXPECT_EQ(s.picture(2), nullptr);
        EXPECT_TRUE(s.f.files.readCaps.empty()) << "read again";
        // Draws the dice once more after the rejection, giving a repeated complaint the chance to
        // appear before the count is taken.
        drawDiceStrip(s.program, s.f.platform);
        // Fatal, because the message below takes the first error line, which exists only if there
        // was a complaint.
        ASSERT_EQ(s.toldAbout("dice/Weather"), 1);
        EXPECT_NE(std::find(s.f.host.errors.begin(), s.f.host.errors.end(), c.told), s.f.host.errors.end())
            << s.f.host.errors.front();
    }
}

}  // namespace
}  // namespace plomvex
