#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "media/display_list.h"

namespace plomvex {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 40;

Picture solid(int w, int h, std::uint32_t argbColour) {
    Picture p;
    p.width = w;
    p.height = h;
    p.pixels.assign(static_cast<std::size_t>(w) * h, argbColour);
    p.fingerprint = fingerprintOf(p);
    return p;
}

// A sprite whose alpha runs across it, so a blend depends on what lies beneath.
Picture ramp(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels.push_back(argb(static_cast<std::uint32_t>(x * 255 / (w - 1)), 200, static_cast<std::uint32_t>(y * 6), 40));
    p.fingerprint = fingerprintOf(p);
    return p;
}

// The same drawing straight onto a canvas, the way the pixel rules define it.
struct Command {
    enum { Clear, Copy, Blend } op;
    int x = 0, y = 0;
    std::uint32_t value = 0;
    const Picture* picture = nullptr;
};

void drawDirectly(const std::vector<Command>& pass, Canvas& canvas) {
    for (const Command& c : pass) {
        if (c.op == Command::Clear) canvas.clear(c.value);
        if (c.op == Command::Copy) canvas.drawPicture(*c.picture, c.x, c.y);
        if (c.op == Command::Blend) canvas.displaySprite(*c.picture, c.x, c.y, static_cast<int>(c.value));
    }
}

void record(const std::vector<Command>& pass, DisplayList& list) {
    for (const Command& c : pass) {
        if (c.op == Command::Clear) list.clear(c.value);
        if (c.op == Command::Copy) list.drawPicture(*c.picture, c.x, c.y);
        if (c.op == Command::Blend) list.displaySprite(*c.picture, c.x, c.y, static_cast<int>(c.value));
    }
}

bool inside(const std::vector<Box>& boxes, int x, int y) {
    for (const Box& b : boxes)
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
    return false;
}

// Passes like the strip's (clear, a row of faces with labels, the pointer on top) changing a
// little at random, with odd ones mixed in: no clear first, a second clear, nothing at all,
// pictures hanging over every edge, commands in another order. Whatever the list skips or draws again, the canvas must
// end exactly as drawing everything would leave it, and every pixel that changed must be in a
// box it reports, or the window would keep showing the old one there.
TEST(DisplayList, EveryPassEndsAsDrawingEverythingWould) {
    std::vector<Picture> faces;
    for (std::uint32_t i = 0; i < 6; ++i) faces.push_back(solid(16, 16, argb(255, 40 * i, 255 - 30 * i, 7 * i)));
    faces.push_back(solid(16, 16, 0x00000000u));  // transparent pixels still copy as black
    const Picture label = solid(10, 6, argb(255, 255, 255, 255));
    const Picture pointer = ramp(9, 7);

    std::mt19937 random(20261215);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<int> shown(6, 0);
    int pointerX = 50, pointerY = 10;

    DisplayList list;
    Canvas canvas(kWidth, kHeight);
    Canvas reference(kWidth, kHeight);
    for (int pass = 0; pass < 400; ++pass) {
        std::vector<Command> commands;
        const int oddity = pick(20);
        if (oddity != 0) commands.push_back({Command::Clear, 0, 0, oddity == 1 ? 0x0000FFu : 0u, nullptr});
        if (pick(3) == 0) shown[static_cast<std::size_t>(pick(6))] = pick(static_cast<int>(faces.size()));
        // A picture over two faces, drawn before or after them: the same commands in another
        // order give other pixels where they overlap.
        const Command over{Command::Copy, 10, 6, 0, &faces[2]};
        if (oddity == 6) commands.push_back(over);
        const int count = 3 + pick(4);
        for (int i = 0; i < count && oddity != 2; ++i) {
            commands.push_back({Command::Copy, 20 * i - 4, 3, 0, &faces[static_cast<std::size_t>(shown[static_cast<std::size_t>(i)])]});
            commands.push_back({Command::Copy, 20 * i - 1 + shown[static_cast<std::size_t>(i)] % 3, 22, 0, &label});
        }
        if (oddity == 7 || oddity == 8) commands.push_back(over);
        if (oddity == 3) commands.push_back({Command::Clear, 0, 0, 0x102030u, nullptr});
        if (pick(2) == 0) {
            pointerX += pick(41) - 20;
            pointerY += pick(21) - 10;
        }
        commands.push_back({Command::Blend, pointerX, pointerY, oddity == 4 ? 128u : 255u, &pointer});
        if (oddity == 5) commands.clear();

        const Picture before = canvas.pixels();
        record(commands, list);
        const bool changed = list.render(canvas);
        drawDirectly(commands, reference);

        ASSERT_EQ(canvas.pixels().pixels, reference.pixels().pixels) << "pass " << pass;
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (before.at(x, y) != canvas.pixels().at(x, y)) {
                    ++differing;
                    ASSERT_TRUE(inside(list.changed(), x, y)) << "pass " << pass << " pixel " << x << "," << y;
                }
        if (differing > 0) {
            EXPECT_TRUE(changed) << "pass " << pass;
        }
    }
}

TEST(DisplayList, RepeatedAndMovedDrawingsTouchOnlyWhatChanged) {
    const Picture face = solid(16, 16, argb(255, 10, 200, 30));
    const Picture pointer = ramp(9, 7);
    auto pass = [&](int pointerX) {
        return std::vector<Command>{{Command::Clear, 0, 0, 0, nullptr},
                                    {Command::Copy, 10, 5, 0, &face},
                                    {Command::Copy, 40, 5, 0, &face},
                                    {Command::Blend, pointerX, 8, 255, &pointer}};
    };
    DisplayList list;
    Canvas canvas(kWidth, kHeight);
    record(pass(12), list);
    ASSERT_TRUE(list.render(canvas));
    EXPECT_EQ(list.changed(), std::vector<Box>{canvas.whole()});

    record(pass(12), list);
    EXPECT_FALSE(list.render(canvas));
    EXPECT_TRUE(list.changed().empty());

    // The pointer moves far along: the box it left and the box it entered, nothing between.
    record(pass(80), list);
    ASSERT_TRUE(list.render(canvas));
    std::vector<Box> boxes = list.changed();
    std::sort(boxes.begin(), boxes.end(), [](Box a, Box b) { return a.left < b.left; });
    EXPECT_EQ(boxes, (std::vector<Box>{{12, 8, 21, 15}, {80, 8, 89, 15}}));

    // A pass that draws nothing leaves the canvas as it is.
    EXPECT_FALSE(list.render(canvas));
}

TEST(DisplayList, DrawsPicturesAsTheyWereWhenGiven) {
    DisplayList list;
    Canvas canvas(kWidth, kHeight);
    const std::uint32_t green = argb(255, 0, 255, 0);
    {
        // Freed before the drawing is shown, and its memory handed to a different picture: a
        // reload of the assets between two passes does just that.
        auto face = std::make_unique<Picture>(solid(8, 8, green));
        list.clear(0);
        list.drawPicture(*face, 4, 4);
        face.reset();
        auto other = std::make_unique<Picture>(solid(8, 8, argb(255, 255, 0, 0)));
        EXPECT_NE(other->at(0, 0), green);
    }
    ASSERT_TRUE(list.render(canvas));
    EXPECT_EQ(canvas.pixels().at(4, 4), green);

    // A picture whose pixels change while its identity stays unset is still told apart.
    Picture unfinished;
    unfinished.width = unfinished.height = 8;
    unfinished.pixels.assign(64, argb(255, 1, 2, 3));
    list.clear(0);
    list.drawPicture(unfinished, 4, 4);
    ASSERT_TRUE(list.render(canvas));
    unfinished.pixels.assign(64, argb(255, 9, 9, 9));
    list.clear(0);
    list.drawPicture(unfinished, 4, 4);
    ASSERT_TRUE(list.render(canvas));
    EXPECT_EQ(canvas.pixels().at(5, 5), argb(255, 9, 9, 9));
}

TEST(DisplayList, PreviewShowsThePendingDrawingWithoutApplyingIt) {
    DisplayList list;
    Canvas canvas(kWidth, kHeight);
    list.clear(0x0000FFu);
    const Picture preview = list.preview(canvas);
    EXPECT_EQ(preview.at(0, 0), argb(255, 255, 0, 0));
    EXPECT_EQ(canvas.pixels().at(0, 0), argb(255, 0, 0, 0));
    EXPECT_TRUE(list.render(canvas));
    EXPECT_EQ(canvas.pixels().at(0, 0), argb(255, 255, 0, 0));
}

}  // namespace
}  // namespace plomvex
