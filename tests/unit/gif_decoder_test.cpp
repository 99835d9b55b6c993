#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "media/decoders.h"
#include "unit/huge_frame_gif.h"
#include "unit/sample_files.h"

namespace plomvex {
namespace {

using samples::Bytes;
using samples::GifFrame;
using samples::GifSample;
using samples::writeGif;

// One letter per colour keeps the expected frames readable as pictures.
const std::map<char, std::uint32_t> kColours = {
    {'K', argb(255, 0, 0, 0)},     {'R', argb(255, 255, 0, 0)},   {'G', argb(255, 0, 255, 0)},
    {'B', argb(255, 0, 0, 255)},   {'a', argb(255, 9, 9, 9)},     {'o', argb(255, 200, 100, 50)},
    {'p', argb(255, 1, 2, 3)},     {'q', argb(255, 4, 5, 6)},     {'W', argb(255, 255, 255, 255)},
};
const std::vector<GifColorType> kGlobal = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};  // K R G B

std::string letters(const Picture& p) {
    std::string out;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            char letter = '?';
            for (const auto& [c, v] : kColours)
                if (v == p.at(x, y)) letter = c;
            out += letter;
        }
        out += '\n';
    }
    return out;
}

std::string grid(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) out += std::string(r) + '\n';
    return out;
}

void expectFrames(const std::optional<FrameSet>& set, const std::vector<std::string>& expected) {
    ASSERT_TRUE(set.has_value());
    ASSERT_EQ(set->frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(set->frames[i].width, set->width);
        EXPECT_EQ(set->frames[i].height, set->height);
        EXPECT_EQ(letters(set->frames[i]), expected[i]) << "frame " << i;
    }
}

GifFrame frame(int left, int top, int width, int height, std::vector<std::uint8_t> indices) {
    GifFrame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.indices = std::move(indices);
    return f;
}

TEST(GifDecoder, ComposesFramesThroughEveryDisposal) {
    GifSample g;
    g.width = 4;
    g.height = 4;
    g.backgroundIndex = 3;
    g.globalColours = kGlobal;

    GifFrame keep = frame(0, 0, 4, 4, std::vector<std::uint8_t>(16, 1));
    keep.disposal = DISPOSE_DO_NOT;
    // Transparent corners let the red show through; disposal then clears the square.
    GifFrame clear = frame(1, 1, 2, 2, {2, 0, 0, 2});
    clear.transparentIndex = 0;
    clear.disposal = DISPOSE_BACKGROUND;
    GifFrame previous = frame(2, 0, 2, 3, {0, 1, 2, 3, 0, 1});
    previous.localColours = {{9, 9, 9}, {200, 100, 50}, {1, 2, 3}, {4, 5, 6}};
    previous.disposal = DISPOSE_PREVIOUS;
    // Reaches past the screen's corner: only its top-left pixel is on screen.
    GifFrame clipped = frame(3, 3, 3, 2, {2, 1, 1, 1, 1, 1});
    g.frames = {keep, clear, previous, clipped};

    expectFrames(decodeGif(writeGif(g)), {
                                             grid({"RRRR", "RRRR", "RRRR", "RRRR"}),
                                             grid({"RRRR", "RGRR", "RRGR", "RRRR"}),
                                             grid({"RRao", "RKpq", "RKao", "RRRR"}),
                                             grid({"RRRR", "RKKR", "RKKR", "RRRG"}),
                                         });
}

// Without any transparent colour the background colour fills what no frame paints and what
// a restore-to-background clears.
TEST(GifDecoder, OpaqueGifShowsBackgroundColour) {
    GifSample g;
    g.width = 3;
    g.height = 2;
    g.backgroundIndex = 3;
    g.globalColours = kGlobal;
    GifFrame first = frame(1, 0, 1, 1, {1});
    first.disposal = DISPOSE_BACKGROUND;
    GifFrame second = frame(0, 1, 1, 1, {2});
    g.frames = {first, second};
    expectFrames(decodeGif(writeGif(g)), {grid({"BRB", "BBB"}), grid({"BBB", "GBB"})});
}

// Once any frame uses a transparent colour, unpainted pixels are black in every frame, but a
// restore-to-background of an opaque frame still paints the background colour.
TEST(GifDecoder, TransparentGifLeavesUnpaintedBlack) {
    GifSample g;
    g.width = 3;
    g.height = 1;
    g.backgroundIndex = 3;
    g.globalColours = kGlobal;
    GifFrame opaque = frame(0, 0, 1, 1, {1});
    opaque.disposal = DISPOSE_BACKGROUND;
    GifFrame seeThrough = frame(1, 0, 2, 1, {0, 2});
    seeThrough.transparentIndex = 0;
    g.frames = {opaque, seeThrough};
    expectFrames(decodeGif(writeGif(g)), {grid({"RKK"}), grid({"BKG"})});
}

TEST(GifDecoder, RestoreToPreviousOnFirstFrameGoesBackToNothing) {
    GifSample g;
    g.width = 2;
    g.height = 1;
    g.globalColours = kGlobal;
    GifFrame first = frame(0, 0, 2, 1, {1, 1});
    first.disposal = DISPOSE_PREVIOUS;
    first.transparentIndex = 3;
    GifFrame second = frame(1, 0, 1, 1, {2});
    g.frames = {first, second};
    expectFrames(decodeGif(writeGif(g)), {grid({"RR"}), grid({"KG"})});
}

TEST(GifDecoder, InterlacedFrameRowsLandInPlace) {
    GifSample g;
    g.width = 3;
    g.height = 9;
    g.globalColours = kGlobal;
    GifFrame f = frame(0, 0, 3, 9, {});
    f.interlaced = true;
    std::string expected;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 3; ++x) {
            const int index = (x + y) % 4;
            f.indices.push_back(static_cast<std::uint8_t>(index));
            expected += "KRGB"[index];
        }
        expected += '\n';
    }
    g.frames = {f};
    expectFrames(decodeGif(writeGif(g)), {expected});
}

// A frame running past the screen's bottom: its rows on the screen are composed, interlaced or
// not, and the frame after it still decodes from the right place in the file.
TEST(GifDecoder, FrameCutAtTheScreensBottom) {
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "progressive");
        for (const int top : {0, 2, 4}) {
            SCOPED_TRACE(::testing::Message() << "top " << top);
            GifSample g;
            g.width = 3;
            g.height = 5;
            g.globalColours = kGlobal;
            GifFrame tall = frame(0, top, 3, 11, {});
            tall.interlaced = interlaced;
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < 3; ++x) tall.indices.push_back(static_cast<std::uint8_t>(1 + (x + y) % 3));
            GifFrame after = frame(1, 0, 1, 1, {0});
            g.frames = {tall, after};
            std::string expected;
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 3; ++x) expected += y < top ? 'K' : "RGB"[(x + y - top) % 3];
                expected += '\n';
            }
            std::string second = expected;
            second[1] = 'K';
            expectFrames(decodeGif(writeGif(g)), {expected, second});
        }
    }
}

// giflib's writer refuses both situations, so this one is put together by hand: a 2 x 1 GIF
// whose single frame holds the indices 3 and 1, with a two-colour global map or none.
Bytes handMadeGif(bool withGlobalMap) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0};
    if (withGlobalMap) {
        b.insert(b.end(), {0x80, 0, 0});           // global map of 2 entries, background 0
        b.insert(b.end(), {255, 0, 0, 0, 255, 0});  // red, green
    } else {
        b.insert(b.end(), {0x00, 0, 0});
    }
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x00});  // frame 2 x 1 at (0, 0), no local map
    // Code size 2: 3-bit codes clear (4), 3, 1, end (5), packed from the low bit.
    b.insert(b.end(), {2, 2, 0x5C, 0x0A, 0});
    b.push_back(0x3B);
    return b;
}

TEST(GifDecoder, IndicesWithoutAColourPaintBlack) {
    expectFrames(decodeGif(handMadeGif(true)), {grid({"KG"})});
    expectFrames(decodeGif(handMadeGif(false)), {grid({"KK"})});
}

Bytes oneFrameGif(int width, int height, int frameCount) {
    GifSample g;
    g.width = width;
    g.height = height;
    g.globalColours = kGlobal;
    for (int i = 0; i < frameCount; ++i) g.frames.push_back(frame(0, 0, 1, 1, {1}));
    return writeGif(g);
}

TEST(GifDecoder, RejectsWhatItCannotDecodeCompletely) {
    const Bytes good = oneFrameGif(4, 4, 2);
    ASSERT_TRUE(decodeGif(good).has_value());
    Bytes badRecord = good;
    badRecord[badRecord.size() - 1] = 0x7F;  // in place of the trailer

    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"header only", Bytes(good.begin(), good.begin() + 6)},
        {"cut in the frame data", Bytes(good.begin(), good.end() - 4)},
        {"no trailer", Bytes(good.begin(), good.end() - 1)},
        {"unknown record", badRecord},
        {"no frames", oneFrameGif(4, 4, 0)},
        {"wider than the limit", oneFrameGif(kMaxPictureDimension + 1, 1, 1)},
        {"taller than the limit", oneFrameGif(1, kMaxPictureDimension + 1, 1)},
        {"one frame too big", oneFrameGif(kMaxPictureDimension, kMaxPictureDimension, 1)},
        {"zero-width screen", oneFrameGif(0, 4, 1)},
    };
    for (const auto& tc : cases) EXPECT_FALSE(decodeGif(tc.bytes).has_value()) << tc.name;
}

// Frames with their records up to the budget decode, one more does not; a budget below one frame
// takes none. The program's budget is the same rule at 256 MiB.
TEST(GifDecoder, StopsAtTheDecodedSizeBudget) {
    constexpr int kSide = 64;
    constexpr std::size_t kPerFrame = std::size_t{kSide} * kSide * 4 + sizeof(Picture);
    constexpr std::size_t kBudget = 15 * kPerFrame + kPerFrame / 2;
    const auto fits = decodeGif(oneFrameGif(kSide, kSide, 15), kBudget);
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ(fits->frames.size(), 15u);
    EXPECT_FALSE(decodeGif(oneFrameGif(kSide, kSide, 16), kBudget).has_value());
    EXPECT_FALSE(decodeGif(oneFrameGif(kSide, kSide, 1), kPerFrame - 1).has_value());
}

// Frames of 65535 x 65535 on a 1 x 1 screen: what cannot be seen is never decoded, so each file
// takes a moment where decoding it all would take many seconds.
TEST(GifDecoder, DecodesOnlyWhatTheScreenShows) {
    struct Case {
        const char* name;
        int left;
        int top;
        int screenHeight;
        bool decodes;
    } cases[] = {
        {"right of the screen", 1, 0, 1, true},
        {"below the screen", 0, 1, 1, true},
        {"far off", 65535, 65535, 1, true},
        {"first row on the screen", 0, 0, 1, true},
        // 1100 visible rows of 65535 pixels are more work than the budget's frames could hold.
        {"rows on the screen far wider than it", 0, 0, 1100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = samples::hugeFramesGif(2, c.left, c.top, c.screenHeight);
        const auto started = std::chrono::steady_clock::now();
        const auto set = decodeGif(bytes);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
        ASSERT_EQ(set.has_value(), c.decodes);
        if (!set) continue;
        ASSERT_EQ(set->frames.size(), 2u);
        EXPECT_EQ(set->width, 1);
        // Index 0 is black, the background: seen or not, the one pixel is black.
        EXPECT_EQ(set->frames[1].at(0, 0), argb(255, 0, 0, 0));
    }
}

}  // namespace
}  // namespace plomvex
