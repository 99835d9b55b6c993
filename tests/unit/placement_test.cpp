/*
 * Checks where a second window is put so that it leaves the main window uncovered where it can.
 * The sides are tried in the order right, left, below, above, with a gap between the frames, and
 * the window is slid along the side to stay inside the work area. besideWindow only picks a place
 * for a given size; placeBeside may also shrink the window towards a least size and keep clear of
 * another second window. keepAside moves a window only when the main window overlaps it. All of
 * this works on plain rectangles, so the tests need no real window.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/placement.h"

namespace plomvex {
namespace {

// A 1280 × 800 screen whose top 30 rows are a panel: the work area starts below it.
constexpr Rect kWorkArea{0, 30, 1280, 770};
constexpr int kGap = 8;

// size is the second window's and stays fixed; expected is the top left corner it should get.
struct Beside {
    const char* name;
    Rect main;
    Size size;
    Point expected;
};

// A main window at 700, 260 wide, would need 700 + 260 + 8 + 600 = 1568 on the right, past 1280,
// so the window goes left, to 700 - 8 - 600 = 92. When no side has room, each side's place is
// pushed into the work area and the one covering least wins, the earlier side on a tie. For the
// tall main window the right and left cover 400 of its rows, above 330 and below 300, hence 480,
// 400.
TEST(SecondWindowPlace, OnTheFirstSideWithRoomInsideTheWorkArea) {
    const Beside cases[] = {
        {"right, level with the main window", {100, 100, 260, 150}, {600, 400}, {368, 100}},
        {"right, slid up to stay above the work area's foot", {100, 600, 260, 150}, {600, 400}, {368, 400}},
        {"right, slid down from under the panel", {100, 0, 260, 150}, {600, 400}, {368, 30}},
        {"left when the right is short", {700, 100, 260, 150}, {600, 400}, {92, 100}},
        {"below when neither side is wide enough", {300, 100, 400, 150}, {900, 400}, {300, 258}},
        {"below, slid left to stay on the screen", {700, 100, 400, 150}, {900, 400}, {380, 258}},
        {"above when the foot is short", {300, 500, 400, 150}, {900, 400}, {300, 92}},
        {"above stops at the panel: slid down to it, covering the least", {300, 420, 400, 150}, {900, 400}, {300, 30}},
        {"exactly fitting on the right", {0, 30, 672, 150}, {600, 770}, {680, 30}},
        {"no side has room: where it covers the least of a tall main window", {500, 100, 260, 600}, {800, 400}, {480, 400}},
        {"no side has room, each covering as much: the right's place", {400, 300, 260, 150}, {900, 500}, {380, 300}},
        {"larger than the work area: at its corner", {0, 30, 260, 150}, {1400, 900}, {0, 30}},
        {"a main window off the screen's left", {-500, 100, 260, 150}, {600, 400}, {0, 100}},
    };
    for (const Beside& c : cases) {
        SCOPED_TRACE(c.name);
        const Point at = besideWindow(c.main, c.size, kWorkArea, kGap);
        EXPECT_EQ(at, c.expected) << at.x << ", " << at.y;
    }
}

TEST(SecondWindowPlace, ASideWithRoomNeverOverlapsTheMainWindow) {
    // Every main window place on a grid, a few window sizes: wherever a side has room the two
    // frames stay apart and the window stays inside the work area.
    for (const Size size : {Size{600, 400}, Size{900, 400}, Size{400, 700}})
        for (int x = -100; x <= 1280; x += 60)
            for (int y = 0; y <= 800; y += 50) {
                // The grid runs from a main window partly off the left edge to one that starts at
                // the right edge, so the places beside it also have to be pulled back inside.
                const Rect main{x, y, 516, 220};
                const Point at = besideWindow(main, size, kWorkArea, kGap);
                const Rect placed{at.x, at.y, size.width, size.height};
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " beside " << x << ", " << y);
                EXPECT_GE(placed.x, kWorkArea.x);
                EXPECT_GE(placed.y, kWorkArea.y);
                EXPECT_LE(placed.x + placed.width, kWorkArea.x + kWorkArea.width);
                EXPECT_LE(placed.y + placed.height, kWorkArea.y + kWorkArea.height);
                // Works out the room separately from besideWindow, from the work area's edges: 0
                // and 1280 across, 30 and 800 down. Overlap is allowed only when none of the four
                // sides has room, whereas the bounds above hold either way, since each size tried
                // fits the work area.
                const bool room = main.x + main.width + kGap + size.width <= 1280 || main.x - kGap - size.width >= 0 ||
                                  main.y + main.height + kGap + size.height <= 800 || main.y - kGap - size.height >= 30;
                if (room) {
                    EXPECT_FALSE(framesOverlap(main, placed));
                }
            }
}

bool sameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Gives a failed case as, for example, "624, 100 500x400", place first and then size.
std::string said(const Rect& r) {
    return std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

// The smallest size a window may be shrunk to. Where a side has less room than this, the side is
// passed over.
constexpr Size kLeast{480, 300};

// Touching is not overlapping, so a frame starting at 616, where the main window ends, stays
// although the gap is missing. A move tries every side at full size before it shrinks anything:
// the 700 wide window goes below rather than narrower to the right. Only when the main window is
// 450 high, leaving no room below either, is it cut to 1280 - 708 = 572.
TEST(SecondWindowPlace, KeptAsideWhenTheMainWindowGrows) {
    struct Case {
        const char* name;
        Rect main;
        Rect frame;
        Rect expected;
    } cases[] = {
        {"apart: stays where it is", {100, 100, 516, 220}, {700, 100, 500, 400}, {700, 100, 500, 400}},
        {"only touching: stays", {100, 100, 516, 220}, {616, 100, 500, 400}, {616, 100, 500, 400}},
        {"the grown window reaches it: moved right of it", {100, 100, 516, 220}, {368, 100, 500, 400}, {624, 100, 500, 400}},
        {"no room on the right any more: moved left", {600, 100, 516, 220}, {700, 100, 500, 400}, {92, 100, 500, 400}},
        {"no room beside: moved below", {200, 100, 900, 220}, {600, 100, 500, 400}, {200, 328, 500, 400}},
        {"too wide for the sides: moved below at its size", {100, 100, 600, 220}, {400, 100, 700, 400}, {100, 328, 700, 400}},
        {"no side with room at its size: made narrower on the right", {100, 100, 600, 450}, {400, 100, 700, 400}, {708, 100, 572, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect placed = keepAside(c.main, c.frame, kLeast, {0, 0, 1280, 800}, kGap);
        EXPECT_TRUE(sameRect(placed, c.expected)) << said(placed);
    }
}

// Shrinking takes away only what is missing: right of 150 + 390 + 8 = 548 there are 732 left,
// above the least 722, so the width drops and the height stays 626. In the last case no side
// offers the least size, so the window keeps its full size. Below and above then each cover 700 x
// 300 of the main window, the least of the four, and below is tried first.
TEST(SecondWindowPlace, SmallerBesideRatherThanOverTheMainWindow) {
    const Rect screen{0, 0, 1280, 800};
    struct Case {
        const char* name;
        Rect main;
        Size size;
        Size least;
        Rect expected;
    } cases[] = {
        {"room at its size: as besideWindow", {100, 100, 260, 150}, {900, 400}, kLeast, {368, 100, 900, 400}},
        // 900 x 400 at 150 % on a laptop's screen: narrower, right of the main window.
        {"too large for any side: narrower on the right", {150, 150, 390, 190}, {1352, 626}, {722, 471}, {548, 150, 732, 626}},
        {"too wide for the sides: lower below", {100, 50, 1000, 200}, {900, 600}, kLeast, {100, 258, 900, 542}},
        {"no side with room even at its least: where it covers the least", {300, 200, 700, 400}, {900, 500}, kLeast,
         {300, 300, 900, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect placed = placeBeside(c.main, c.size, c.least, screen, kGap);
        EXPECT_TRUE(sameRect(placed, c.expected)) << said(placed);
    }
}

// The gap is kept from the other window too. Below the main window at x = 100 the window would end
// at 620, only 4 short of the other at 624, so it slides left to 624 - 8 - 520 = 96. Above the
// other at 328 there are 320 rows, enough for the least height of 300. In the last case the least
// size equals the wanted one, which rules out shrinking, and the other window is ignored rather
// than the main window covered.
TEST(SecondWindowPlace, ClearOfTheOtherSecondWindowWhereTheRoomAllows) {
    const Rect screen{0, 0, 1280, 800};
    struct Case {
        const char* name;
        Rect main;
        Rect other;
        Size size;
        Size least;
        Rect expected;
    } cases[] = {
        {"the other elsewhere: as without it", {100, 100, 516, 220}, {100, 400, 400, 300}, {520, 340}, kLeast,
         {624, 100, 520, 340}},
        {"the other on the right: below the main window, the gap from the other kept", {100, 100, 516, 220},
         {624, 100, 500, 400}, {520, 340}, kLeast, {96, 328, 520, 340}},
        {"a short other on the right: right, below it", {100, 100, 516, 220}, {624, 100, 500, 200}, {520, 340}, kLeast,
         {624, 308, 520, 340}},
        {"no side of the main window clear but beyond the other", {0, 0, 300, 800}, {308, 0, 400, 800}, {520, 340}, kLeast,
         {716, 0, 520, 340}},
        {"room only for a smaller window: right, above the other, shorter", {100, 100, 516, 220}, {100, 328, 900, 400},
         {520, 340}, kLeast, {624, 0, 520, 320}},
        {"only the narrower place is clear: right, below the other", {100, 100, 600, 450}, {708, 100, 572, 200}, {700, 400},
         kLeast, {708, 308, 572, 400}},
        {"no room clear of both, even smaller: as without it, over the other", {100, 100, 516, 220}, {100, 328, 900, 400},
         {520, 340}, {520, 340}, {624, 100, 520, 340}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect placed = placeBeside(c.main, c.size, c.least, screen, kGap, c.other);
        EXPECT_TRUE(sameRect(placed, c.expected)) << said(placed);
    }
    // Moved aside when the main window grows over it, clear of the other; left where it is while
    // the main window is clear of it, over the other or not (the player put it there).
    const Rect other{624, 100, 500, 200};
    // The main window ends at 616 and covers part of the first frame, which moves right of it and
    // below the other: 100 + 200 + 8 = 308. The second frame starts at 700, clear of the main
    // window, and stays although it lies over the other.
    EXPECT_TRUE(sameRect(keepAside({100, 100, 516, 220}, {368, 100, 520, 340}, kLeast, screen, kGap, other), {624, 308, 520, 340}));
    EXPECT_TRUE(sameRect(keepAside({100, 100, 516, 220}, {700, 150, 520, 340}, kLeast, screen, kGap, other), {700, 150, 520, 340}));
}

TEST(SecondWindowPlace, OpensNoLargerThanTheWorkArea) {
    EXPECT_EQ(sizeWithin({900, 400}, kWorkArea).width, 900);
    EXPECT_EQ(sizeWithin({900, 400}, kWorkArea).height, 400);
    // 900 x 400 at twice the density on this screen: as wide and as high as the work area.
    const Size dense = sizeWithin({1804, 826}, kWorkArea);
    EXPECT_EQ(dense.width, 1280);
    EXPECT_EQ(dense.height, 770);
    // An empty work area still gives 1 x 1, so the size never falls to zero.
    const Size none = sizeWithin({900, 400}, {0, 0, 0, 0});
    EXPECT_EQ(none.width, 1);
    EXPECT_EQ(none.height, 1);
}

// Frames that share only an edge do not overlap, which is what lets keepAside leave a touching
// window alone. The far-off pair at the end needs sums wider than int: 2147483000 + 2000 is past
// its largest value, 2147483647.
TEST(SecondWindowPlace, OverlapIsStrict) {
    const Rect a{0, 0, 10, 10};
    EXPECT_TRUE(framesOverlap(a, {9, 9, 10, 10}));
    EXPECT_FALSE(framesOverlap(a, {10, 0, 10, 10}));
    EXPECT_FALSE(framesOverlap(a, {0, 10, 10, 10}));
    EXPECT_FALSE(framesOverlap(a, {0, 0, 0, 0}));
    // Far-off frames do not overflow into an overlap.
    EXPECT_FALSE(framesOverlap({2147483000, 0, 2000, 10}, {-2147483000, 0, 10, 10}));
}

}  // namespace
}  // namespace plomvex
