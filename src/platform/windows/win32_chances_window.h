#pragma once

#include <vector>

#include "platform/chances_view.h"
#include "platform/platform.h"
#include "platform/windows/win32.h"
#include "platform/windows/win32_side_window.h"

namespace plomvex {

// The Chances window on Win32: the heading and the figures in static controls, the chart drawn
// with GDI. Made when first needed and kept, hidden, once closed.
class Win32ChancesWindow final : public ChancesWindow {
public:
    explicit Win32ChancesWindow(WindowHost& windows) : m_windows(windows) {}
    ~Win32ChancesWindow() override;
    Win32ChancesWindow(const Win32ChancesWindow&) = delete;
    Win32ChancesWindow& operator=(const Win32ChancesWindow&) = delete;

    void openChances() override;
    void closeChances() override;
    bool chancesShown() override;
    void showChances(const ChancesView& view) override;
    // Out of the main window's way again where it grew over this one.
    void keepAside();

private:
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleChart(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void made();
    void layOut();
    int scaled(int pixels) const;
    // The smallest outer size the window may be given to keep out of the main window's way.
    Size leastOuter() const;
    void adoptDpi(UINT dpi, const RECT& suggested);

    WindowHost& m_windows;
    WindowHolder m_window;
    bool m_registered = false;
    HWND m_heading = nullptr;
    HWND m_chart = nullptr;
    std::vector<HWND> m_figures;
    std::size_t m_figuresShown = 0;
    FontHolder m_font;
    FontHolder m_boldFont;
    double m_ratio = 1;
    BarChart m_bars;
    // When the window was last shown, and the window that had the keyboard then.
    ULONGLONG m_shownAtMs = 0;
    HWND m_keyboardBefore = nullptr;
    // Beside the main window, and out of its way where it grows.
    SideWindowPlace m_place;
};

}  // namespace plomvex
