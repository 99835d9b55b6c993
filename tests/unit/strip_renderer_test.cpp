/*
 * Checks how the strip is drawn on screens whose pixels are denser than the strip's own, and how
 * often it is presented. A fake glyph painter stands in for real fonts: a test gives it a table of
 * advances, and it returns plain boxes and counts them. The renderer tests open a strip at ratio
 * 1.5, clear, draw and render, in that order, then read single pixels of the back buffer at the
 * edges where a box should begin and end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "platform/strip_renderer.h"

namespace plomvex {
namespace {

using namespace std::chrono_literals;

// Glyphs whose advance at each size is given; each run is a box of its text's bytes.
class TableGlyphs : public GlyphPainter {
public:
    std::map<int, int> advances;
    int runs = 0;
    // A size missing from the table advances 0, so it can never match the width asked for; a case
    // lists only the sizes that matter to it.
    int advanceAt(int pixels) override {
        const auto it = advances.find(pixels);
        return it == advances.end() ? 0 : it->second;
    }
    Picture drawRun(std::string_view utf8, int pixels, Colour, Colour back) override {
        ++runs;
        Picture p;
        p.width = static_cast<int>(utf8.size()) * advanceAt(pixels);
        p.height = pixels;
        // Filled with the back colour alone, so a test finds the box's edges without knowing any
        // letter shapes.
        p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, colourToArgb(back));
        return p;
    }
};

// The search starts at 13 times the ratio, rounded, and wants an advance of 8 times the ratio: at
// 1.25 that is 16.25, so 16 pixels, and 10. Smaller is tried before larger at each distance.
TEST(LabelPixelSize, TheNearestSizeThatKeepsEightStripPixelsACharacter) {
    struct Case {
        const char* name;
        double ratio;
        std::map<int, int> advances;
        int pixels;
    } cases[] = {
        {"13 pixels at ratio 1", 1, {{13, 8}, {12, 8}}, 13},
        {"one smaller before one larger", 1, {{13, 9}, {12, 8}, {14, 8}}, 12},
        {"one larger when the smaller misses too", 1, {{13, 9}, {12, 7}, {14, 8}}, 14},
        {"two away", 1, {{13, 9}, {12, 9}, {14, 9}, {11, 8}}, 11},
        {"none keeps it: the plain size", 1, {{13, 9}}, 13},
        {"ratio 1.5: 20 pixels for 12", 1.5, {{20, 12}}, 20},
        {"ratio 2: 26 pixels for 16", 2, {{26, 16}}, 26},
        {"ratio 1.25: 16 pixels for 10", 1.25, {{16, 10}}, 16},
    };
    for (const auto& c : cases) {
        TableGlyphs glyphs;
        glyphs.advances = c.advances;
        EXPECT_EQ(labelPixelSize(c.ratio, glyphs), c.pixels) << c.name;
    }
}

// Rates from 20 to 1000 Hz, both included, give one second divided by the rate, cut to whole
// nanoseconds; anything outside falls back to the interval of 60 Hz.
TEST(FramePacing, OnePresentationPerRefreshAtAKnownRate) {
    struct Case {
        double hz;
        std::chrono::nanoseconds interval;
    } cases[] = {{60, 16666666ns}, {144, 6944444ns}, {20, 50ms}, {1000, 1ms},
                 {19.9, 16666666ns}, {1001, 16666666ns}, {0, 16666666ns}, {-5, 16666666ns}};
    for (const auto& c : cases) EXPECT_EQ(refreshInterval(c.hz), c.interval) << c.hz << " Hz";

    FramePacer pacer;
    const FramePacer::Clock::time_point start{1s};
    EXPECT_EQ(pacer.waitBeforePresent(start, 16ms), 0ns) << "the first presentation waits for nothing";
    pacer.presented(start);
    EXPECT_EQ(pacer.waitBeforePresent(start + 4ms, 16ms), 12ms);
    EXPECT_EQ(pacer.waitBeforePresent(start + 16ms, 16ms), 0ns);
    // Long overdue, the wait stays at zero instead of going to minus 24 ms.
    EXPECT_EQ(pacer.waitBeforePresent(start + 40ms, 16ms), 0ns);
}

TEST(StripRenderer, LabelsAreDrawnOnceAtTheRatiosSizeAndPlacedInDevicePixels) {
    TableGlyphs glyphs;
    glyphs.advances = {{13, 8}, {20, 12}};
    StripRenderer renderer(glyphs);
    renderer.open(StripGeometry(), 1.5);
    EXPECT_EQ(renderer.labelPixels(), 20);
    const Picture* canvas = renderer.pixels();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->width, 1059);  // 706 x 1.5
    EXPECT_EQ(canvas->height, 150);
    for (int pass = 0; pass < 3; ++pass) {
        renderer.clear(rgbColour(0, 0, 0));
        renderer.beginDrawing();
        renderer.drawText(60, 70, "1", rgbColour(255, 255, 255), rgbColour(0, 0, 200));
        renderer.endDrawing();
        renderer.render();
    }
    // Three passes with the same text and colours cost one run, so the drawn label is kept across
    // clear().
    EXPECT_EQ(glyphs.runs, 1);
    // The box of "1" lands at (90, 105): 12 x 20 device pixels of its back colour.
    const Picture shown = renderer.backBuffer();
    EXPECT_EQ(shown.at(90, 105), 0xFF0000C8u);
    // The last pixel inside: 90 + 12 - 1 and 105 + 20 - 1.
    EXPECT_EQ(shown.at(101, 124), 0xFF0000C8u);
    EXPECT_EQ(shown.at(89, 105), 0xFF000000u);
    EXPECT_EQ(shown.at(102, 105), 0xFF000000u);
    // Text outside begin and end drawing draws nothing.
    renderer.clear(rgbColour(0, 0, 0));
    // The same label was drawn and kept above, so only the absent beginDrawing() can keep it off
    // the strip.
    renderer.drawText(60, 70, "1", rgbColour(255, 255, 255), rgbColour(0, 0, 200));
    renderer.render();
    EXPECT_EQ(renderer.backBuffer().at(90, 105), 0xFF000000u);
}

// A face drawn at the device's size lands pixel for pixel where its strip position falls; an
// ordinary picture there is scaled by the ratio.
TEST(StripRenderer, DevicePicturesAreCopiedUnscaled) {
    TableGlyphs glyphs;
    glyphs.advances = {{13, 8}, {20, 12}};
    StripRenderer renderer(glyphs);
    renderer.open(StripGeometry(), 1.5);
    Picture face;
    face.width = face.height = 96;  // 64 strip pixels at 1.5
    face.pixels.assign(96 * 96, 0xFF102030u);
    // One white corner pixel shows exactly where the unscaled copy begins.
    face.pixels[0] = 0xFFFFFFFFu;
    // Taken after the last pixel is set, so that it belongs to the finished picture.
    face.fingerprint = fingerprintOf(face);
    renderer.clear(rgbColour(0, 0, 0));
    renderer.drawDevicePicture(&face, 30, 5);
    renderer.drawPicture(&face, 200, 5);
    renderer.render();
    const Picture shown = renderer.backBuffer();
    EXPECT_EQ(shown.at(45, 8), 0xFFFFFFFFu);   // its corner at (30, 5) x 1.5, itself
    // The top, 5 x 1.5 = 7.5, rounds to 8, so 96 unscaled pixels end at 45 + 95 and 8 + 95.
    EXPECT_EQ(shown.at(140, 103), 0xFF102030u);
    EXPECT_EQ(shown.at(141, 104), 0xFF000000u);
    // Drawn as an ordinary picture, the same 96 pixels become 144, starting at 200 x 1.5 = 300.
    EXPECT_EQ(shown.at(300 + 143, 50), 0xFF102030u);  // the picture scaled to 144
    EXPECT_EQ(shown.at(300 + 144, 50), 0xFF000000u);
}

}  // namespace
}  // namespace plomvex
