#include "platform/windows/win32_history_window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/window_layout.h"
#include "platform/windows/win32_bar_chart.h"
#include "platform/windows/win32_dpi.h"
#include "platform/windows/win32_side_window.h"

namespace plomvex {

namespace {

constexpr wchar_t kHistoryClass[] = L"PlomvexHistory";
constexpr wchar_t kChartClass[] = L"PlomvexFairnessChart";
constexpr int kClearId = 101;
constexpr int kOwnDiceId = 102;
// The choice of what the chart counts, one id each in the order of its keys.
constexpr int kCountId = 103;
constexpr std::array<int, 3> kCountKeys = {kKeyHistoryCountProgram, kKeyHistoryCountOwn, kKeyHistoryCountBoth};
// WS_CLIPCHILDREN keeps the window's background from being painted over the controls, which would
// flicker on resizing.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

std::vector<std::wstring> widestCandidates(const ShownLines& lines) {
    std::vector<std::wstring> candidates;
    for (const std::size_t row : widestCandidateRows(lines)) candidates.push_back(toWide(shownLine(lines, row)));
    return candidates;
}

}  // namespace

Win32HistoryWindow::Win32HistoryWindow(WindowHost& windows) : m_windows(windows) {}

Win32HistoryWindow::~Win32HistoryWindow() {
    m_windows.setSideWindowFilter(nullptr);
    m_place.stop();
    // The controls are the window's children and go with it.
    m_window.reset();
    if (!m_registered) return;
    UnregisterClassW(kChartClass, GetModuleHandleW(nullptr));
    UnregisterClassW(kHistoryClass, GetModuleHandleW(nullptr));
}

void Win32HistoryWindow::registerClasses() {
    // On the first opening, not at the program's start: a class with an icon takes Windows a
    // while to make, and most runs never open the History.
    if (m_registered) return;
    m_registered = true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ownedWindowProcedure<Win32HistoryWindow, &Win32HistoryWindow::handle>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kHistoryClass;
    RegisterClassExW(&windowClass);
    WNDCLASSEXW chartClass{};
    chartClass.cbSize = sizeof chartClass;
    chartClass.lpfnWndProc = ownedWindowProcedure<Win32HistoryWindow, &Win32HistoryWindow::handleChart>;
    chartClass.hInstance = GetModuleHandleW(nullptr);
    chartClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    chartClass.lpszClassName = kChartClass;
    RegisterClassExW(&chartClass);
}

void Win32HistoryWindow::made() {
    if (m_window) return;
    registerClasses();
    // Opened at the main window's scaling; a screen of another one tells the window so.
    m_ratio = m_windows.hostPixelRatio();
    const UINT dpi = static_cast<UINT>(std::lround(m_ratio * kOrdinaryDpi));
    m_font = messageFontForDpi(false, dpi);
    m_boldFont = messageFontForDpi(true, dpi);
    const RECT outer = outerRectForDpi(scaled(kHistoryWindowSize.width), scaled(kHistoryWindowSize.height), kStyle, 0, dpi);
    m_window.reset(CreateWindowExW(0, kHistoryClass, m_titleText.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                   outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), this));
    if (!m_window) return;
    const HWND parent = m_window.get();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto child = [&](const wchar_t* kind, const wchar_t* text, DWORD style, int id) {
        HWND made = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
        return made;
    };
    // The list holds no lines of its own: it asks for the rows it draws (WM_DRAWITEM), so that
    // a full history opens without handing it thousands of lines one message each.
    m_list = child(WC_LISTBOXW, m_rollsName.c_str(),
                   WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
                       LBS_NODATA | LBS_OWNERDRAWFIXED,
                   0);
    fitLineHeight();
    // A plain window procedure before the list's own, as for the main window's lists.
    SetWindowLongPtrW(m_list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_listProcedure =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProcedure)));
    // Another program asking for a line (a screen reader) is given room for the whole text only
    // from a list whose style says it has strings; the list itself took its style when it was
    // made, and stays a list without data of its own.
    SetWindowLongPtrW(m_list, GWL_STYLE, GetWindowLongPtrW(m_list, GWL_STYLE) | LBS_HASSTRINGS);
    // Made in the order Tab reaches them: left to right.
    m_ownDice = child(WC_BUTTONW, m_ownDiceText.c_str(), WS_TABSTOP | BS_PUSHBUTTON, kOwnDiceId);
    m_clear = child(WC_BUTTONW, m_clearText.c_str(), WS_TABSTOP | BS_PUSHBUTTON, kClearId);
    for (std::size_t i = 0; i < m_count.size(); ++i)
        m_count[i] = child(WC_BUTTONW, m_countTexts[i].c_str(), BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                           kCountId + static_cast<int>(i));
    // The program's rolls, as the chart has always counted.
    SendMessageW(m_count[0], BM_SETCHECK, BST_CHECKED, 0);
    m_title = child(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, 0);
    SendMessageW(m_title, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont.get()), FALSE);
    m_chart = child(kChartClass, m_countsName.c_str(), 0, 0);
    m_figures = child(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, 0);
    m_verdict = child(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, 0);
    m_placed.fill({-1, -1, -1, -1});
    layOut();
    m_windows.setSideWindowFilter([this](void* message) { return filter(*static_cast<MSG*>(message)); });
    m_place.watch(m_window.get(), static_cast<HWND>(m_windows.nativeMainWindow().handle), [this] { keepAside(); });
}

void Win32HistoryWindow::layOut() {
    RECT client{};
    GetClientRect(m_window.get(), &client);
    const HDC dc = GetDC(m_window.get());
    if (!dc) return;
    const HGDIOBJ old = SelectObject(dc, m_font.get());
    if (m_lineHeight == 0) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        m_lineHeight = static_cast<int>(metrics.tmHeight);
    }
    // A resize, a new chart or the window's showing lays out the same texts again: each is
    // measured once in this font.
    const auto measure = [dc](std::string_view text) {
        const std::wstring wide = toWide(text);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
    };
    const TextMetrics font{m_lineHeight, [this, &measure](std::string_view text) { return knownWidth(m_knownWidths, text, measure); }};
    const std::string ownDice = fromWide(m_ownDiceText);
    const std::string clear = fromWide(m_clearText);
    const std::array<std::string, 3> count = {fromWide(m_countTexts[0]), fromWide(m_countTexts[1]), fromWide(m_countTexts[2])};
    const HistoryLayout layout = layOutHistoryWindow({client.right, client.bottom}, m_ratio,
                                                     {ownDice, clear, {count[0], count[1], count[2]}, m_figureLines, m_verdictText}, font);
    SelectObject(dc, old);
    ReleaseDC(m_window.get(), dc);
    m_least = layout.least;
    // Only the parts whose box changed are moved, all at once: the window lays itself out several
    // times as it opens (made, filled, given its texts, placed), mostly to the same boxes, and
    // every move is a round of messages and a repaint.
    const std::array<std::pair<HWND, Rect>, 10> parts = {{{m_list, layout.list},
                                                          {m_ownDice, layout.ownDice},
                                                          {m_clear, layout.clear},
                                                          {m_count[0], layout.count[0]},
                                                          {m_count[1], layout.count[1]},
                                                          {m_count[2], layout.count[2]},
                                                          {m_title, layout.title},
                                                          {m_chart, layout.chart},
                                                          {m_figures, layout.figures},
                                                          {m_verdict, layout.verdict}}};
    const auto same = [](const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; };
    int moving = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) moving += same(parts[i].second, m_placed[i]) ? 0 : 1;
    if (moving == 0) return;
    HDWP moves = BeginDeferWindowPos(moving);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& [part, box] = parts[i];
        if (same(box, m_placed[i])) continue;
        if (moves) moves = DeferWindowPos(moves, part, nullptr, box.x, box.y, box.width, box.height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (!moves) MoveWindow(part, box.x, box.y, box.width, box.height, TRUE);
        m_placed[i] = box;
    }
    if (moves) EndDeferWindowPos(moves);
}

void Win32HistoryWindow::keepAside() { m_place.keepAside(leastOuter(), scaled(kSideWindowGap)); }

// Sees messages before they are dispatched and returns true for those it has dealt with. Messages
// of windows other than this one and its controls are refused at once, so their keys are left
// alone.
bool Win32HistoryWindow::filter(MSG& message) {
    const HWND window = m_window.get();
    if (!window || (message.hwnd != window && GetAncestor(message.hwnd, GA_ROOT) != window)) return false;
    // Shift and Alt must be up. The Alt test also rules out AltGr, which Windows reports as Ctrl
    // and Alt together.
    if (message.message == WM_KEYDOWN && message.hwnd == m_list && GetKeyState(VK_CONTROL) < 0 &&
        GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0) {
        // Before the list's own keys: the program copies the selected lines as it does them.
        if (message.wParam == 'C' || message.wParam == VK_INSERT) {
            m_windows.queueInput({kKeyHistoryCopy, 0, true, false, false, {}});
            return true;
        }
        if (message.wParam == 'A') {
            // Row -1 means all rows at once in a list that allows several selections.
            SendMessageW(m_list, LB_SETSEL, TRUE, -1);
            return true;
        }
    }
    // Tab between the list and the button, Escape closes the window.
    return IsDialogMessageW(window, &message) != 0;
}

LRESULT Win32HistoryWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_window || m_window.get() != window) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_SIZE: layOut(); return 0;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            const Size least = leastOuter();
            limits->ptMinTrackSize = {least.width, least.height};
            return 0;
        }
        case WM_DPICHANGED:
            if (lParam) adoptDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kClearId && HIWORD(wParam) == BN_CLICKED) {
                m_windows.queueInput({kKeyHistoryClear, 0, true, false, false, {}});
                return 0;
            }
            if (LOWORD(wParam) == kOwnDiceId && HIWORD(wParam) == BN_CLICKED) {
                m_windows.queueInput({kKeyHistoryOwnDice, 0, true, false, false, {}});
                return 0;
            }
            if (LOWORD(wParam) >= kCountId && LOWORD(wParam) < kCountId + kCountKeys.size() && HIWORD(wParam) == BN_CLICKED) {
                // Told once per change: a click on the choice already made, or the arrow keys
                // coming back to it, says nothing new.
                const std::size_t chosen = LOWORD(wParam) - kCountId;
                if (chosen != m_chosen) {
                    m_chosen = chosen;
                    m_windows.queueInput({kCountKeys[chosen], 0, true, false, false, {}});
                }
                return 0;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                ShowWindow(window, SW_HIDE);
                return 0;
            }
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (!item || item->hwndItem != m_list) break;
            drawLine(*item);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            // The texts on the window's own face, not on white.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_CLOSE: ShowWindow(window, SW_HIDE); return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32HistoryWindow::handleChart(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return handleBarChartMessage(window, message, wParam, lParam, m_bars, m_font.get());
}

void Win32HistoryWindow::openHistory() {
    made();
    const HWND window = m_window.get();
    if (!window) return;
    if (!IsWindowVisible(window)) {
        m_place.openBeside(leastOuter(), scaled(kSideWindowGap));
        ShowWindow(window, SW_SHOWNORMAL);
    }
    SetForegroundWindow(window);
    SetFocus(m_list);
    if (SendMessageW(m_list, LB_GETSELCOUNT, 0, 0) == 0 && SendMessageW(m_list, LB_GETCOUNT, 0, 0) > 0)
        SendMessageW(m_list, LB_SETCARETINDEX, 0, FALSE);
}

Size Win32HistoryWindow::leastOuter() const {
    // The least client size the layout asks for, with the frame around it.
    const Size least = m_least.width > 0 ? m_least : Size{scaled(kHistoryWindowLeast.width), scaled(kHistoryWindowLeast.height)};
    const RECT outer = outerRectForDpi(least.width, least.height, kStyle, 0, static_cast<UINT>(std::lround(m_ratio * kOrdinaryDpi)));
    return {outer.right - outer.left, outer.bottom - outer.top};
}

int Win32HistoryWindow::scaled(int pixels) const { return toDevicePixels(pixels, m_ratio); }

void Win32HistoryWindow::adoptDpi(UINT dpi, const RECT& suggested) {
    if (dpi == 0) return;
    m_ratio = static_cast<double>(dpi) / kOrdinaryDpi;
    // The old fonts go only once no control uses them.
    FontHolder font = messageFontForDpi(false, dpi);
    FontHolder boldFont = messageFontForDpi(true, dpi);
    for (HWND part : {m_list, m_clear, m_ownDice, m_count[0], m_count[1], m_count[2], m_chart, m_figures, m_verdict})
        if (part) SendMessageW(part, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    if (m_title) SendMessageW(m_title, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont.get()), FALSE);
    m_font = std::move(font);
    m_boldFont = std::move(boldFont);
    // Every text is measured again in the new font.
    m_knownWidths = {};
    m_lineHeight = 0;
    fitLineHeight();
    // The lines' width is measured again in the new font's pixels.
    m_widest = 0;
    SendMessageW(m_list, LB_SETHORIZONTALEXTENT, 0, 0);
    widenFor(widestCandidates(m_lines));
    SetWindowPos(m_window.get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
    RedrawWindow(m_window.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool Win32HistoryWindow::historyShown() { return m_window && IsWindowVisible(m_window.get()); }

void Win32HistoryWindow::widenFor(std::span<const std::wstring> lines) {
    // A list box scrolls sideways only as far as it is told the widest line reaches.
    const HDC dc = GetDC(m_list);
    if (!dc) return;
    const HGDIOBJ old = SelectObject(dc, m_font.get());
    int widest = m_widest;
    for (const std::wstring& line : lines) {
        SIZE size{};
        GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx) + 8);
    }
    SelectObject(dc, old);
    ReleaseDC(m_list, dc);
    if (widest > m_widest) {
        m_widest = widest;
        SendMessageW(m_list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(m_widest), 0);
    }
}

void Win32HistoryWindow::showHistory(std::span<const std::string> newestFirst) {
    made();
    if (!m_list) return;
    SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_list, LB_RESETCONTENT, 0, 0);
    setShownLines(m_lines, newestFirst);
    m_widest = 0;
    SendMessageW(m_list, LB_SETHORIZONTALEXTENT, 0, 0);
    SendMessageW(m_list, LB_SETCOUNT, shownLineCount(m_lines), 0);
    // Measured among the longest: one by one, ten thousand lines took most of the opening.
    widenFor(widestCandidates(m_lines));
    SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list, nullptr, TRUE);
}

void Win32HistoryWindow::addHistoryLine(std::string_view line) {
    made();
    if (!m_list) return;
    addShownLine(m_lines, line);
    // The list moves its selection and caret down a row, as for a line of its own.
    SendMessageW(m_list, LB_INSERTSTRING, 0, 0);
    const std::wstring wide = toWide(line);
    widenFor(std::span(&wide, 1));
}

LRESULT CALLBACK Win32HistoryWindow::listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32HistoryWindow*>(GetWindowLongPtrW(list, GWLP_USERDATA));
    if (!self || !self->m_listProcedure) return DefWindowProcW(list, message, wParam, lParam);
    // The list keeps no text of its own: whoever asks it for a line's text, a screen reader
    // above all, is told the line it shows.
    if ((message == LB_GETTEXTLEN || message == LB_GETTEXT) && wParam < shownLineCount(self->m_lines)) {
        const std::wstring text = toWide(shownLine(self->m_lines, wParam));
        if (message == LB_GETTEXT) {
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            if (!out) return LB_ERR;
            std::copy(text.begin(), text.end(), out);
            out[text.size()] = L'\0';
        }
        return static_cast<LRESULT>(text.size());
    }
    return CallWindowProcW(self->m_listProcedure, list, message, wParam, lParam);
}

void Win32HistoryWindow::fitLineHeight() {
    // The height the list box gives its own lines in this font: that of its letters.
    const HDC dc = GetDC(m_list);
    if (!dc) return;
    const HGDIOBJ old = SelectObject(dc, m_font.get());
    SIZE size{};
    GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
    SelectObject(dc, old);
    ReleaseDC(m_list, dc);
    if (size.cy > 0) SendMessageW(m_list, LB_SETITEMHEIGHT, 0, MAKELPARAM(size.cy, 0));
}

void Win32HistoryWindow::drawLine(const DRAWITEMSTRUCT& item) {
    // As the list box draws a line of its own: the text a pixel in, on the highlight when
    // selected, and the focus frame around the caret's line.
    RECT box = item.rcItem;
    if (item.itemID != static_cast<UINT>(-1)) {
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        const COLORREF oldBack = SetBkColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const COLORREF oldText = SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const HGDIOBJ oldFont = SelectObject(item.hDC, m_font.get());
        const std::wstring text = toWide(shownLine(m_lines, item.itemID));
        ExtTextOutW(item.hDC, box.left + 1, box.top, ETO_OPAQUE | ETO_CLIPPED, &box, text.c_str(),
                    static_cast<UINT>(text.size()), nullptr);
        SelectObject(item.hDC, oldFont);
        SetTextColor(item.hDC, oldText);
        SetBkColor(item.hDC, oldBack);
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &box);
}

std::vector<std::string> Win32HistoryWindow::selectedHistoryLines() {
    std::vector<std::string> lines;
    if (!m_list) return lines;
    const LRESULT count = SendMessageW(m_list, LB_GETSELCOUNT, 0, 0);
    if (count <= 0) return lines;
    std::vector<int> rows(static_cast<std::size_t>(count));
    const LRESULT got = SendMessageW(m_list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rows.data()));
    rows.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
    std::sort(rows.begin(), rows.end());
    for (const int row : rows) lines.emplace_back(shownLine(m_lines, static_cast<std::size_t>(row)));
    return lines;
}

void Win32HistoryWindow::showFairness(const FairnessChart& chart) {
    made();
    if (!m_window) return;
    SetWindowTextW(m_title, toWide(chart.title).c_str());
    m_bars = fairnessBars(chart);
    const std::wstring said = toWide(barsInWords(m_bars));
    // A screen reader hears the bars as the numbers they stand for.
    SetWindowTextW(m_chart, said.empty() ? m_countsName.c_str() : (m_countsName + L": " + said).c_str());
    std::wstring figures;
    for (const std::string& line : chart.figures) figures += (figures.empty() ? L"" : L"\r\n") + toWide(line);
    SetWindowTextW(m_figures, figures.c_str());
    // The verdict's lines parted as a static control parts them.
    std::wstring verdict;
    for (const wchar_t c : toWide(chart.verdict)) verdict += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    SetWindowTextW(m_verdict, verdict.c_str());
    // More or fewer lines of figures and verdict: the chart takes the height they leave.
    const bool moved = m_figureLines != static_cast<int>(chart.figures.size()) || m_verdictText != chart.verdict;
    m_figureLines = static_cast<int>(chart.figures.size());
    m_verdictText = chart.verdict;
    layOut();
    if (moved) {
        // Texts that moved leave their old lines where the statics, which overlap as they
        // move, do not paint again: the window's face is painted again whole.
        RedrawWindow(m_window.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else {
        InvalidateRect(m_chart, nullptr, FALSE);
    }
}

bool Win32HistoryWindow::confirm(std::string_view title, std::string_view question) {
    return m_windows.askYesNo(historyShown() ? NativeWindow{m_window.get()} : NativeWindow{}, title, question);
}

std::optional<std::string> Win32HistoryWindow::askText(std::string_view title, std::string_view prompt) {
    return m_windows.askText(historyShown() ? NativeWindow{m_window.get()} : NativeWindow{}, title, prompt);
}

void Win32HistoryWindow::setHistoryTexts(const HistoryTexts& texts) {
    const std::array<std::wstring, 8> given = {toWide(texts.title),      toWide(texts.rollsName),    toWide(texts.clear),
                                               toWide(texts.countsName), toWide(texts.ownDice),      toWide(texts.countProgram),
                                               toWide(texts.countOwn),   toWide(texts.countBoth)};
    // Told again at every opening: the same words change nothing, and lay nothing out again.
    if (given == std::array<std::wstring, 8>{m_titleText, m_rollsName, m_clearText, m_countsName, m_ownDiceText, m_countTexts[0],
                                             m_countTexts[1], m_countTexts[2]})
        return;
    m_titleText = given[0];
    m_rollsName = given[1];
    m_clearText = given[2];
    m_countsName = given[3];
    m_ownDiceText = given[4];
    m_countTexts = {given[5], given[6], given[7]};
    // Another language's texts: the widths of the last one's are of no more use.
    m_knownWidths = {};
    if (!m_window) return;
    SetWindowTextW(m_ownDice, m_ownDiceText.c_str());
    for (std::size_t i = 0; i < m_count.size(); ++i) SetWindowTextW(m_count[i], m_countTexts[i].c_str());
    SetWindowTextW(m_window.get(), m_titleText.c_str());
    SetWindowTextW(m_list, m_rollsName.c_str());
    SetWindowTextW(m_clear, m_clearText.c_str());
    // The chart's name carries the counts; the next chart shown names it anew.
    layOut();
}

}  // namespace plomvex
