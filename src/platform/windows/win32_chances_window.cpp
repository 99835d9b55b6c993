/*
 * Runs a top-level window with a heading, a bar chart and a set of text figures, shown beside the
 * main window without asking for the keyboard. It is created by the first call that opens it or
 * gives it content, and closing only hides it, so controls and content last until the next
 * opening. New content sets the texts, adds figure controls where there are too few, lays out
 * again and has the chart repainted. Sizes are written for 100 % and scaled by m_ratio, which a
 * DPI change replaces together with both fonts.
 */
#include "platform/windows/win32_chances_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/window_layout.h"
#include "platform/windows/win32_bar_chart.h"
#include "platform/windows/win32_dpi.h"
#include "platform/windows/win32_side_window.h"

namespace plomvex {

namespace {

constexpr wchar_t kChancesClass[] = L"PlomvexChances";
constexpr wchar_t kChartClass[] = L"PlomvexChancesChart";
// WS_CLIPCHILDREN keeps the window's own background painting off its children, so the chart is not
// wiped before it repaints.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// How long after the window shows an activation that nobody asked for is given back.
constexpr ULONGLONG kGiveBackMs = 1000;

}  // namespace

// The order matters: the watch ends first because its callback uses this object, and the window
// goes before its classes because a class with a living window cannot be unregistered. The fonts
// are members and outlast the controls that use them.
Win32ChancesWindow::~Win32ChancesWindow() {
    m_place.stop();
    // The controls are the window's children and go with it.
    m_window.reset();
    if (!m_registered) return;
    UnregisterClassW(kChartClass, GetModuleHandleW(nullptr));
    UnregisterClassW(kChancesClass, GetModuleHandleW(nullptr));
}

// Does nothing once the window exists. If creating it failed, the next call tries again, and
// m_registered keeps the classes from being registered twice.
void Win32ChancesWindow::made() {
    if (m_window) return;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!m_registered) {
        // On the first opening: most runs never open the window.
        m_registered = true;
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ownedWindowProcedure<Win32ChancesWindow, &Win32ChancesWindow::handle>;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system colour given in place of a brush must have one added, so that zero can mean no
        // brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        windowClass.lpszClassName = kChancesClass;
        RegisterClassExW(&windowClass);
        // This class has no background brush, since the chart's handler fills the whole area
        // itself.
        WNDCLASSEXW chartClass{};
        chartClass.cbSize = sizeof chartClass;
        chartClass.lpfnWndProc = ownedWindowProcedure<Win32ChancesWindow, &Win32ChancesWindow::handleChart>;
        chartClass.hInstance = instance;
        chartClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        chartClass.lpszClassName = kChartClass;
        RegisterClassExW(&chartClass);
    }
    // Opened at the main window's scaling; a screen of another one tells the window so.
    m_ratio = m_windows.hostPixelRatio();
    // Turns the ratio back into dots per inch: 1.5 times 96 gives 144.
    const UINT dpi = static_cast<UINT>(std::lround(m_ratio * kOrdinaryDpi));
    m_font = messageFontForDpi(false, dpi);
    m_boldFont = messageFontForDpi(true, dpi);
    // The wanted size is that of the client area, while CreateWindowExW takes the outer one, frame
    // and caption included.
    const RECT outer = outerRectForDpi(scaled(kChancesWindowSize.width), scaled(kChancesWindowSize.height), kStyle, 0, dpi);
    m_window.reset(CreateWindowExW(0, kChancesClass, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                                   outer.bottom - outer.top, nullptr, nullptr, instance, this));
    if (!m_window) return;
    // The 10 by 10 here and for the other controls is a placeholder until layOut places them.
    m_heading = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0, 10,
                                10, m_window.get(), nullptr, instance, nullptr);
    SendMessageW(m_heading, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont.get()), FALSE);
    m_chart = CreateWindowExW(0, kChartClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_window.get(), nullptr, instance, this);
    m_place.watch(m_window.get(), static_cast<HWND>(m_windows.nativeMainWindow().handle), [this] { keepAside(); });
}

void Win32ChancesWindow::keepAside() { m_place.keepAside(leastOuter(), scaled(kSideWindowGap)); }

// Works from the current m_ratio, so the result changes when the window moves to a screen of
// another scaling.
Size Win32ChancesWindow::leastOuter() const {
    const UINT dpi = static_cast<UINT>(std::lround(m_ratio * kOrdinaryDpi));
    const RECT outer = outerRectForDpi(scaled(kChancesWindowLeast.width), scaled(kChancesWindowLeast.height), kStyle, 0, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

int Win32ChancesWindow::scaled(int pixels) const { return toDevicePixels(pixels, m_ratio); }

void Win32ChancesWindow::layOut() {
    RECT client{};
    GetClientRect(m_window.get(), &client);
    const ChancesLayout l =
        layOutChances({client.right, client.bottom}, scaled(20), m_figuresShown, scaled(kChancesGap));
    MoveWindow(m_heading, l.heading.x, l.heading.y, l.heading.width, l.heading.height, TRUE);
    MoveWindow(m_chart, l.chart.x, l.chart.y, l.chart.width, l.chart.height, TRUE);
    // Figure controls are kept once made, so there can be more than the view needs: after five
    // figures, a view with three shows controls 0 to 2 and hides 3 and 4. SW_SHOWNA shows a
    // control without activating it.
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
        if (i < l.figures.size()) MoveWindow(m_figures[i], l.figures[i].x, l.figures[i].y, l.figures[i].width, l.figures[i].height, TRUE);
        ShowWindow(m_figures[i], i < m_figuresShown ? SW_SHOWNA : SW_HIDE);
    }
}

LRESULT Win32ChancesWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent while CreateWindowExW is still running arrive before m_window is set. They get
    // the default handling, because the cases below work on m_window and the controls.
    if (!m_window || m_window.get() != window) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_SIZE: layOut(); return 0;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {scaled(kChancesWindowLeast.width), scaled(kChancesWindowLeast.height)};
            return 0;
        }
        case WM_DPICHANGED:
            // The low word of wParam is the new DPI, and lParam points to the outer rectangle the
            // system suggests for it.
            if (lParam) adoptDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                ShowWindow(window, SW_HIDE);
                return 0;
            }
            // Ctrl+P closes the window from here too, as it does from the main window.
            if (wParam == 'P' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0) {
                // GetKeyState is negative while a key is down, so Ctrl+Shift+P or Ctrl+Alt+P does
                // not get here. The press is queued for the host rather than acted on in this
                // window.
                m_windows.queueInput({'P', kModCtrl, true, false, false, {}});
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // A window manager that activates every new window whatever the show asked (Wine's
            // under X) gives the keyboard back to the dice; a click on the window keeps it here.
            if (LOWORD(wParam) == WA_ACTIVE && m_keyboardBefore && GetTickCount64() - m_shownAtMs < kGiveBackMs) {
                // Clearing the handle makes this happen at most once per showing. Shown at 5000
                // ms, an activation at 5400 is given back, while one at 6000 is kept.
                const HWND before = std::exchange(m_keyboardBefore, nullptr);
                if (IsWindowVisible(before)) SetForegroundWindow(before);
                // The default handling is skipped because it would set the keyboard focus to this
                // window.
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
            // The texts on the window's own face, not on white.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
            // The brush fills the control and the colour set above goes behind the letters, so the
            // two must match. The system owns the brush, so nobody deletes it.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        // The default handling would destroy the window and leave the kept control handles
        // pointing at nothing.
        case WM_CLOSE: ShowWindow(window, SW_HIDE); return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32ChancesWindow::handleChart(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Bars and font are read at each message, so after either changes a repaint is enough.
    return handleBarChartMessage(window, message, wParam, lParam, m_bars, m_font.get());
}

void Win32ChancesWindow::adoptDpi(UINT dpi, const RECT& suggested) {
    if (dpi == 0) return;
    // Set before the window is resized below, because the WM_SIZE that this causes lays out with
    // the new ratio already.
    m_ratio = static_cast<double>(dpi) / kOrdinaryDpi;
    // The old fonts go only once no control uses them.
    FontHolder font = messageFontForDpi(false, dpi);
    FontHolder boldFont = messageFontForDpi(true, dpi);
    for (HWND figure : m_figures) SendMessageW(figure, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    if (m_heading) SendMessageW(m_heading, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont.get()), FALSE);
    m_font = std::move(font);
    m_boldFont = std::move(boldFont);
    SetWindowPos(m_window.get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // A suggested rectangle of the same size brings no WM_SIZE, yet the scaled distances have
    // changed.
    layOut();
    // The fonts were set without a redraw, so the children are repainted here along with the
    // window.
    RedrawWindow(m_window.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32ChancesWindow::openChances() {
    made();
    const HWND window = m_window.get();
    // A window already showing stays where it is, and the remembered keyboard window and time are
    // not overwritten.
    if (!window || IsWindowVisible(window)) return;
    m_place.openBeside(leastOuter(), scaled(kSideWindowGap));
    // The player goes on rolling in the main window while this one shows.
    m_keyboardBefore = GetForegroundWindow();
    // Time and keyboard window are both noted before ShowWindow, since WM_ACTIVATE can arrive
    // before that call returns.
    m_shownAtMs = GetTickCount64();
    ShowWindow(window, SW_SHOWNOACTIVATE);
}

void Win32ChancesWindow::closeChances() {
    if (m_window) ShowWindow(m_window.get(), SW_HIDE);
}

bool Win32ChancesWindow::chancesShown() { return m_window && IsWindowVisible(m_window.get()); }

// Creates the window if need be but does not show it, so content can be set before the first
// opening.
void Win32ChancesWindow::showChances(const ChancesView& view) {
    made();
    if (!m_window) return;
    SetWindowTextW(m_window.get(), toWide(view.title).c_str());
    SetWindowTextW(m_heading, toWide(view.heading).c_str());
    m_bars = view.chart;
    // A screen reader hears the chances the bars stand for.
    const std::wstring name = toWide(view.chartName);
    const std::wstring said = toWide(view.chartWords);
    // The chart's painting does not draw this window text. Without words the name stands alone,
    // with no colon left hanging; otherwise "A" and "B" become "A: B".
    SetWindowTextW(m_chart, said.empty() ? name.c_str() : (name + L": " + said).c_str());
    // Only the shortfall is made: with three controls and five figures, two are added. They start
    // hidden, and layOut shows them.
    while (m_figures.size() < view.figures.size()) {
        HWND figure = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0, 10, 10,
                                      m_window.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(figure, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
        m_figures.push_back(figure);
    }
    for (std::size_t i = 0; i < view.figures.size(); ++i) SetWindowTextW(m_figures[i], toWide(view.figures[i]).c_str());
    // Has to be set before layOut, which asks for this many places and shows this many controls.
    m_figuresShown = view.figures.size();
    layOut();
    // A chart that keeps its size gets no WM_SIZE, so new bars need this to be painted.
    InvalidateRect(m_chart, nullptr, FALSE);
}

}  // namespace plomvex
