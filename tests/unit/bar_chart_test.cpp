#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bar_chart.h"

namespace plomvex {
namespace {

// Every character 6 pixels wide, lines 10 high.
int sixEach(std::string_view text) { return static_cast<int>(text.size()) * 6; }

TEST(BarChartLayout, BarsFiguresLabelsAndTheLevel) {
    BarChart chart;
    chart.labels = {"1", "2", "3", "4"};
    chart.values = {5, 10, 0, 20};
    chart.level = 10;
    chart.marked = 1;
    // 408 wide: four slots of 100 inside the 4-pixel margins; 200 high.
    const BarChartLayout layout = layOutBarChart(chart, {0, 0, 408, 200}, 10, sixEach);
    // Figures take a line and 4 pixels above the bars, labels a line and 6 below them.
    EXPECT_EQ(layout.axisLeft, 4);
    EXPECT_EQ(layout.axisRight, 403);
    EXPECT_EQ(layout.axisY, 14 + 170 - 1);
    ASSERT_EQ(layout.bars.size(), 4u);
    // The tallest bar is 1.1 times below the top: 20 counts in 170 pixels, 7.727 a count.
    const int foot = layout.axisY;
    const struct {
        int x;
        int height;
        bool marked;
    } expected[] = {{19, 39, false}, {119, 77, true}, {219, 0, false}, {319, 155, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.bars[i].box.x, expected[i].x);
        EXPECT_EQ(layout.bars[i].box.width, 70);
        EXPECT_EQ(layout.bars[i].box.height, expected[i].height);
        EXPECT_EQ(layout.bars[i].box.y, foot - expected[i].height);
        EXPECT_EQ(layout.bars[i].marked, expected[i].marked);
    }
    ASSERT_TRUE(layout.levelY);
    EXPECT_EQ(*layout.levelY, foot - 77);
    // Per bar its figure just above it and its label just below the foot line.
    ASSERT_EQ(layout.texts.size(), 8u);
    EXPECT_EQ(layout.texts[2].text, "10");
    EXPECT_EQ(layout.texts[2].anchor, TextAnchor::CentreBottom);
    EXPECT_EQ(layout.texts[2].box.y, layout.bars[1].box.y - 11);
    EXPECT_EQ(layout.texts[2].box.x, 104);
    EXPECT_EQ(layout.texts[2].box.width, 100);
    EXPECT_EQ(layout.texts[3].text, "2");
    EXPECT_EQ(layout.texts[3].anchor, TextAnchor::CentreTop);
    EXPECT_EQ(layout.texts[3].box.y, foot + 3);
}

TEST(BarChartLayout, WideLabelsTakeTwoRowsEveryOtherLower) {
    BarChart chart;
    chart.labels = {"Wide label one", "Wide label two", "Wide label three"};
    chart.values = {1, 2, 3};
    chart.figures = {"10 %", "20 %", "30 %"};
    const BarChartLayout layout = layOutBarChart(chart, {10, 20, 158, 120}, 10, sixEach);
    const int foot = layout.axisY;
    // Two label rows leave 120 - 26 - 14 = 80 rows for the bars.
    EXPECT_EQ(foot, 20 + 14 + 80 - 1);
    ASSERT_EQ(layout.texts.size(), 6u);
    EXPECT_EQ(layout.texts[0].text, "10 %");
    EXPECT_EQ(layout.texts[1].box.y, foot + 3);
    EXPECT_EQ(layout.texts[3].box.y, foot + 13);
    EXPECT_EQ(layout.texts[5].box.y, foot + 3);
    // A label has two slots of room, centred under its bar.
    EXPECT_EQ(layout.texts[1].box.width, 100);
    EXPECT_FALSE(layout.levelY);
}

TEST(BarChartLayout, NothingToDrawWithoutValuesOrRoom) {
    BarChart empty;
    EXPECT_TRUE(layOutBarChart(empty, {0, 0, 400, 200}, 10, sixEach).bars.empty());
    BarChart zeros;
    zeros.values = {0, 0};
    zeros.labels = {"a", "b"};
    const BarChartLayout flat = layOutBarChart(zeros, {0, 0, 400, 200}, 10, sixEach);
    ASSERT_EQ(flat.bars.size(), 2u);
    EXPECT_EQ(flat.bars[0].box.height, 0);
    EXPECT_TRUE(layOutBarChart(zeros, {0, 0, 8, 200}, 10, sixEach).bars.empty());
}

TEST(BarChartWords, EachLabelWithItsValue) {
    FairnessChart fairness;
    fairness.faces = {"1", "2", "Орёл"};
    fairness.counts = {3, 5, 0};
    fairness.expected = 2.67;
    EXPECT_EQ(barsInWords(fairnessBars(fairness)), "1: 3, 2: 5, Орёл: 0");
    EXPECT_EQ(fairnessBars(fairness).level, 2.67);
}

}  // namespace
// A long chart labelled every so many bars: a label, and a figure, spread over the bars beside it
// that have none, as far on each side, and so is not cut to its own narrow slot.
TEST(BarChartLayout, TextsSpreadOverNeighboursWithout) {
    BarChart chart;
    chart.values.assign(11, 5);
    chart.labels.assign(11, "");
    chart.figures.assign(11, "");
    chart.labels[0] = "1";
    chart.labels[5] = "105";
    chart.labels[6] = "";
    chart.figures[8] = "12.5";
    const BarChartLayout layout = layOutBarChart(chart, {0, 0, 118, 100}, 10, sixEach);
    ASSERT_EQ(layout.texts.size(), 22u);
    // Texts go figure, label, bar by bar.
    const Rect& first = layout.texts[1].box;
    const Rect& middle = layout.texts[11].box;
    const Rect& figure = layout.texts[16].box;
    // At the end there is nothing to spread over on one side: its own slot, which "1" fits.
    EXPECT_EQ(first.width, 10);
    // Four empty on each side of the middle: nine slots, centred on its bar, and room enough
    // to keep every label on one row.
    EXPECT_EQ(middle.width, 90);
    EXPECT_EQ(middle.x + middle.width / 2, layout.bars[5].box.x + layout.bars[5].box.width / 2);
    EXPECT_EQ(middle.y, layout.axisY + 3);
    // Two on each side of the ninth bar before the chart's end.
    EXPECT_EQ(figure.width, 50);
    EXPECT_EQ(figure.x, 4 + 60);

    // Slots of 3, too narrow for any text but the middle one spread over all eleven: the bars
    // without a label need no room and push nothing to a second row.
    chart.labels[0] = "";
    const BarChartLayout narrow = layOutBarChart(chart, {0, 0, 41, 100}, 10, sixEach);
    EXPECT_EQ(narrow.texts[11].box.width, 33);
    EXPECT_EQ(narrow.texts[11].box.y, narrow.axisY + 3);
}

}  // namespace plomvex
