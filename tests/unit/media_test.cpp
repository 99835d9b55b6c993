#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "media/decoders.h"
#include "media/media.h"
#include "unit/sample_files.h"

namespace plomvex {
namespace {

using samples::Bytes;
using samples::GifFrame;
using samples::GifSample;
using samples::PngSample;

constexpr std::uint32_t kRed = argb(255, 255, 0, 0);
constexpr std::uint32_t kGreen = argb(255, 0, 255, 0);
constexpr std::uint32_t kBlue = argb(255, 0, 0, 255);

// A 1 x 1 GIF whose frame n is the n-th of red, green, blue.
Bytes colourFramesGif(int frameCount) {
    GifSample g;
    g.globalColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < frameCount; ++i) {
        GifFrame f;
        f.width = 1;
        f.height = 1;
        // The palette index is the frame's own number, so three frames are the most this can make:
        // index 3 would name no colour.
        f.indices = {static_cast<std::uint8_t>(i)};
        g.frames.push_back(f);
    }
    return samples::writeGif(g);
}

// A selection outside the frames is ignored, not clamped: after {1, 3} the picture is still green,
// where clamping to frame 2 would show blue.
TEST(ImageTable, FrameSelection) {
    struct Case {
        const char* name;
        int frameCount;
        std::vector<int> selections;
        std::uint32_t shown;
    } cases[] = {
        {"starts at frame 0", 3, {}, kRed},
        {"last frame", 3, {2}, kBlue},
        {"below 0 keeps the current", 3, {1, -1}, kGreen},
        {"at the count keeps the current", 3, {1, 3}, kGreen},
        {"far beyond keeps the current", 3, {2, INT_MAX}, kBlue},
        {"back to 0", 3, {2, 0}, kRed},
        {"one-frame image ignores 0", 1, {0}, kRed},
        {"one-frame image ignores 1", 1, {1}, kRed},
    };
    for (const auto& tc : cases) {
        ImageTable images;
        images.load(7, colourFramesGif(tc.frameCount));
        ASSERT_EQ(images.frameCount(7), tc.frameCount) << tc.name;
        for (const int f : tc.selections) images.selectFrame(7, f);
        // Has to stop the test on null, since the next line reads through the pointer.
        ASSERT_NE(images.currentFrame(7), nullptr) << tc.name;
        EXPECT_EQ(images.currentFrame(7)->at(0, 0), tc.shown) << tc.name;
    }
}

TEST(ImageTable, UndecodableFileLeavesTheImageAbsent) {
    ImageTable images;
    images.load(3, colourFramesGif(3));
    // The signature is right but the data ends one byte later. The failed load must also drop the
    // three frames already held under this id, or the old picture would stand in for the new file.
    images.load(3, Bytes{'G', 'I', 'F', '8', '9', 'a', 0});
    EXPECT_EQ(images.currentFrame(3), nullptr);
    EXPECT_EQ(images.frameCount(3), 0);
    images.selectFrame(3, 1);  // must be harmless
    EXPECT_EQ(images.currentFrame(3), nullptr);
}

// A width x height frame at (left, top) whose pixel i holds colour (i + shift) % 4.
GifFrame patternFrame(int left, int top, int width, int height, int shift) {
    GifFrame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    for (int i = 0; i < width * height; ++i) f.indices.push_back(static_cast<std::uint8_t>((i + shift) % 4));
    return f;
}

// Frames decoded one at a time when asked for, in any order, show exactly what decoding the
// whole file shows: those that stand alone and, decoded whole, those that build on the ones
// before them.
TEST(ImageTable, FramesAskedForInAnyOrderMatchTheWholeDecoding) {
    const std::vector<GifColorType> colours = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {90, 90, 90}};
    auto sample = [&](std::vector<GifFrame> frames) {
        GifSample g;
        g.width = 4;
        g.height = 3;
        g.globalColours = colours;
        g.frames = std::move(frames);
        return g;
    };
    GifFrame interlaced = patternFrame(0, 0, 4, 3, 2);
    interlaced.interlaced = true;
    GifFrame ownColours = patternFrame(0, 0, 4, 3, 1);
    ownColours.localColours = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    GifFrame seeThrough = patternFrame(0, 0, 4, 3, 3);
    seeThrough.transparentIndex = 0;
    GifFrame larger = patternFrame(0, 0, 6, 5, 1);
    struct Case {
        const char* name;
        GifSample gif;
    } cases[] = {
        {"whole frames", sample({patternFrame(0, 0, 4, 3, 0), patternFrame(0, 0, 4, 3, 1), patternFrame(0, 0, 4, 3, 2)})},
        {"interlaced and own colour maps", sample({ownColours, interlaced, patternFrame(0, 0, 4, 3, 3)})},
        {"frames larger than the picture", sample({larger, patternFrame(0, 0, 4, 3, 2), larger})},
        {"a part frame over the one before", sample({patternFrame(0, 0, 4, 3, 0), patternFrame(1, 1, 2, 1, 1), patternFrame(0, 0, 4, 3, 2)})},
        {"a frame that shows the one before through it", sample({patternFrame(0, 0, 4, 3, 0), seeThrough, patternFrame(0, 0, 4, 3, 2)})},
    };
    for (const auto& tc : cases) {
        const Bytes bytes = samples::writeGif(tc.gif);
        const std::optional<FrameSet> whole = decodeGif(bytes);
        ASSERT_TRUE(whole) << tc.name;
        ImageTable images;
        images.load(4, bytes);
        ASSERT_EQ(images.frameCount(4), 3) << tc.name;
        for (const int frame : {2, 0, 1, 2}) {
            const Picture* p = images.frameAt(4, frame);
            ASSERT_NE(p, nullptr) << tc.name << " frame " << frame;
            EXPECT_EQ(p->pixels, whole->frames[static_cast<std::size_t>(frame)].pixels) << tc.name << " frame " << frame;
            EXPECT_EQ(p->fingerprint, fingerprintOf(whole->frames[static_cast<std::size_t>(frame)])) << tc.name;
        }
    }
}

// The file's structure is checked when it is loaded; a frame whose compressed pixels are broken
// is found when it is first shown, and the image is then absent as the whole file would be.
TEST(ImageTable, FrameThatCannotBeDecodedLeavesTheImageAbsent) {
    GifSample g;
    g.width = 8;
    g.height = 8;
    g.globalColours = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {90, 90, 90}};
    for (int shift = 0; shift < 3; ++shift) g.frames.push_back(patternFrame(0, 0, 8, 8, shift));
    Bytes bytes = samples::writeGif(g);
    const std::optional<GifLayout> layout = layOutGif(bytes);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->frameStarts.size(), 3u);
    // The image record (10 bytes), the code size, the first block's length, then its codes.
    const std::size_t codes = layout->frameStarts[2] + 12;
    ASSERT_LT(codes + 3, bytes.size());
    for (std::size_t i = codes; i < codes + 3; ++i) bytes[i] = 0xFF;
    ASSERT_FALSE(decodeGif(bytes)) << "the fixture must be undecodable";

    ImageTable images;
    images.load(4, bytes);
    ASSERT_EQ(images.frameCount(4), 3);
    EXPECT_NE(images.frameAt(4, 1), nullptr);
    EXPECT_EQ(images.frameAt(4, 2), nullptr);
    EXPECT_EQ(images.frameCount(4), 0);
    EXPECT_EQ(images.frameAt(4, 1), nullptr);
    EXPECT_EQ(images.currentFrame(4), nullptr);

    // The same when the large faces, decoded whole, reach a face that cannot be decoded.
    GifSample large;
    large.width = 16;
    large.height = 16;
    large.globalColours = g.globalColours;
    GifFrame seeThrough = patternFrame(0, 0, 16, 16, 0);
    seeThrough.transparentIndex = 3;
    large.frames = {seeThrough, seeThrough, seeThrough};
    images.load(6, bytes);
    images.loadDetail(6, samples::writeGif(large));
    EXPECT_EQ(images.frameCount(6), 0);
    EXPECT_EQ(images.frameAt(6, 0), nullptr);

    // Cut short, the file is refused as it loads.
    bytes.resize(layout->frameStarts[2] + 14);
    images.load(5, bytes);
    EXPECT_EQ(images.frameCount(5), 0);
}

// The large faces come with each face as it is decoded, also for faces already shown when a
// screen of twice the density first asks for them.
TEST(ImageTable, DetailReachesFramesDecodedBeforeAndAfter) {
    auto gif = [](int side, std::uint8_t first) {
        GifSample g;
        g.width = side;
        g.height = side;
        g.globalColours = {{first, 0, 0}, {static_cast<GifByteType>(first + 1), 0, 0}, {static_cast<GifByteType>(first + 2), 0, 0}};
        for (std::uint8_t n = 0; n < 3; ++n) {
            GifFrame f;
            f.width = side;
            f.height = side;
            f.indices.assign(static_cast<std::size_t>(side * side), n);
            g.frames.push_back(f);
        }
        return samples::writeGif(g);
    };
    ImageTable images;
    images.load(0, gif(2, 10));
    ASSERT_NE(images.frameAt(0, 1), nullptr);
    EXPECT_EQ(images.frameAt(0, 1)->detail, nullptr);
    images.loadDetail(0, gif(4, 50));
    for (const int frame : {1, 0, 2}) {
        const Picture* p = images.frameAt(0, frame);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->detail, nullptr) << frame;
        EXPECT_EQ(p->detail->width, 4);
        EXPECT_EQ(p->detail->at(3, 3), argb(255, static_cast<std::uint32_t>(50 + frame), 0, 0)) << frame;
        EXPECT_EQ(p->at(1, 1), argb(255, static_cast<std::uint32_t>(10 + frame), 0, 0)) << frame;
    }
    // Not twice the size: no detail, for any frame.
    images.loadDetail(0, gif(3, 50));
    for (const int frame : {0, 1, 2}) EXPECT_EQ(images.frameAt(0, frame)->detail, nullptr) << frame;
}

// Makes a picture one row high from four bytes a pixel, so 8 bytes give a width of 2. The length
// has to be a multiple of 4.
PngSample rgbaPng(std::vector<std::uint8_t> rgba) {
    PngSample s;
    s.width = static_cast<int>(rgba.size() / 4);
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.rows = {rgba};
    return s;
}

// Images are drawn without transparency: what the PNG left see-through arrives black.
TEST(ImageTable, PngImageIsOneOpaqueFrame) {
    ImageTable images;
    images.load(1, samples::writePng(rgbaPng({10, 20, 30, 0, 10, 20, 30, 128})));
    ASSERT_EQ(images.frameCount(1), 1);
    const Picture* p = images.currentFrame(1);
    ASSERT_NE(p, nullptr);
    // The half-clear pixel keeps its colour and has its alpha raised to 255; it is not mixed with
    // black.
    EXPECT_EQ(p->pixels, (std::vector<std::uint32_t>{argb(255, 0, 0, 0), argb(255, 10, 20, 30)}));
}

TEST(SpriteTable, TransparencyOfLoadedPictures) {
    PngSample rgb;
    rgb.width = 4;
    rgb.colorType = PNG_COLOR_TYPE_RGB;
    // Four pixels of three bytes each: black, (0, 0, 1), white and (1, 0, 0).
    rgb.rows = {{0, 0, 0, 0, 0, 1, 255, 255, 255, 1, 0, 0}};

    PngSample palette;
    palette.width = 2;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{0, 0, 0}, {50, 60, 70}};
    // One alpha for each palette entry. Having alpha at all keeps the black entry opaque, unlike
    // the black in the rgb and gif samples.
    palette.paletteAlpha = {255, 64};
    palette.rows = {{0, 1}};

    GifSample gif;
    gif.width = 2;
    gif.globalColours = {{0, 0, 0}, {1, 1, 1}};
    GifFrame f;
    f.width = 2;
    f.height = 1;
    f.indices = {0, 1};
    gif.frames = {f};

    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        // Without alpha only exact black turns clear; near-black stays.
        {"rgb png", samples::writePng(rgb), {0u, argb(255, 0, 0, 1), argb(255, 255, 255, 255), argb(255, 1, 0, 0)}},
        // With alpha each pixel keeps its own, even opaque black.
        {"rgba png", samples::writePng(rgbaPng({0, 0, 0, 255, 9, 8, 7, 0, 1, 2, 3, 100})),
         {argb(255, 0, 0, 0), argb(0, 9, 8, 7), argb(100, 1, 2, 3)}},
        {"palette png with trns", samples::writePng(palette), {argb(255, 0, 0, 0), argb(64, 50, 60, 70)}},
        {"gif", samples::writeGif(gif), {0u, argb(255, 1, 1, 1)}},
    };
    for (const auto& tc : cases) {
        SpriteTable sprites;
        sprites.load(5, tc.bytes);
        const Picture* p = sprites.find(5);
        ASSERT_NE(p, nullptr) << tc.name;
        EXPECT_EQ(p->pixels, tc.expected) << tc.name;
    }
}

// Edges that merely touch do not count: a box at x 10 starts where the first one ends, and one at
// -5 with width 5 ends at 0. INT_MIN + INT_MAX is -1, so that box ends left of the first.
TEST(BoxesOverlap, StrictOnEverySide) {
    struct Case {
        int x2, y2, w2, h2;
        bool overlap;
    } cases[] = {
        // Against a 10 x 10 box at (0, 0).
        {9, 9, 1, 1, true},       {-1, -1, 2, 2, true},     {2, 2, 3, 3, true},   {-5, -5, 20, 20, true},
        {10, 0, 5, 5, false},     {0, 10, 5, 5, false},     {-5, 0, 5, 5, false}, {0, -5, 5, 5, false},
        {10, 10, 1, 1, false},
        // Sums that would overflow 32 bits.
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false}, {INT_MIN, 0, INT_MAX, 5, false},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(boxesOverlap(0, 0, 10, 10, tc.x2, tc.y2, tc.w2, tc.h2), tc.overlap)
            << tc.x2 << "," << tc.y2 << " " << tc.w2 << "x" << tc.h2;
}

TEST(SpriteTable, OverlapUsesSpriteSizesAndIgnoresAbsentOnes) {
    SpriteTable sprites;
    // Placed at (30, 5) this covers x 30 to 93 and y 5 to 68, so the one-pixel sprite at (93, 68)
    // sits on its last pixel.
    sprites.createBlank(665, 64, 64);
    sprites.createBlank(1, 1, 1);
    EXPECT_EQ(sprites.overlap(665, 30, 5, 1, 93, 68), 1);
    EXPECT_EQ(sprites.overlap(665, 30, 5, 1, 94, 5), 0);   // touches the right edge
    EXPECT_EQ(sprites.overlap(665, 30, 5, 1, 29, 5), 0);   // touches the left edge
    EXPECT_EQ(sprites.overlap(665, 30, 5, 2, 40, 10), 0);  // never created
    EXPECT_EQ(sprites.overlap(2, 40, 10, 665, 30, 5), 0);
    // A freed id and one whose load failed act like one never created: no overlap, even at (40,
    // 10), well inside the other sprite.
    sprites.free(1);
    EXPECT_EQ(sprites.overlap(665, 30, 5, 1, 40, 10), 0);
    sprites.load(1, Bytes{1, 2, 3});
    EXPECT_EQ(sprites.find(1), nullptr);
    EXPECT_EQ(sprites.overlap(665, 30, 5, 1, 40, 10), 0);

    const Picture* blank = sprites.find(665);
    ASSERT_NE(blank, nullptr);
    // The blank sprite is fully clear and yet overlapped above, so size decides, not pixels.
    EXPECT_EQ(blank->pixels, std::vector<std::uint32_t>(64 * 64, 0u));
}

}  // namespace
}  // namespace plomvex
