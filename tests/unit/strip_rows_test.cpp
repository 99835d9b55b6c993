#include <gtest/gtest.h>

#include <algorithm>

#include "platform/strip_geometry.h"

namespace plomvex {
namespace {

// The strip laid out for a number of places in the room a screen gives: what a player sees on a
// small screen, on one of twice the density (half the room in the program's pixels) and with a
// typed roll of many dice.
TEST(StripRows, AsManyRowsAsTheDiceNeedWithinTheRoom) {
    constexpr ClientRoom kOrdinary{1270, 750};  // 1280 x 800 less a frame
    constexpr ClientRoom kDense{630, 370};      // the same screen at twice the density
    constexpr ClientRoom kUnknown{};
    struct Case {
        DiceSize size;
        int places;
        ClientRoom room;
        DiceSize shownSize;
        int columns;
        int rows;
        int clientWidth;  // the widest row's
    } cases[] = {
        // Ten or fewer in a row that fits: the strip as it always was.
        {DiceSize::Normal, 10, kOrdinary, DiceSize::Normal, 10, 1, 706},
        {DiceSize::Normal, 1, kOrdinary, DiceSize::Normal, 10, 1, 130},
        {DiceSize::Large, 10, kOrdinary, DiceSize::Large, 10, 1, 1059},
        {DiceSize::Huge, 10, kUnknown, DiceSize::Huge, 10, 1, 1412},
        {DiceSize::Normal, 10, kDense, DiceSize::Normal, 5, 2, 386},
        // Ten Huge dice on 1280 x 800: two even rows, not eight and two.
        {DiceSize::Huge, 10, kOrdinary, DiceSize::Huge, 5, 2, 772},
        {DiceSize::Huge, 9, kOrdinary, DiceSize::Huge, 5, 2, 772},
        {DiceSize::Large, 10, kDense, DiceSize::Large, 5, 2, 579},
        // Four rows of Huge dice would not fit the dense screen's height: Large ones do.
        {DiceSize::Huge, 10, kDense, DiceSize::Large, 5, 2, 579},
        // More than ten in one row where it fits, a pitch wider for each.
        {DiceSize::Normal, 15, kOrdinary, DiceSize::Normal, 15, 1, 1036},
        // A hundred dice and the count of the rest: smaller until all fit.
        {DiceSize::Normal, 101, kOrdinary, DiceSize::Normal, 17, 6, 1168},
        {DiceSize::Huge, 101, kOrdinary, DiceSize::Normal, 17, 6, 1168},
        // Where not even Normal dice fit, the rows that do: capacity() tells how many.
        {DiceSize::Huge, 101, kDense, DiceSize::Normal, 8, 3, 578},
        {DiceSize::Normal, 3, ClientRoom{100, 50}, DiceSize::Normal, 1, 1, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.size) << " size, " << c.places << " places in "
                                        << c.room.width << " x " << c.room.height);
        const StripGeometry g = fittedStrip(c.size, c.places, c.room);
        EXPECT_EQ(g.size(), c.shownSize);
        EXPECT_EQ(g.columns(), c.columns);
        EXPECT_EQ(g.rows(), c.rows);
        EXPECT_EQ(g.shownWidth(c.places - 1), c.clientWidth);
        EXPECT_EQ(g.height(), g.rowPitch() * c.rows);
        // Within the room whenever anything fits, the lists' row included.
        if (c.room.width > 130) {
            EXPECT_LE(g.shownWidth(c.places - 1), c.room.width);
            EXPECT_LE(g.height() + kListsRowHeight, c.room.height);
        }
        // Every die of the widest row is inside the window.
        EXPECT_LE(g.dieLeft(std::min(g.columns(), c.places) - 1) + g.dieSide(), g.shownWidth(c.places - 1));
        EXPECT_LE(g.shownWidth(c.places - 1), g.width());
    }
}

// The pointer finds each die where it is drawn, on every row, and none in the gaps, on the labels
// or past the last die.
TEST(StripRows, EachDieIsFoundWhereItIsDrawnOnEveryRow) {
    const StripGeometry g(DiceSize::Huge, 5, 2);
    const int countIndex = 7;  // the second row holds three
    for (int die = 0; die <= countIndex; ++die) {
        SCOPED_TRACE(die);
        const int left = g.dieLeft(die);
        const int top = g.dieTop(die);
        EXPECT_EQ(left, g.dieLeft(die % 5));
        EXPECT_EQ(top, g.dieTop() + (die / 5) * g.rowPitch());
        EXPECT_EQ(g.dieAt(left, top, countIndex), die);
        EXPECT_EQ(g.dieAt(left + g.dieSide() - 1, top + g.dieSide() - 1, countIndex), die);
        EXPECT_EQ(g.dieAt(left + g.dieSide(), top, countIndex), -1);
        EXPECT_EQ(g.dieAt(left, top + g.dieSide(), countIndex), -1);
        EXPECT_EQ(g.dieAt(left, top - 1, countIndex), -1);
        EXPECT_EQ(g.labelTop(die), g.labelTop() + (die / 5) * g.rowPitch());
        EXPECT_GT(g.labelTop(die), top + g.dieSide() - 1);
    }
    EXPECT_EQ(g.dieAt(g.dieLeft(8), g.dieTop(8), countIndex), -1);
    EXPECT_EQ(g.dieAt(g.dieLeft(0), g.dieTop() + 2 * g.rowPitch(), 9), -1);
    // The capture region reaches over every row, inside the strip.
    EXPECT_GE(g.captureTop() + g.captureHeight(), g.dieTop(9) + g.dieSide());
    EXPECT_LE(g.captureTop() + g.captureHeight(), g.height());
    EXPECT_GE(g.captureLeft() + g.captureWidth(countIndex), g.dieLeft(4) + g.dieSide());
}

}  // namespace
}  // namespace plomvex
