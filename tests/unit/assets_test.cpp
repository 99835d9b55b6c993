#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/assets.h"
#include "unit/platform_fakes.h"
#include "unit/sample_files.h"

namespace plomvex {
namespace {

using samples::Bytes;

TEST(Assets, DetailPathSitsBesideThePicture) {
    const struct {
        const char* path;
        const char* detail;
    } cases[] = {
        {"image/curs.png", "image/curs@2x.png"},
        {"image/dice1/dice.gif", "image/dice1/dice@2x.gif"},
        {"image/sprite/dice_a.gif", "image/sprite/dice_a@2x.gif"},
        {"curs.png", "curs@2x.png"},
        {"image.d/plain", "image.d/plain@2x"},
        {"image/.png", "image/.png@2x"},
        {"image/a.b.png", "image/a.b@2x.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(detailPath(c.path), c.detail) << c.path;
}

// A size x size PNG with alpha, every pixel the one colour.
Bytes solidPng(int size, std::uint8_t red) {
    samples::PngSample s;
    s.width = s.height = size;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < size; ++y) {
        Bytes row;
        // Alpha is 200 and not full, yet the tests read the red back unchanged, so a stored
        // pixel's colour is not multiplied by its alpha.
        for (int x = 0; x < size; ++x) row.insert(row.end(), {red, 0, 0, 200});
        s.rows.push_back(row);
    }
    return samples::writePng(s);
}

// frameCount frames of size x size; frame n is all colour n of the map, whose red is 10 * n + offset.
Bytes framesGif(int size, int frameCount, int offset) {
    // With offset 5, frame 2 gets red 10 * 2 + 5 = 25. A red is one byte, so 10 * n + offset must
    // not pass 255.
    samples::GifSample g;
    g.width = g.height = size;
    for (int n = 0; n < frameCount; ++n)
        g.globalColours.push_back({static_cast<GifByteType>(10 * n + offset), 0, 0});
    for (int n = 0; n < frameCount; ++n) {
        samples::GifFrame f;
        f.width = f.height = size;
        f.indices.assign(static_cast<std::size_t>(size) * size, static_cast<std::uint8_t>(n));
        g.frames.push_back(f);
    }
    return samples::writeGif(g);
}

// Red of a picture's first pixel, or -1 for no picture.
int redOf(const Picture* picture) { return picture ? static_cast<int>((picture->pixels.at(0) >> 16) & 0xFF) : -1; }

// The detail of a sprite or of the current frame: its size, and its red.
struct Detail {
    // The defaults 0 and -1 stand for no detail, so {} in the table below means that no large
    // picture was kept.
    int width = 0;
    int red = -1;
    bool operator==(const Detail&) const = default;
};
Detail detailOf(const Picture* picture) {
    if (!picture || !picture->detail) return {};
    return {picture->detail->width, redOf(picture->detail.get())};
}

TEST(Assets, LargePicturesAreLoadedOnDenseScreensAndAnyFaultLeavesTheSmallOne) {
    // The GIF signature is right, so the loader has to fail on what follows it.
    const Bytes garbage = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3};
    const Bytes truncatedPng = [] {
        Bytes b = solidPng(48, 77);
        // Cut to half, the file starts as a good PNG and runs out before its end.
        b.resize(b.size() / 2);
        return b;
    }();
    // The small cursor is 24 wide and the small faces 64, so only 48 and 128 are accepted; the
    // same size and three times the size are both refused. Large frames are matched to small ones
    // by number: with two large frames for three small ones, frame 2 goes without.
    const struct Case {
        const char* name;
        double ratio;
        std::optional<Bytes> cursor;  // image/curs@2x.png; absent: no such file
        std::optional<Bytes> faces;   // image/dice1/dice@2x.gif
        Detail cursorDetail;
        Detail firstFaceDetail;
        Detail lastFaceDetail;
    } cases[] = {
        {"twice the size", 2, solidPng(48, 77), framesGif(128, 3, 5), {48, 77}, {128, 5}, {128, 25}},
        {"ratio 1.5 loads them too", 1.5, solidPng(48, 77), framesGif(128, 3, 5), {48, 77}, {128, 5}, {128, 25}},
        {"ordinary screen reads none", 1, solidPng(48, 77), framesGif(128, 3, 5), {}, {}, {}},
        {"missing", 2, std::nullopt, std::nullopt, {}, {}, {}},
        {"corrupt", 2, truncatedPng, garbage, {}, {}, {}},
        {"empty", 2, Bytes{}, Bytes{}, {}, {}, {}},
        {"same size as the small one", 2, solidPng(24, 77), framesGif(64, 3, 5), {}, {}, {}},
        {"three times the size", 2, solidPng(72, 77), framesGif(192, 3, 5), {}, {}, {}},
        {"fewer frames: the rest have none", 2, solidPng(48, 77), framesGif(128, 2, 5), {48, 77}, {128, 5}, {}},
    };
    for (const Case& c : cases) {
        testing::FakePlatform f;
        f.files.files["image/curs.png"] = solidPng(24, 11);
        f.files.files["image/dice1/dice.gif"] = framesGif(64, 3, 1);
        // nullopt leaves the file out altogether, while empty Bytes still makes a file, one of no
        // bytes.
        if (c.cursor) f.files.files["image/curs@2x.png"] = *c.cursor;
        if (c.faces) f.files.files["image/dice1/dice@2x.gif"] = *c.faces;
        loadAssets(f.media, f.sound, f.files, 0, c.ratio);

        // The small pictures, their sizes and the hit boxes stay as they are.
        const Picture* cursor = f.media.sprites.find(kCursorSprite);
        ASSERT_NE(cursor, nullptr) << c.name;
        EXPECT_EQ(cursor->width, 24) << c.name;
        EXPECT_EQ(redOf(cursor), 11) << c.name;
        // The die box at x 30 reaches to 93, so a cursor at 93 shares one column with it and a
        // cursor at 94 none. At 30 - 24 = 6 the cursor covers 6 to 29 and just misses; if the
        // 48-wide picture took part in hits, it would reach 53 and touch the box.
        EXPECT_EQ(f.media.sprites.overlap(kCursorSprite, 93, 5, kDieBox, 30, 5), 1) << c.name;
        EXPECT_EQ(f.media.sprites.overlap(kCursorSprite, 94, 5, kDieBox, 30, 5), 0) << c.name;
        EXPECT_EQ(f.media.sprites.overlap(kCursorSprite, 30 - 24, 5, kDieBox, 30, 5), 0) << c.name;
        ASSERT_EQ(f.media.images.frameCount(kFaceImage), 3) << c.name;

        EXPECT_EQ(detailOf(cursor), c.cursorDetail) << c.name;
        EXPECT_EQ(detailOf(f.media.images.currentFrame(kFaceImage)), c.firstFaceDetail) << c.name;
        // This changes what currentFrame returns, so the checks of the first frame have to come
        // before it. The small frame 2 has red 10 * 2 + 1 = 21 and the large one 25, so they
        // cannot be mixed up.
        f.media.images.selectFrame(kFaceImage, 2);
        EXPECT_EQ(redOf(f.media.images.currentFrame(kFaceImage)), 21) << c.name;
        EXPECT_EQ(detailOf(f.media.images.currentFrame(kFaceImage)), c.lastFaceDetail) << c.name;
    }
}

// Each picture and the sound that cannot be used is named in one line, with what goes without
// it; the pictures at twice the size may be left out and are never named.
TEST(Assets, EachMissingOrUnreadableFileIsNamedOnce) {
    const Bytes garbage = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4, 5};
    // The sound has to stay last, because the loop below finds it as good.size() - 1.
    const std::vector<std::pair<std::string, Bytes>> good = {
        {"image/0.png", solidPng(3, 1)},          {"image/curs.png", solidPng(16, 1)},
        {"image/hold.png", solidPng(64, 1)},      {"image/dice1/dice.gif", framesGif(64, 3, 1)},
        {"image/sprite/dice_a.gif", framesGif(64, 3, 1)}, {"sound/001.ogg", Bytes{'O', 'g', 'g', 'S'}},
    };
    enum class Fault { Missing, Garbage };
    // The extra round, with spoilt equal to good.size(), damages nothing and must report nothing.
    // As it asks for ratio 2 without any @2x file, it also shows that those are not named.
    for (std::size_t spoilt = 0; spoilt <= good.size(); ++spoilt) {
        for (const Fault fault : {Fault::Missing, Fault::Garbage}) {
            // The fake sound takes any bytes; the real one's decoding is the sound tests' matter.
            if (spoilt == good.size() - 1 && fault == Fault::Garbage) continue;
            testing::FakePlatform f;
            for (std::size_t i = 0; i < good.size(); ++i) {
                if (i != spoilt)
                    f.files.files[good[i].first] = good[i].second;
                else if (fault == Fault::Garbage)
                    f.files.files[good[i].first] = garbage;
            }
            const auto lines = loadAssets(f.media, f.sound, f.files, 0, 2);
            if (spoilt == good.size()) {
                // GoogleTest builds the message only when the check fails, so front() is not
                // called on an empty list.
                EXPECT_TRUE(lines.empty()) << lines.front();
                continue;
            }
            SCOPED_TRACE(good[spoilt].first + (fault == Fault::Missing ? " missing" : " garbage"));
            ASSERT_EQ(lines.size(), 1u);
            // Only the start is compared here; the next test holds the full wording of what goes
            // without each file.
            EXPECT_TRUE(lines[0].starts_with("plomvex: " + good[spoilt].first + " is missing or unreadable: ")) << lines[0];
        }
    }
}

// A sound past its budget is refused before it is decoded, told, and the dice roll silently.
TEST(Assets, ASoundPastItsBudgetIsRefusedAndTheDiceRollSilently) {
    testing::FakePlatform f;
    Bytes huge(28u << 20, 'x');
    std::copy_n("OggS", 4, huge.begin());
    f.files.files["sound/001.ogg"] = huge;
    const auto lines = loadAssets(f.media, f.sound, f.files, 0, 1);
    EXPECT_FALSE(f.sound.loaded);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "plomvex: sound/001.ogg is over the roll sound's budget (16 MiB of samples decoded): the dice roll silently"),
              1);
    playRollSound(f.sound);
    EXPECT_TRUE(f.sound.plays.empty());
}

TEST(Assets, StartUpTellsOfEveryFileItCannotUse) {
    // The fake starts without these files, so all six are reported, and their order counts as
    // well. The lines arrive through the platform's messages here, not as a return value.
    testing::FakePlatform f;
    Program program;
    startUp(program, f.platform);
    const std::vector<std::string> expected = {
        "plomvex: image/0.png is missing or unreadable: the strip never holds the pointer, so the mouse cannot shake "
        "the dice",
        "plomvex: image/curs.png is missing or unreadable: no pointer picture on the strip, and the mouse cannot shake "
        "the dice",
        "plomvex: image/hold.png is missing or unreadable: held dice show no padlock",
        "plomvex: image/dice1/dice.gif is missing or unreadable: the dice show their labels but no faces",
        "plomvex: image/sprite/dice_a.gif is missing or unreadable: shaking dice leave their places black",
        "plomvex: sound/001.ogg is missing or unreadable: the dice roll silently",
    };
    EXPECT_EQ(f.messages.lines, expected);
}

// A large picture given to an absent object has nowhere to go, and is not kept.
TEST(Assets, LargePictureWithoutItsSmallOneIsIgnored) {
    testing::FakePlatform f;
    f.files.files["image/curs@2x.png"] = solidPng(48, 77);
    f.files.files["image/dice1/dice@2x.gif"] = framesGif(128, 3, 5);
    // Ratio 2 asks for the large files, so the null results below come from the absent small ones
    // and not from skipping the large.
    loadAssets(f.media, f.sound, f.files, 0, 2);
    EXPECT_EQ(f.media.sprites.find(kCursorSprite), nullptr);
    EXPECT_EQ(f.media.images.currentFrame(kFaceImage), nullptr);
}

TEST(Assets, StartUpAsksTheOpenedSurfaceForItsRatio) {
    for (const double ratio : {1.0, 2.0}) {
        testing::FakePlatform f;
        // The ratio has to be set before startUp, which decides there whether to load the large
        // pictures.
        f.surface.ratio = ratio;
        f.files.files["image/curs.png"] = solidPng(24, 11);
        f.files.files["image/curs@2x.png"] = solidPng(48, 77);
        Program program;
        startUp(program, f.platform);
        const Picture* cursor = f.media.sprites.find(kCursorSprite);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->detail != nullptr, ratio > 1) << "ratio " << ratio;
    }
}

// A window that moves to a denser screen gets the large pictures the start left out, once.
TEST(Assets, ADenserScreenGetsTheLargePicturesAfterItsFirstPass) {
    testing::FakePlatform f;
    f.files.files["image/curs.png"] = solidPng(24, 11);
    f.files.files["image/curs@2x.png"] = solidPng(48, 77);
    Program program;
    startUp(program, f.platform);
    ASSERT_TRUE(runPass(program, f.platform));
    EXPECT_EQ(f.media.sprites.find(kCursorSprite)->detail, nullptr);
    // readCaps is keyed by the path of each file read, so this shows that the large file was not
    // even read, rather than read and dropped.
    EXPECT_FALSE(f.files.readCaps.contains("image/curs@2x.png"));
    f.surface.ratio = 2;
    // Nothing announces the new ratio to the program; the pass finds it out by itself, and one
    // pass is enough to load the picture.
    ASSERT_TRUE(runPass(program, f.platform));
    ASSERT_NE(f.media.sprites.find(kCursorSprite)->detail, nullptr);
    EXPECT_EQ(f.media.sprites.find(kCursorSprite)->detail->width, 48);
    // Back on the ordinary screen and on the dense one again: nothing is read anew.
    f.files.readCaps.clear();
    f.surface.ratio = 1;
    ASSERT_TRUE(runPass(program, f.platform));
    f.surface.ratio = 2;
    ASSERT_TRUE(runPass(program, f.platform));
    EXPECT_TRUE(f.files.readCaps.empty());
    EXPECT_NE(f.media.sprites.find(kCursorSprite)->detail, nullptr);
}

}  // namespace
}  // namespace plomvex
