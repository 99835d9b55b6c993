#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/bar_chart.h"

namespace plomvex {

// What the Chances window shows: the expression the strip rolls, the chart of its chances with the
// value just rolled marked, and the figures beside it, all in the player's language.
struct ChancesView {
    std::string title;
    // "3 × Classic: 3d6", or the typed roll.
    std::string heading;
    BarChart chart;
    // The chart's name and the chances it shows in words, for a screen reader.
    std::string chartName;
    std::string chartWords;
    // One line each: what was just rolled and the chance of at least that; the mean and the
    // standard deviation; or why there are no chances to show.
    std::vector<std::string> figures;
};

// A window of its own beside the main window, not modal, that leaves the keyboard where it was:
// the player rolls on while it shows. Escape and its close button hide it; Ctrl+P in it reaches
// the program as the main window's Ctrl+P.
class ChancesWindow {
public:
    virtual ~ChancesWindow() = default;
    virtual void openChances() = 0;
    virtual void closeChances() = 0;
    virtual bool chancesShown() = 0;
    virtual void showChances(const ChancesView& view) = 0;
};

// The Chances window, in the program's pixels at 100 %: its size when it opens, the least size the
// player can make it, and the gap around its parts.
constexpr Size kChancesWindowSize{520, 340};
constexpr Size kChancesWindowLeast{300, 220};
constexpr int kChancesGap = 8;

// Where the window's parts go in its client area: the heading on top, the figures at the foot, one
// line each, the chart between them taking what is left.
struct ChancesLayout {
    Rect heading;
    Rect chart;
    std::vector<Rect> figures;
};
ChancesLayout layOutChances(Size client, int lineHeight, std::size_t figureLines, int gap);

}  // namespace plomvex
