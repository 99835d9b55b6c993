#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bar_chart.h"
#include "platform/platform.h"
#include "platform/shown_lines.h"
#include "platform/window_layout.h"
#include "platform/windows/win32.h"
#include "platform/windows/win32_side_window.h"

namespace plomvex {


// The History window on Win32: the rolls in a list box (several lines can be selected and
// copied), the chart of the shown kind's counts drawn with GDI, its figures, and the Clear
// button. Made when first needed and kept, hidden, once closed.
class Win32HistoryWindow final : public HistoryWindow {
public:
    explicit Win32HistoryWindow(WindowHost& windows);
    ~Win32HistoryWindow() override;
    Win32HistoryWindow(const Win32HistoryWindow&) = delete;
    Win32HistoryWindow& operator=(const Win32HistoryWindow&) = delete;

    void openHistory() override;
    bool historyShown() override;
    void showHistory(std::span<const std::string> newestFirst) override;
    void addHistoryLine(std::string_view line) override;
    std::vector<std::string> selectedHistoryLines() override;
    void showFairness(const FairnessChart& chart) override;
    void setHistoryTexts(const HistoryTexts& texts) override;
    bool confirm(std::string_view title, std::string_view question) override;
    std::optional<std::string> askText(std::string_view title, std::string_view prompt) override;

    HWND window() const { return m_window.get(); }
    // Moves out of the main window's way when it has grown over this window.
    void keepAside();

private:
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleChart(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void made();
    void registerClasses();
    void layOut();
    // The least outer size the player can make the window, in device pixels.
    Size leastOuter() const;
    // Pixels at 100 % to the device pixels of the window's screen.
    int scaled(int pixels) const;
    void adoptDpi(UINT dpi, const RECT& suggested);
    // The keys the window answers itself, before the main loop dispatches them.
    bool filter(MSG& message);
    void widenFor(std::span<const std::wstring> lines);
    void fitLineHeight();
    static LRESULT CALLBACK listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    void drawLine(const DRAWITEMSTRUCT& item);

    WindowHost& m_windows;
    WindowHolder m_window;
    bool m_registered = false;
    HWND m_list = nullptr;
    HWND m_clear = nullptr;
    HWND m_ownDice = nullptr;
    // The choice of what the chart counts, in the order of its keys.
    std::array<HWND, 3> m_count{};
    std::size_t m_chosen = 0;
    HWND m_title = nullptr;
    HWND m_chart = nullptr;
    HWND m_figures = nullptr;
    HWND m_verdict = nullptr;
    FontHolder m_font;
    FontHolder m_boldFont;
    int m_widest = 0;
    // The font's line height (0 until measured) and the widths of the texts laid out in it.
    int m_lineHeight = 0;
    KnownWidths m_knownWidths;
    // What the list shows, one row each, asked for as it draws them.
    ShownLines m_lines;
    WNDPROC m_listProcedure = nullptr;
    // Device pixels to a pixel at 100 %: the DPI of the window's screen over 96.
    double m_ratio = 1;
    // The window's words in the player's language; until told, the program's own.
    std::wstring m_titleText = toWide(kHistoryTexts.title);
    std::wstring m_rollsName = toWide(kHistoryTexts.rollsName);
    std::wstring m_clearText = toWide(kHistoryTexts.clear);
    std::wstring m_countsName = toWide(kHistoryTexts.countsName);
    std::wstring m_ownDiceText = toWide(kHistoryTexts.ownDice);
    std::array<std::wstring, 3> m_countTexts = {toWide(kHistoryTexts.countProgram), toWide(kHistoryTexts.countOwn),
                                                toWide(kHistoryTexts.countBoth)};
    BarChart m_bars;
    // What of the chart's texts the layout needs, and the least client size it asked for.
    int m_figureLines = 0;
    std::string m_verdictText;
    Size m_least;
    // Where layOut last put each part, in its order; none placed yet.
    std::array<Rect, 10> m_placed{};
    // Beside the main window, and out of its way where it grows.
    SideWindowPlace m_place;
};

}  // namespace plomvex
