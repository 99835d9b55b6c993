#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/placement.h"

namespace plomvex {

// Where the parts of the program's secondary windows go (the History, the odds), worked out once
// for both systems. Each edge makes its native controls, measures its font, asks for a layout of
// the client area it has and puts every control in the box it is given; a chart's box it draws
// with layOutBarChart. All pixels are the edge's own: Qt's logical pixels with a ratio of 1,
// Win32's device pixels with the screen's ratio, so that the margins and control heights grow
// with the screen while the texts are measured as they are drawn.

// The edge's font: its line height and the width it draws a text at.
struct TextMetrics {
    int lineHeight = 0;
    std::function<int(std::string_view)> width;
};

// The widths of the texts a window has measured in its font. A window lays itself out again on
// every resize and every new chart, and a text's width asked of the system each time cost more
// than the rest of the layout (the verdict's wrapping measures it word by word). Emptied when the
// font changes (another screen's scaling) and when the texts do (another language).
struct KnownWidths {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> widths;
};

// Texts beyond this many are not kept: widths that change every time (a verdict with figures in
// it) cannot fill memory.
inline constexpr std::size_t kKnownWidthsKept = 256;

// `text`'s width, from `known` or else measured once and kept.
int knownWidth(KnownWidths& known, std::string_view text, const std::function<int(std::string_view)>& measure);

// One part of a row or a column: `fixed` pixels, or a share of what the fixed parts leave.
struct Extent {
    int fixed = 0;
    int share = 0;
};

// The parts of `area` from top to bottom, `gap` apart, each as wide as the area; where the fixed
// parts and gaps take more than the area has, the shared parts get nothing and the fixed ones run
// past the area's foot.
std::vector<Rect> splitDown(Rect area, std::span<const Extent> parts, int gap);
// The same from left to right, each as high as the area.
std::vector<Rect> splitAcross(Rect area, std::span<const Extent> parts, int gap);

// The lines a text takes in `width` pixels, broken at its line feeds and between words, as the
// systems' text controls break it (a word wider than the line stands alone on one); at least one.
int wrappedLines(std::string_view text, int width, const TextMetrics& metrics);

// The measures every secondary window shares, in the edge's pixels.
struct WindowMetrics {
    // Around the window's content and between its columns.
    int margin = 0;
    // Between parts that belong together (a chart and its figures).
    int tight = 0;
    int buttonHeight = 0;
    int buttonLeast = 0;
    // A button's text and the frame around it.
    int buttonPadding = 0;
    // A choice (radio button): its height and the mark before its text.
    int choiceHeight = 0;
    int choiceMark = 0;
    // A line of text in the window's font.
    int line = 0;
};

// The measures at `ratio` device pixels per pixel of the program, for a font of `lineHeight`.
WindowMetrics windowMetrics(double ratio, int lineHeight);

// A button's width for its text: the text and its padding, at least buttonLeast.
int buttonWidth(std::string_view text, const WindowMetrics& window, const TextMetrics& font);

// The History window, in the program's pixels at 100 %: its size when it opens and the least size
// the player can make it (more where its texts need it).
constexpr Size kHistoryWindowSize{900, 400};
constexpr Size kHistoryWindowLeast{480, 300};
// The gap it keeps from the main window, and any other secondary window too.
constexpr int kSideWindowGap = 8;

// What of the History window's texts decides its layout.
struct HistoryLayoutTexts {
    std::string_view ownDice;
    std::string_view clear;
    // The choice of what the chart counts, in the order of its keys.
    std::array<std::string_view, 3> count;
    // The figures under the chart, one a line, and the verdict under them, wrapped.
    int figureLines = 0;
    std::string_view verdict;
};

// Every part of the History window: the list of rolls with its two buttons on the left, the
// choice, the chart's title, the chart, its figures and the verdict on the right.
struct HistoryLayout {
    Rect list;
    Rect ownDice;
    Rect clear;
    std::array<Rect, 3> count;
    Rect title;
    Rect chart;
    Rect figures;
    Rect verdict;
    // The least client size that shows every part whole at this width.
    Size least;
};

// The History window laid out in a client area of `client`, at `ratio`.
HistoryLayout layOutHistoryWindow(Size client, double ratio, const HistoryLayoutTexts& texts, const TextMetrics& font);

}  // namespace plomvex
