#include "platform/window_layout.h"

#include <algorithm>
#include <cmath>

namespace plomvex {

namespace {

// The lengths of the parts along a run of `length` pixels.
std::vector<int> lengths(int length, std::span<const Extent> parts, int gap) {
    int fixed = parts.empty() ? 0 : gap * static_cast<int>(parts.size() - 1);
    int shares = 0;
    for (const Extent& part : parts) {
        fixed += part.share > 0 ? 0 : std::max(part.fixed, 0);
        shares += std::max(part.share, 0);
    }
    const int left = std::max(0, length - fixed);
    std::vector<int> out;
    out.reserve(parts.size());
    // Shares rounded down, the last shared part taking what rounding left, so the parts fill the run.
    int given = 0;
    int sharesSeen = 0;
    for (const Extent& part : parts) {
        if (part.share <= 0) {
            out.push_back(std::max(part.fixed, 0));
            continue;
        }
        sharesSeen += part.share;
        const int upTo = static_cast<int>(static_cast<long long>(left) * sharesSeen / shares);
        out.push_back(upTo - given);
        given = upTo;
    }
    return out;
}

int scaledBy(int pixels, double ratio) { return static_cast<int>(std::lround(pixels * ratio)); }

}  // namespace

std::vector<Rect> splitDown(Rect area, std::span<const Extent> parts, int gap) {
    std::vector<Rect> out;
    int y = area.y;
    for (const int height : lengths(area.height, parts, gap)) {
        out.push_back({area.x, y, area.width, height});
        y += height + gap;
    }
    return out;
}

std::vector<Rect> splitAcross(Rect area, std::span<const Extent> parts, int gap) {
    std::vector<Rect> out;
    int x = area.x;
    for (const int width : lengths(area.width, parts, gap)) {
        out.push_back({x, area.y, width, area.height});
        x += width + gap;
    }
    return out;
}

int knownWidth(KnownWidths& known, std::string_view text, const std::function<int(std::string_view)>& measure) {
    if (const auto found = known.widths.find(text); found != known.widths.end()) return found->second;
    const int width = measure(text);
    if (known.widths.size() >= kKnownWidthsKept) known.widths.clear();
    known.widths.emplace(text, width);
    return width;
}

int wrappedLines(std::string_view text, int width, const TextMetrics& metrics) {
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        ++lines;
        // Words join the line while it still fits; the word that does not starts the next one.
        // Spaces alone (at the end) never break a line, as the controls let them hang.
        std::size_t lineStart = 0;
        std::size_t wordStart = 0;
        while (wordStart <= paragraph.size()) {
            const std::size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
            if (wordEnd > wordStart && wordStart > lineStart && metrics.width(paragraph.substr(lineStart, wordEnd - lineStart)) > width) {
                ++lines;
                lineStart = wordStart;
            }
            wordStart = wordEnd + 1;
        }
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}

WindowMetrics windowMetrics(double ratio, int lineHeight) {
    WindowMetrics m;
    m.margin = scaledBy(8, ratio);
    m.tight = scaledBy(4, ratio);
    m.line = lineHeight;
    // Controls as high as the systems make them at 100 %, and higher for a larger font.
    m.buttonHeight = std::max(scaledBy(26, ratio), lineHeight + scaledBy(10, ratio));
    m.buttonLeast = scaledBy(88, ratio);
    m.buttonPadding = scaledBy(24, ratio);
    m.choiceHeight = std::max(scaledBy(22, ratio), lineHeight + scaledBy(6, ratio));
    m.choiceMark = scaledBy(26, ratio);
    return m;
}

int buttonWidth(std::string_view text, const WindowMetrics& window, const TextMetrics& font) {
    return std::max(window.buttonLeast, font.width(text) + window.buttonPadding);
}

HistoryLayout layOutHistoryWindow(Size client, double ratio, const HistoryLayoutTexts& texts, const TextMetrics& font) {
    const WindowMetrics m = windowMetrics(ratio, font.lineHeight);
    HistoryLayout out;
    const Rect inside{m.margin, m.margin, std::max(0, client.width - 2 * m.margin), std::max(0, client.height - 2 * m.margin)};
    const Extent half{0, 1};
    const std::vector<Rect> columns = splitAcross(inside, std::array{half, half}, m.margin);

    // Left: the list over its two buttons, Own Dice at the left end and Clear at the right end,
    // each as wide as its text, sharing the row by their widths where both do not fit.
    const Rect& left = columns[0];
    const std::vector<Rect> rows = splitDown(left, std::array{Extent{0, 1}, Extent{m.buttonHeight, 0}}, m.margin);
    out.list = rows[0];
    const int ownWidth = buttonWidth(texts.ownDice, m, font);
    const int clearWidth = buttonWidth(texts.clear, m, font);
    if (ownWidth + m.margin + clearWidth <= left.width) {
        out.ownDice = {left.x, rows[1].y, ownWidth, m.buttonHeight};
        out.clear = {left.x + left.width - clearWidth, rows[1].y, clearWidth, m.buttonHeight};
    } else {
        const std::vector<Rect> buttons = splitAcross(rows[1], std::array{Extent{0, ownWidth}, Extent{0, clearWidth}}, m.margin);
        out.ownDice = buttons[0];
        out.clear = buttons[1];
    }

    // Right: the choice on one row where it fits, else one a row; then the title, the chart, its
    // figures and the verdict, the chart taking what the texts leave.
    const Rect& right = columns[1];
    std::array<int, 3> choiceWidths{};
    int choicesWidth = 0;
    for (std::size_t i = 0; i < texts.count.size(); ++i) {
        choiceWidths[i] = std::min(right.width, font.width(texts.count[i]) + m.choiceMark);
        choicesWidth += choiceWidths[i] + (i == 0 ? 0 : m.margin);
    }
    const bool oneRow = choicesWidth <= right.width;
    const int choiceRows = oneRow ? 1 : static_cast<int>(texts.count.size());
    const int choicesHeight = choiceRows * m.choiceHeight;
    const int titleHeight = m.line + m.tight / 2;
    const int figuresHeight = std::max(texts.figureLines, 0) * m.line;
    const int verdictHeight = (texts.verdict.empty() ? 0 : wrappedLines(texts.verdict, right.width, font)) * m.line;
    const int chartLeast = std::max(scaledBy(120, ratio), 5 * m.line);
    const std::vector<Rect> parts =
        splitDown(right, std::array{Extent{choicesHeight, 0}, Extent{titleHeight, 0}, Extent{0, 1}, Extent{figuresHeight, 0}, Extent{verdictHeight, 0}},
                  m.tight);
    int x = right.x;
    for (std::size_t i = 0; i < out.count.size(); ++i) {
        if (oneRow) {
            out.count[i] = {x, parts[0].y, choiceWidths[i], m.choiceHeight};
            x += choiceWidths[i] + m.margin;
        } else {
            out.count[i] = {right.x, parts[0].y + static_cast<int>(i) * m.choiceHeight, choiceWidths[i], m.choiceHeight};
        }
    }
    out.title = parts[1];
    out.chart = parts[2];
    out.figures = parts[3];
    out.verdict = parts[4];

    const int rightLeast = choicesHeight + titleHeight + chartLeast + figuresHeight + verdictHeight + 4 * m.tight;
    const int leftLeast = scaledBy(60, ratio) + m.margin + m.buttonHeight;
    // Both buttons whole in their column, and the columns are halves.
    out.least = {std::max(scaledBy(kHistoryWindowLeast.width, ratio), 2 * (ownWidth + m.margin + clearWidth) + 3 * m.margin),
                 std::max(scaledBy(kHistoryWindowLeast.height, ratio), std::max(rightLeast, leftLeast) + 2 * m.margin)};
    return out;
}

}  // namespace plomvex
