#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/placement.h"

namespace plomvex {

// A bar chart as any of the program's windows shows it: one bar per value with its figure above
// and its label below, a dashed level across the bars, and one bar that may be marked (drawn in
// the highlight colour).
struct BarChart {
    std::vector<std::string> labels;
    std::vector<std::int64_t> values;
    // The figure above each bar; the value itself where there is none.
    std::vector<std::string> figures;
    // The level every bar is measured against (the count even dice would give); 0 draws none.
    double level = 0;
    // The bar drawn marked, or none.
    std::optional<std::size_t> marked;
};

enum class TextAnchor {
    // Centred across the box, its foot on the box's foot.
    CentreBottom,
    // Centred across the box, its top on the box's top.
    CentreTop,
};

// A text and the box it stands in; an edge cuts it with an ellipsis where it is wider than the box.
struct PlacedText {
    std::string text;
    Rect box;
    TextAnchor anchor = TextAnchor::CentreTop;
};

struct PlacedBar {
    Rect box;
    bool marked = false;
};

// Where everything of a chart goes, in the pixels of the area given.
struct BarChartLayout {
    // The bars' foot line, from left to right (right included).
    int axisLeft = 0;
    int axisRight = 0;
    int axisY = 0;
    std::vector<PlacedBar> bars;
    std::vector<PlacedText> texts;
    // The dashed level across the bars, when there is one.
    std::optional<int> levelY;
};

// Lays the chart out in `area`: the bars fill a share of their slots, scaled so that the highest
// bar or the level reaches nine tenths of the height left between the figures and the labels.
// Labels wider than their slot take two rows, every other one lower. `textWidth` measures a
// text in the font the edge draws with, `textHeight` is that font's line height.
BarChartLayout layOutBarChart(const BarChart& chart, Rect area, int textHeight,
                              const std::function<int(std::string_view)>& textWidth);

// The bars in words for a screen reader: "1: 3, 2: 5, ...", each label with its value.
std::string barsInWords(const BarChart& chart);

// The fairness chart of the History window as a bar chart: a bar per face.
BarChart fairnessBars(const FairnessChart& chart);

}  // namespace plomvex
