#include "platform/chances_view.h"

#include <algorithm>

namespace plomvex {

ChancesLayout layOutChances(Size client, int lineHeight, std::size_t figureLines, int gap) {
    ChancesLayout out;
    const int width = std::max(0, client.width - 2 * gap);
    out.heading = {gap, gap, width, lineHeight};
    const int lines = static_cast<int>(figureLines);
    // The figures keep their lines however small the window: they are what the chart stands for.
    const int figuresTop = std::max(out.heading.y + lineHeight + gap, client.height - gap - lines * lineHeight);
    for (int i = 0; i < lines; ++i) out.figures.push_back({gap, figuresTop + i * lineHeight, width, lineHeight});
    const int chartTop = out.heading.y + lineHeight + gap / 2;
    out.chart = {gap, chartTop, width, std::max(0, figuresTop - gap / 2 - chartTop)};
    return out;
}

}  // namespace plomvex
