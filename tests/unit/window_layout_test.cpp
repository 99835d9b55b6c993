/*
 * Checks layout arithmetic without opening a window: made-up fonts and client sizes go in, boxes
 * come out, and the expected pixels can be worked out by hand. The first tests cover the building
 * blocks, splitting a length into parts and wrapping text into lines. The history window tests
 * then lay out whole windows and run the boxes through shared checks for bounds, overlap and chart
 * height. The last test puts a store of known widths between the layout and the measuring
 * function, and compares the result with a layout measured directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/window_layout.h"

namespace plomvex {
namespace {

// Every character (byte) `each` pixels wide.
TextMetrics font(int lineHeight, int each) {
    // Widths count bytes, so in UTF-8 the ellipsis of a button text is three units wide: "Add
    // Rolls of My Own Dice…" has 27 bytes and takes 162 px at 6 px each.
    return {lineHeight, [each](std::string_view text) { return static_cast<int>(text.size()) * each; }};
}

// A box may touch the client's edges, and an empty box passes as long as its position lies within
// them.
bool inside(const Rect& part, Size client) {
    return part.x >= 0 && part.y >= 0 && part.width >= 0 && part.height >= 0 && part.x + part.width <= client.width &&
           part.y + part.height <= client.height;
}

// A box squeezed to zero width covers nothing here, whatever framesOverlap says of it.
bool overlap(const Rect& a, const Rect& b) { return framesOverlap(a, b) && a.width > 0 && b.width > 0; }

TEST(WindowLayout, SplitsFixedPartsAndSharesTheRest) {
    struct Case {
        const char* name;
        int length;
        // The first number of an Extent is its fixed length, the second its weight in sharing what
        // is left. In the first case 100 - 30 fixed - 2 gaps of 5 leaves 60 for the middle part.
        std::vector<Extent> parts;
        int gap;
        // Starts count from the rectangle's own origin. With halves and a gap, 101 - 8 = 93 splits
        // into 46 and 47, and the second part starts at 46 + 8 = 54. With too little room the
        // fixed parts keep their lengths, so the last one ends at 30, past the 20 available.
        std::vector<int> starts;
        std::vector<int> lengths;
    } cases[] = {
        {"fixed, shared, fixed", 100, {{10, 0}, {0, 1}, {20, 0}}, 5, {0, 15, 80}, {10, 60, 20}},
        {"shares by weight, rounding to the last", 100, {{0, 1}, {0, 2}}, 0, {0, 33}, {33, 67}},
        {"halves with a gap", 101, {{0, 1}, {0, 1}}, 8, {0, 54}, {46, 47}},
        {"too little room: the shared part gets nothing", 20, {{15, 0}, {0, 1}, {15, 0}}, 0, {0, 15, 15}, {15, 0, 15}},
        {"no parts", 50, {}, 4, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two rectangles mirror each other, with different origins 3 and 7, so a mix-up of x
        // and y shows. One table then serves both directions.
        const std::vector<Rect> down = splitDown({3, 7, 40, c.length}, c.parts, c.gap);
        const std::vector<Rect> across = splitAcross({7, 3, c.length, 40}, c.parts, c.gap);
        // These stop the test on a wrong count, because the loop below indexes both results by the
        // expected starts.
        ASSERT_EQ(down.size(), c.starts.size());
        ASSERT_EQ(across.size(), c.starts.size());
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(down[i].y, 7 + c.starts[i]);
            EXPECT_EQ(down[i].height, c.lengths[i]);
            EXPECT_EQ(down[i].x, 3);
            EXPECT_EQ(down[i].width, 40);
            EXPECT_EQ(across[i].x, 7 + c.starts[i]);
            EXPECT_EQ(across[i].width, c.lengths[i]);
            EXPECT_EQ(across[i].height, 40);
        }
    }
}

TEST(WindowLayout, WrapsBetweenWordsAndAtLineFeeds) {
    const TextMetrics tens = font(10, 10);
    struct Case {
        const char* text;
        int width;
        // Empty text still takes one line, and so does the empty line between two line feeds. A
        // line may fill the width exactly: "one line" is 80 px and breaks at 79. The space at a
        // break or at the end takes no room: "trailing space " measures 150 px but stays on one
        // line at 140.
        int lines;
    } cases[] = {
        {"", 100, 1},
        {"one line", 80, 1},
        {"one line", 79, 2},
        {"aaaa bbbb cccc", 90, 2},
        {"aaaa bbbb cccc", 40, 3},
        // A word wider than the line stands alone; the next one starts a line of its own.
        {"aaaaaaaaaaaa b", 50, 2},
        {"first\nsecond line", 200, 2},
        {"first\n\nthird", 200, 3},
        {"trailing space ", 140, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.width);
        EXPECT_EQ(wrappedLines(c.text, c.width, tens), c.lines);
    }
}

const HistoryLayoutTexts kEnglish = {"Add Rolls of My Own Dice…", "Clear", {"My rolls in Plomvex", "My own dice", "Both"}, 3,
                                     "Not enough rolls to judge yet: 91 more rolls of this kind needed.\nUntil then no die is "
                                     "called unusual; about 2258 rolls find a face that comes up 1.5 times as often as it "
                                     "should 8 times in 10 (called unusual below p = 0.01)."};

// The order gives the numbers in failure messages: 0 is the list, 3 to 5 the choices, 9 the
// verdict. The least size is left out because it is no box on the window.
std::vector<Rect> partsOf(const HistoryLayout& l) {
    return {l.list, l.ownDice, l.clear, l.count[0], l.count[1], l.count[2], l.title, l.chart, l.figures, l.verdict};
}

// Every part inside the client area, none over another, the chart with room for its bars.
void expectWhole(const HistoryLayout& l, Size client, int chartLeast) {
    const std::vector<Rect> parts = partsOf(l);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "part " << i);
        EXPECT_TRUE(inside(parts[i], client)) << parts[i].x << "," << parts[i].y << " " << parts[i].width << "x" << parts[i].height;
        // Starting at i + 1 takes each pair once and never sets a box against itself.
        for (std::size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(overlap(parts[i], parts[j])) << "and part " << j;
    }
    // Needed on its own, since a chart squeezed to no height would pass both checks above.
    EXPECT_GE(l.chart.height, chartLeast);
}

TEST(HistoryWindowLayout, TheWindowAsItOpensAtEveryRatio) {
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        // Each length is rounded by itself, halves away from zero: at 1.25, 26 becomes 32.5 and
        // then 33. Expected sums must therefore add rounded lengths, not round the sum.
        const auto px = [ratio](int pixels) { return static_cast<int>(std::lround(pixels * ratio)); };
        const Size client{px(kHistoryWindowSize.width), px(kHistoryWindowSize.height)};
        const TextMetrics text = font(px(15), px(6));
        const HistoryLayout l = layOutHistoryWindow(client, ratio, kEnglish, text);
        expectWhole(l, client, px(120));
        // The list on the left half under the margin, its buttons along its foot at its two ends.
        EXPECT_EQ(l.list.x, px(8));
        EXPECT_EQ(l.list.y, px(8));
        // Three margins come off: left, middle and right. The tolerance of 1 allows for an odd
        // remainder.
        EXPECT_NEAR(l.list.width, (client.width - 3 * px(8)) / 2, 1);
        EXPECT_EQ(l.ownDice.x, l.list.x);
        EXPECT_EQ(l.clear.x + l.clear.width, l.list.x + l.list.width);
        // At ratio 1 the word needs only 5 * 6 + 24 = 54 px, so a least button width decides here,
        // while the other button follows its text.
        EXPECT_EQ(l.clear.width, px(88));
        EXPECT_EQ(l.ownDice.width, text.width(kEnglish.ownDice) + px(24));
        EXPECT_EQ(l.clear.y + l.clear.height, client.height - px(8));
        EXPECT_EQ(l.ownDice.height, px(26));
        // The right half: the three choices on one row, then the title, the chart, the figures
        // and the verdict down to the margin, no bar left empty under it.
        EXPECT_EQ(l.count[0].x, l.list.x + l.list.width + px(8));
        EXPECT_EQ(l.count[0].y, l.count[2].y);
        EXPECT_LT(l.title.y, l.chart.y);
        EXPECT_EQ(l.figures.height, 3 * px(15));
        EXPECT_EQ(l.verdict.y + l.verdict.height, client.height - px(8));
        // The opening size must satisfy the layout's own least size.
        EXPECT_LE(l.least.width, client.width);
        EXPECT_LE(l.least.height, client.height);
    }
}

TEST(HistoryWindowLayout, LongTranslatedTextsStayWholeAndInside) {
    const std::string longButton(60, 'w');
    const std::string longChoice(40, 'c');
    std::string longVerdict;
    for (int i = 0; i < 60; ++i) longVerdict += "Wahrscheinlichkeit ";
    struct Case {
        const char* name;
        HistoryLayoutTexts texts;
    } cases[] = {
        {"English", kEnglish},
        {"long buttons share their row", {longButton, longButton, kEnglish.count, 3, kEnglish.verdict}},
        {"long choices go one a row", {kEnglish.ownDice, kEnglish.clear, {longChoice, longChoice, longChoice}, 3, kEnglish.verdict}},
        {"a long verdict takes more lines", {kEnglish.ownDice, kEnglish.clear, kEnglish.count, 3, longVerdict}},
        {"everything long", {longButton, longButton, {longChoice, longChoice, longChoice}, 5, longVerdict}},
    };
    const TextMetrics text = font(15, 6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass only yields the least size. Its height depends on how texts wrap at this
        // width, so the second pass keeps 900 unless the layout asks for more.
        const HistoryLayout opened = layOutHistoryWindow({900, 400}, 1, c.texts, text);
        // At the least size it asks for, at the width it was asked at, nothing is cut or covered.
        const Size least{std::max(900, opened.least.width), opened.least.height};
        const HistoryLayout l = layOutHistoryWindow(least, 1, c.texts, text);
        EXPECT_LE(l.least.height, least.height);
        expectWhole(l, least, 120);
        // Each text has the lines it wraps to.
        EXPECT_EQ(l.verdict.height, wrappedLines(c.texts.verdict, l.verdict.width, text) * 15);
        EXPECT_EQ(l.figures.height, c.texts.figureLines * 15);
        // The buttons are as wide as their words where both fit, else share the row.
        if (text.width(c.texts.ownDice) + text.width(c.texts.clear) + 2 * 24 + 8 <= l.list.width) {
            EXPECT_EQ(l.ownDice.width, text.width(c.texts.ownDice) + 24);
        } else {
            EXPECT_EQ(l.ownDice.x + l.ownDice.width + 8, l.clear.x);
            EXPECT_EQ(l.clear.x + l.clear.width, l.list.x + l.list.width);
        }
    }
    // A longer verdict asks for a taller window, and the choice one a row for more again.
    const HistoryLayout english = layOutHistoryWindow({900, 400}, 1, kEnglish, text);
    // The indexes here and below rely on the order of the table above: 3 is the long verdict, 2
    // the long choices.
    const HistoryLayout verdict = layOutHistoryWindow({900, 400}, 1, cases[3].texts, text);
    EXPECT_GT(verdict.least.height, english.least.height);
    const HistoryLayout choices = layOutHistoryWindow({900, 400}, 1, cases[2].texts, text);
    // Three choices of 266 px cannot stand side by side in half of 900 px, so they stack with no
    // gap between rows.
    EXPECT_EQ(choices.count[1].y, choices.count[0].y + choices.count[0].height);
    EXPECT_EQ(choices.count[0].width, 40 * 6 + 26);
}

TEST(HistoryWindowLayout, TooSmallAClientStillGivesNoNegativeBox) {
    for (const Size client : {Size{0, 0}, Size{20, 20}, Size{480, 100}}) {
        SCOPED_TRACE(testing::Message() << client.width << "x" << client.height);
        const HistoryLayout l = layOutHistoryWindow(client, 1, kEnglish, font(15, 6));
        for (const Rect& part : partsOf(l)) {
            EXPECT_GE(part.width, 0);
            EXPECT_GE(part.height, 0);
        }
        // The least size has a floor that holds even for an empty client.
        EXPECT_GE(l.least.width, 480);
        EXPECT_GE(l.least.height, 300);
    }
}

// A window laid out again asks for no width it already has, and lays itself out as if it had
// measured everything anew, at another size too; widths past those kept are still right.
TEST(KnownWidths, ALayoutAgainMeasuresNothingAndComesOutTheSame) {
    int measured = 0;
    const auto measure = [&measured](std::string_view text) {
        ++measured;
        return static_cast<int>(text.size()) * 7;
    };
    KnownWidths known;
    // The store is asked first and calls measure for a width it lacks, so the counter shows how
    // often it had to.
    const TextMetrics remembered{16, [&](std::string_view text) { return knownWidth(known, text, measure); }};
    const HistoryLayoutTexts texts{"Own dice…", "Clear", {"Plomvex", "Own", "Both"}, 3,
                                   "The counts are far from what fair dice give: a die may be loaded."};
    const HistoryLayout fresh = layOutHistoryWindow({900, 400}, 1, texts, font(16, 7));
    const HistoryLayout first = layOutHistoryWindow({900, 400}, 1, texts, remembered);
    // Without this, the zero below could also mean that the layout never reached measure.
    EXPECT_GT(measured, 0);
    measured = 0;
    const HistoryLayout same = layOutHistoryWindow({900, 400}, 1, texts, remembered);
    EXPECT_EQ(measured, 0);
    const HistoryLayout again = layOutHistoryWindow({640, 420}, 1, texts, remembered);
    const HistoryLayout freshAgain = layOutHistoryWindow({640, 420}, 1, texts, font(16, 7));
    // Plain arrays can be compared and printed by the test library; the least size is padded with
    // zeros to fit the same shape.
    const auto boxes = [](const HistoryLayout& l) {
        std::vector<std::array<int, 4>> out;
        for (const Rect& r : {l.list, l.ownDice, l.clear, l.count[0], l.count[1], l.count[2], l.title, l.chart, l.figures, l.verdict})
            out.push_back({r.x, r.y, r.width, r.height});
        out.push_back({l.least.width, l.least.height, 0, 0});
        return out;
    };
    EXPECT_EQ(boxes(first), boxes(fresh));
    EXPECT_EQ(boxes(same), boxes(fresh));
    EXPECT_EQ(boxes(again), boxes(freshAgain));

    // Each length makes a new text, three times as many as the store keeps, so widths must stay
    // right once it is full.
    for (std::size_t n = 1; n <= 3 * kKnownWidthsKept; ++n)
        EXPECT_EQ(knownWidth(known, std::string(n, 'x'), measure), static_cast<int>(n) * 7);
    EXPECT_LE(known.widths.size(), kKnownWidthsKept);
}

}  // namespace
}  // namespace plomvex
