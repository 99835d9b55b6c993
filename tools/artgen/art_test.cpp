// Checks the generated files through the program's own decoders, the way it will load them.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dice/catalogue.h"
#include "media/decoders.h"

namespace plomvex {
namespace {

namespace fs = std::filesystem;

// Reads the generated pictures and the roll sound back through the decoders and checks them
// against sizes, colours, transparency and levels that the program relies on. Nearly every test
// takes the same path: a file's bytes go into a decoder, a helper turns a failed decode into a
// recorded failure, and the test then inspects the pixels or samples. These tests look at files
// already in place under the two directories below. The last test instead runs the generator twice
// itself and compares the raw bytes of both results.
const fs::path kRuntimeDir = PLOMVEX_ART_RUNTIME_DIR;
const fs::path kIconDir = PLOMVEX_ART_ICON_DIR;

// A file that cannot be opened gives an empty vector, so a missing picture shows up as one that
// does not decode.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failed decode is recorded and an empty set comes back, because the fatal ASSERT macros cannot
// be used in a function that returns a value. The test goes on running, so callers must assert the
// frame count before they index a frame.
FrameSet loadGif(const fs::path& path) {
    const auto bytes = readBytes(path);
    auto frames = decodeGif(bytes);
    if (!frames) {
        ADD_FAILURE() << path << " does not decode";
        return {};
    }
    return *frames;
}

DecodedPng loadPng(const fs::path& path) {
    const auto bytes = readBytes(path);
    auto png = decodePng(bytes);
    if (!png) {
        ADD_FAILURE() << path << " does not decode";
        return {};
    }
    return *png;
}

// Pixels are 0xAARRGGBB. 0xFFC81E1E splits into 200, 30, 30 and counts as red, while white fails
// on its green and blue. Alpha is ignored, and one red pixel is enough.
bool hasRed(const Picture& picture) {
    return std::any_of(picture.pixels.begin(), picture.pixels.end(), [](std::uint32_t p) {
        const int r = (p >> 16) & 0xFF;
        const int g = (p >> 8) & 0xFF;
        const int b = p & 0xFF;
        return r > 150 && g < 90 && b < 90;
    });
}

TEST(Art, FacesHaveOneOpaqueFramePerFaceAndNoTwinsWithinAKind) {
    const FrameSet faces = loadGif(kRuntimeDir / "image/dice1/dice.gif");
    // Has to stop the test on a mismatch, since the loops below index the frames by catalogue
    // number.
    ASSERT_EQ(faces.frames.size(), std::size_t(kFaceCount));
    EXPECT_EQ(faces.width, 64);
    EXPECT_EQ(faces.height, 64);
    for (const Picture& frame : faces.frames) {
        ASSERT_EQ(frame.width, 64);
        ASSERT_EQ(frame.height, 64);
        EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint32_t p) { return p >> 24 == 0xFF; }));
    }
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    for (const KindRange& kind : catalogue.kindRanges) {
        for (int a = kind.first; a <= kind.last; ++a) {
            // Starting at a + 1 compares each pair once and never a face with itself; both ends of
            // a range are inclusive. Faces of different kinds are not compared, so they may look
            // alike.
            for (int b = a + 1; b <= kind.last; ++b) {
                EXPECT_NE(faces.frames[a].pixels, faces.frames[b].pixels) << "faces " << a << " and " << b;
            }
        }
    }
}

int channelAt(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// The typed rolls' dice: a frame for each face the program asks for, as the strip draws them
// (opaque, 64 square) and none the same as another of its die.
TEST(Art, TypedRollSheetsHaveEveryFaceOnce) {
    const struct {
        const char* path;
        std::size_t frames;
    } cases[] = {
        {"image/dice1/d4.gif", 4},     // 1-4
        {"image/dice1/d10.gif", 11},   // 1-10, and the 0 of d%'s units die
        {"image/dice1/tens.gif", 10},  // 00-90
        {"image/dice1/fudge.gif", 3},  // +, blank, minus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FrameSet sheet = loadGif(kRuntimeDir / c.path);
        ASSERT_EQ(sheet.frames.size(), c.frames);
        EXPECT_EQ(sheet.width, 64);
        EXPECT_EQ(sheet.height, 64);
        for (std::size_t a = 0; a < sheet.frames.size(); ++a) {
            const Picture& frame = sheet.frames[a];
            EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint32_t p) { return p >> 24 == 0xFF; }));
            for (std::size_t b = a + 1; b < sheet.frames.size(); ++b)
                EXPECT_NE(frame.pixels, sheet.frames[b].pixels) << "frames " << a << " and " << b;
        }
    }
    // The Fudge die's blank face is the plus and the minus without their marks: both differ
    // from it only in the middle (beyond what each frame's own palette rounds).
    const FrameSet fudge = loadGif(kRuntimeDir / "image/dice1/fudge.gif");
    ASSERT_EQ(fudge.frames.size(), 3u);
    for (std::size_t marked : {std::size_t(0), std::size_t(2)}) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool middle = x >= 12 && x < 52 && y >= 12 && y < 52;
                if (middle) continue;
                for (int shift : {0, 8, 16})
                    ASSERT_LE(std::abs(channelAt(fudge.frames[marked].at(x, y), shift) - channelAt(fudge.frames[1].at(x, y), shift)), 8)
                        << x << "," << y;
            }
    }
    // The plus stands upright where the minus and the blank show the bare face.
    EXPECT_GT(std::abs(channelAt(fudge.frames[0].at(32, 20), 16) - channelAt(fudge.frames[2].at(32, 20), 16)), 100);
    EXPECT_LE(std::abs(channelAt(fudge.frames[2].at(32, 20), 16) - channelAt(fudge.frames[1].at(32, 20), 16)), 8);
}

// Colour is the cheapest tell that the pictures follow the catalogue's order.
TEST(Art, RedInkOnlyWhereTheFaceCallsForIt) {
    const FrameSet faces = loadGif(kRuntimeDir / "image/dice1/dice.gif");
    ASSERT_EQ(faces.frames.size(), std::size_t(kFaceCount));
    // Both answers are needed: if the frames slid by one place, slot 0 would show the black pips
    // of face 1 and fail.
    const struct {
        int face;
        bool red;
    } cases[] = {
        {0, true},    // the single pip
        {1, false},   // black pips
        {68, false},  // clubs
        {69, false},  // spades
        {70, true},   // hearts
        {71, true},   // diamonds
    };
    for (const auto& c : cases) EXPECT_EQ(hasRed(faces.frames[c.face]), c.red) << "face " << c.face;
}

TEST(Art, ShakerHasNineFramesThatAllMove) {
    const FrameSet shaker = loadGif(kRuntimeDir / "image/sprite/dice_a.gif");
    ASSERT_EQ(shaker.frames.size(), 9u);
    EXPECT_EQ(shaker.width, 64);
    EXPECT_EQ(shaker.height, 64);
    for (std::size_t n = 0; n < shaker.frames.size(); ++n) {
        // The remainder wraps the last frame round to the first, so frame 8 is compared with frame
        // 0 and the loop may not stall where it repeats.
        const std::size_t next = (n + 1) % shaker.frames.size();
        EXPECT_NE(shaker.frames[n].pixels, shaker.frames[next].pixels) << "frames " << n << " and " << next;
    }
}

TEST(Art, PointerHasRealAlphaAndItsTipAtTheHotSpot) {
    const DecodedPng pointer = loadPng(kRuntimeDir / "image/curs.png");
    ASSERT_TRUE(pointer.hasAlpha);
    const auto& pixels = pointer.picture.pixels;
    ASSERT_FALSE(pixels.empty());
    EXPECT_LE(pointer.picture.width, 32);
    EXPECT_LE(pointer.picture.height, 32);
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 == 0; }));
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 == 0xFF; }));
    // The program puts the picture's top-left corner at the pointer position.
    EXPECT_GT(pointer.picture.at(1, 1) >> 24, 128u);
    // The opposite corner must be clear, which a pointer mirrored left to right would fail
    // together with the check on the tip.
    EXPECT_EQ(pointer.picture.at(pointer.picture.width - 1, 0) >> 24, 0u);
}

// The marker lies over a held die's face: solid at the edge and in its badge, clear where the
// face shows what it is, and the same drawing at twice the size.
TEST(Art, HoldMarkerLeavesTheFaceClear) {
    const struct {
        const char* name;
        int scale;
    } cases[] = {{"image/hold.png", 1}, {"image/hold@2x.png", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPng marker = loadPng(kRuntimeDir / c.name);
        ASSERT_TRUE(marker.hasAlpha);
        const Picture& p = marker.picture;
        ASSERT_EQ(p.width, 64 * c.scale);
        ASSERT_EQ(p.height, 64 * c.scale);
        // Takes coordinates in the 64-unit square and scales them, so one set of checks serves
        // both files. At scale 2 the point (56, 12) reads pixel (112, 24).
        const auto alphaAt = [&](int x, int y) { return p.at(x * c.scale, y * c.scale) >> 24; };
        for (int x : {0, 32, 63}) EXPECT_GT(alphaAt(x, 63), 200u) << x;  // the edge
        EXPECT_GT(alphaAt(56, 12), 200u);                                 // the padlock
        // Where every face has its pips, numbers and symbols: untouched.
        for (int y = 12; y < 56; ++y)
            for (int x = 8; x < 48; ++x) ASSERT_EQ(alphaAt(x, y), 0u) << x << "," << y;
        // The columns nearer the right edge are checked only from row 18 down, because the badge
        // sits above them in the corner.
        for (int y = 18; y < 56; ++y)
            for (int x = 48; x < 56; ++x) ASSERT_EQ(alphaAt(x, y), 0u) << x << "," << y;
    }
}

// A picture's frames as the program loads them, whether GIF or PNG.
std::vector<Picture> framesOf(const fs::path& path) {
    // A PNG always counts as one frame, even when it failed to decode, so the frame count alone
    // does not reveal that failure; loadPng has recorded it already.
    if (path.extension() == ".png") return {loadPng(path).picture};
    return loadGif(path).frames;
}

// Shifts 0, 8, 16 and 24 pick blue, green, red and alpha. The result is signed so that callers can
// subtract two channels without wrapping.
int channelOf(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Mean difference per channel (alpha included) between the large picture averaged over its 2 x 2
// blocks and the small one: small when both show the same thing.
double differenceFromSmall(const Picture& large, const Picture& small) {
    // The large picture must be at least twice the small one each way and the small one must not
    // be empty, so callers check sizes first.
    double total = 0;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            for (int shift : {0, 8, 16, 24}) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) sum += channelOf(large.at(2 * x + dx, 2 * y + dy), shift);
                // Dividing by 4.0 keeps the fraction: a block of 0, 0, 255, 255 averages 127.5 and
                // adds 0.5 against a small value of 128.
                total += std::abs(sum / 4.0 - channelOf(small.at(x, y), shift));
            }
        }
    }
    // Four channels for each small pixel, so the result runs from 0 for a perfect match to 255.
    return total / (4.0 * small.width * small.height);
}

// Share of 2 x 2 blocks that hold more than one colour. A picture blown up pixel by pixel has
// none, whichever picture it was blown up from.
double finerThanBlocks(const Picture& large) {
    int mixed = 0;
    for (int y = 0; y + 1 < large.height; y += 2) {
        for (int x = 0; x + 1 < large.width; x += 2) {
            const std::uint32_t p = large.at(x, y);
            if (large.at(x + 1, y) != p || large.at(x, y + 1) != p || large.at(x + 1, y + 1) != p) ++mixed;
        }
    }
    // A 128-pixel square has 64 x 64 = 4096 blocks, so the 0.05 limit used below asks for at least
    // 205 mixed ones.
    return double(mixed) / ((large.width / 2) * (large.height / 2));
}

Picture blownUp(const Picture& small) {
    Picture large{small.width * 2, small.height * 2, {}};
    // Rows are appended top to bottom so the pixels line up with a decoded picture's for a direct
    // comparison. Halving the coordinates drops the remainder: large (3, 5) takes small (1, 2).
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x) large.pixels.push_back(small.at(x / 2, y / 2));
    return large;
}

TEST(Art, LargePicturesAreDrawnAnewAtTwiceTheSizeFrameForFrame) {
    const struct {
        const char* small;
        const char* large;
        std::size_t frames;
        int sizePx;
    } cases[] = {
        {"image/dice1/dice.gif", "image/dice1/dice@2x.gif", std::size_t(kFaceCount), 128},
        {"image/sprite/dice_a.gif", "image/sprite/dice_a@2x.gif", 9, 128},
        {"image/curs.png", "image/curs@2x.png", 1, 48},
        {"image/dice1/d4.gif", "image/dice1/d4@2x.gif", 4, 128},
        {"image/dice1/d10.gif", "image/dice1/d10@2x.gif", 11, 128},
        {"image/dice1/tens.gif", "image/dice1/tens@2x.gif", 10, 128},
        {"image/dice1/fudge.gif", "image/dice1/fudge@2x.gif", 3, 128},
    };
    for (const auto& c : cases) {
        const std::vector<Picture> small = framesOf(kRuntimeDir / c.small);
        const std::vector<Picture> large = framesOf(kRuntimeDir / c.large);
        ASSERT_EQ(large.size(), c.frames) << c.large;
        ASSERT_EQ(small.size(), c.frames) << c.small;
        for (std::size_t n = 0; n < c.frames; ++n) {
            ASSERT_EQ(large[n].width, c.sizePx) << c.large << " frame " << n;
            ASSERT_EQ(large[n].height, c.sizePx) << c.large << " frame " << n;
            ASSERT_EQ(small[n].width * 2, c.sizePx) << c.small << " frame " << n;
            // The same picture in the same place: frame n of the large file is frame n of the small.
            EXPECT_LT(differenceFromSmall(large[n], small[n]), 10.0) << c.large << " frame " << n;
            if (n + 1 < c.frames) {
                EXPECT_GT(differenceFromSmall(large[n], small[n + 1]), differenceFromSmall(large[n], small[n]))
                    << c.large << " frame " << n << " looks more like the next small frame";
            }
            EXPECT_TRUE(large[n].pixels != blownUp(small[n]).pixels)
                << c.large << " frame " << n << " is the small one blown up";
            EXPECT_GT(finerThanBlocks(large[n]), 0.05) << c.large << " frame " << n << " is blown up";
        }
    }
}

TEST(Art, ProbeAndIconsHaveTheirSizes) {
    const struct {
        fs::path path;
        int sizePx;
    } cases[] = {
        {kRuntimeDir / "image/0.png", 1},
        {kRuntimeDir / "image/icon.png", 64},
        {kIconDir / "hicolor/16x16/apps/plomvex.png", 16},
        {kIconDir / "hicolor/32x32/apps/plomvex.png", 32},
        {kIconDir / "hicolor/48x48/apps/plomvex.png", 48},
        {kIconDir / "hicolor/64x64/apps/plomvex.png", 64},
        {kIconDir / "hicolor/128x128/apps/plomvex.png", 128},
        {kIconDir / "hicolor/256x256/apps/plomvex.png", 256},
    };
    for (const auto& c : cases) {
        const DecodedPng png = loadPng(c.path);
        EXPECT_EQ(png.picture.width, c.sizePx) << c.path;
        EXPECT_EQ(png.picture.height, c.sizePx) << c.path;
    }
}

TEST(Art, RollSoundLastsUnderASecondAndNeverClips) {
    const auto bytes = readBytes(kRuntimeDir / "sound/001.ogg");
    const auto pcm = decodeOgg(bytes);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->rate, 44100);
    const double seconds = double(pcm->frameCount()) / pcm->rate;
    EXPECT_GE(seconds, 0.4);
    EXPECT_LE(seconds, 0.8);
    // The strict limits below keep every sample within -32766 to 32766, and the last check takes
    // the larger swing of the two: -15000 and 11000 would count as 15000.
    const auto [lowest, highest] = std::minmax_element(pcm->samples.begin(), pcm->samples.end());
    EXPECT_GT(*lowest, -32767);
    EXPECT_LT(*highest, 32767);
    // Loud enough to hear at the program's half volume.
    EXPECT_GT(std::max(-int(*lowest), int(*highest)), 12000);
}

// Keys are paths relative to the directory, so two runs in differently named directories can be
// matched file by file.
std::map<std::string, std::vector<std::uint8_t>> filesUnder(const fs::path& dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = readBytes(entry.path());
    }
    return files;
}

fs::path runGenerator() {
    std::string dir = (fs::temp_directory_path() / "plomvex-art-XXXXXX").string();
    // Creates the directory and overwrites the XXXXXX in place, so from here on the string holds
    // the real name.
    if (mkdtemp(dir.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return {};
    }
    // The offscreen platform lets Qt run without a display, and the quotes keep a path with spaces
    // in one piece.
    const std::string command = "QT_QPA_PLATFORM=offscreen '" PLOMVEX_ARTGEN "' '" + dir + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir;
}

TEST(Art, GeneratorGivesTheSameBytesEveryRun) {
    const fs::path first = runGenerator();
    const fs::path second = runGenerator();
    const auto a = filesUnder(first);
    const auto b = filesUnder(second);
    fs::remove_all(first);
    fs::remove_all(second);
    // 20 runtime files (nine of them @2x) and 6 icons.
    EXPECT_EQ(a.size(), 26u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b.at(name)) << name << " differs between runs";
    }
}

}  // namespace
}  // namespace plomvex
