/*
 * Works out where the bars, figures, labels and level line of a chart go, and draws nothing
 * itself. The layout first settles whether the labels need two rows, since that decides the height
 * left for the bars; the scale follows from that height, and one pass then places each bar with
 * its two texts. The other functions put a chart into words and turn fairness counts into a chart.
 */
#include "platform/bar_chart.h"

#include <algorithm>
#include <cmath>

namespace plomvex {

// Without values, or in an area too small, the layout comes back empty. Otherwise each bar adds
// two texts, its figure and then its label.
BarChartLayout layOutBarChart(const BarChart& chart, Rect area, int textHeight,
                              const std::function<int(std::string_view)>& textWidth) {
    BarChartLayout out;
    const int bars = static_cast<int>(chart.values.size());
    if (bars == 0 || area.width <= 8 || area.height <= 0) return out;
    // Labels wider than their bar's share of the width take two rows, every other one lower.
    const double share = static_cast<double>(area.width - 8) / bars;
    // A text whose neighbours have none spreads over their slots, as far on each side, so that
    // a long chart labelled every tenth bar still reads.
    const auto spanOf = [bars](const std::vector<std::string>& texts, int i) {
        // An index past the end of the list counts as not empty, so a chart without figures keeps
        // each value within its own slot.
        const auto empty = [&texts](int at) {
            return static_cast<std::size_t>(at) < texts.size() && texts[static_cast<std::size_t>(at)].empty();
        };
        // Grows by one slot on both sides at once and stops at a text or the chart's edge. With 21
        // bars labelled at 0, 10 and 20, bar 10 gets 9 free slots each side, 19 in all, while bar
        // 0 gets just its own.
        int free = 0;
        while (i - free - 1 >= 0 && i + free + 1 < bars && empty(i - free - 1) && empty(i + free + 1)) ++free;
        return 1 + 2 * free;
    };
    bool staggered = false;
    for (std::size_t i = 0; i < chart.labels.size(); ++i)
        staggered = staggered || (!chart.labels[i].empty() &&
                                  textWidth(chart.labels[i]) + 4 > share * spanOf(chart.labels, static_cast<int>(i)));
    const int labelRows = staggered ? 2 : 1;
    // Room for the figures above the bars and the labels below them.
    const int left = area.x + 4;
    const int top = area.y + textHeight + 4;
    const int width = area.width - 8;
    // An area 100 high with text 10 high leaves 70 for the bars with one label row, 60 with two.
    const int height = std::max(0, area.height - (labelRows * textHeight + 6) - textHeight - 4);
    const int bottom = top + height - 1;  // the foot line's row
    const double largest =
        std::max<double>(chart.level, static_cast<double>(*std::max_element(chart.values.begin(), chart.values.end())));
    // With a height of 70 and a largest value of 10, the scale is 70 / 11 and the tallest bar 64
    // pixels. All zeros give flat bars instead of a division by zero.
    const double scale = largest > 0 ? height / (largest * 1.1) : 0;
    const double slot = static_cast<double>(width) / bars;
    const int barWidth = std::max(2, static_cast<int>(slot * 0.7));

    out.axisLeft = left;
    out.axisRight = left + width - 1;
    out.axisY = bottom;
    for (int i = 0; i < bars; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Computed from the fractional slot each time, so rounding does not add up along the
        // chart.
        const int centre = left + static_cast<int>(slot * (i + 0.5));
        // Negative values stand as bars of no height.
        const int barHeight = static_cast<int>(std::lround(static_cast<double>(std::max<std::int64_t>(chart.values[index], 0)) * scale));
        const Rect bar{centre - barWidth / 2, bottom - barHeight, barWidth, barHeight};
        out.bars.push_back({bar, chart.marked == index});
        // Only a missing figure falls back to the value; an empty one stays blank.
        std::string figure = index < chart.figures.size() ? chart.figures[index] : std::to_string(chart.values[index]);
        const int figureSpan = spanOf(chart.figures, i);
        // The span is odd, so halving it gives the free slots on the left: a span of 3 at bar 4
        // starts at slot 3.
        out.texts.push_back({std::move(figure),
                             {static_cast<int>(left + slot * (i - figureSpan / 2)), bar.y - textHeight - 1,
                              static_cast<int>(slot * figureSpan), textHeight},
                             TextAnchor::CentreBottom});
        // Staggered labels get double width, because their direct neighbours stand on the other
        // row.
        const int room = static_cast<int>(slot * labelRows * spanOf(chart.labels, i));
        out.texts.push_back({index < chart.labels.size() ? chart.labels[index] : std::string(),
                             {centre - room / 2, bottom + 3 + (staggered && i % 2 ? textHeight : 0), room, textHeight},
                             TextAnchor::CentreTop});
    }
    if (chart.level > 0) out.levelY = bottom - static_cast<int>(std::lround(chart.level * scale));
    return out;
}

// Stops at the shorter of labels and values, and reads the values even where the chart shows other
// figures.
std::string barsInWords(const BarChart& chart) {
    std::string said;
    for (std::size_t i = 0; i < chart.labels.size() && i < chart.values.size(); ++i)
        said.append(i == 0 ? "" : ", ").append(chart.labels[i]).append(": ").append(std::to_string(chart.values[i]));
    return said;
}

// Figures and mark stay unset, so the counts themselves appear above the bars.
BarChart fairnessBars(const FairnessChart& chart) {
    BarChart bars;
    for (const std::string_view face : chart.faces) bars.labels.emplace_back(face);
    bars.values = chart.counts;
    bars.level = chart.expected;
    return bars;
}

}  // namespace plomvex
