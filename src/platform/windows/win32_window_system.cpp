#include "platform/windows/win32_window_system.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/placement.h"
#include "platform/windows/win32_dpi.h"

namespace plomvex {

namespace {

constexpr wchar_t kWindowClass[] = L"PlomvexWindow";
constexpr UINT_PTR kTimerId = 1;
// Posted by postEnding().
constexpr UINT kEndingMessage = WM_APP + 1;

// What the window callback hears of a message to the main window. Windows sends WM_SETCURSOR
// whenever the pointer moves over the window, the strip and the frame included.
WindowMessage windowMessageOf(UINT message) {
    switch (message) {
        case WM_SETCURSOR: return WindowMessage::PointerMoved;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK: return WindowMessage::Button;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR: return WindowMessage::Key;
        case WM_CLOSE: return WindowMessage::CloseRequest;
        case WM_TIMER: return WindowMessage::WakeTick;
        default: return WindowMessage::Other;
    }
}

int modifierBits() {
    return (GetKeyState(VK_CONTROL) < 0 ? kModCtrl : 0) | (GetKeyState(VK_SHIFT) < 0 ? kModShift : 0) |
           (GetKeyState(VK_MENU) < 0 ? kModAlt : 0);
}

// The program's name for a key, 0 for keys it never answers to.
int keyCode(WPARAM key, bool pressed, int modifiers) {
    if (key == VK_RETURN) return kKeyEnter;
    if (key == VK_APPS) return kKeyMenu;
    if (key == VK_ESCAPE) return kKeyEscape;
    if (key == VK_UP) return kKeyUp;
    if (key == VK_DOWN) return kKeyDown;
    if (key == VK_OEM_PLUS || key == VK_ADD) return kKeyPlus;
    if (key == VK_OEM_MINUS || key == VK_SUBTRACT) return kKeyMinus;
    if (pressed && key == 'C' && modifiers == kModCtrl) return kKeyCopy;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<int>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<int>('0' + (key - VK_NUMPAD0));
    return 0;
}

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM screens) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<Rect>*>(screens)->push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    return TRUE;
}

Point visiblePosition(Point stored, Size outer) {
    std::vector<Rect> screens;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&screens));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return placeOnScreens(stored, outer, screens, {work.left, work.top, work.right - work.left, work.bottom - work.top});
}

constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

RECT outerRect(int clientWidth, int clientHeight, UINT dpi) {
    return outerRectForDpi(clientWidth, clientHeight, kWindowStyle, 0, dpi);
}

constexpr int kTotalHeight = ListsRow::kHeight;

// The entry's Save button, as its WM_COMMAND names it.
constexpr WORD kEntrySaveId = 301;

// The items an open list shows at a time; the height given to a drop-down list is that of the
// list it opens, room for them.
constexpr int kOpenListItems = 10;
int openListHeight(int height) { return height + kOpenListItems * (height - 4) + 4; }

}  // namespace

Win32WindowSystem::Win32WindowSystem(HINSTANCE instance) : m_instance(instance) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ownedWindowProcedure<Win32WindowSystem, &Win32WindowSystem::handle>;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    m_font = messageFont(false);
    m_boldFont = messageFont(true);
}

Win32WindowSystem::~Win32WindowSystem() {
    m_callback = nullptr;
    m_postTarget = nullptr;
    holdPointer(std::nullopt);
    if (m_timer) KillTimer(m_window.get(), m_timer);
    // The children go before their parent.
    m_tooltip.reset();
    m_entryLabel.reset();
    m_entry.reset();
    m_entryButton.reset();
    m_entryMessage.reset();
    m_total.reset();
    m_kindList.reset();
    m_countList.reset();
    m_window.reset();
    UnregisterClassW(kWindowClass, m_instance);
}

bool Win32WindowSystem::noteInput(const MSG& message) {
    const HWND main = m_window.get();
    if (!main || (message.hwnd != main && GetAncestor(message.hwnd, GA_ROOT) != main)) return true;
    // Asked only of input: each question to a list is a message through it, and the timer's
    // message that wakes every pass has no need of the answer.
    const auto popupOpen = [this] { return listOpen() || m_menuOpen; };
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            const bool pressed = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
            const int modifiers = modifierBits();
            const bool inEntry = m_entry && message.hwnd == m_entry.get();
            // Escape and the arrows are the lists' and the menus' own, and the entry's keys only in it.
            int code = keyCode(message.wParam, pressed, modifiers);
            if (!inEntry && (code == kKeyEscape || code == kKeyUp || code == kKeyDown)) code = 0;
            const bool repeat = pressed && (message.lParam & (1 << 30)) != 0;
            if (code != 0)
                m_keys.push_back({code, code == kKeyCopy ? 0 : modifiers, pressed, repeat, popupOpen(), {}, inEntry});
            if (inEntry) return !(m_keptFromEntry && m_keptFromEntry(code, modifiers));
            return !(m_keptFromLists && m_keptFromLists(code, modifiers));
        }
        case WM_RBUTTONDOWN: {
            POINT p{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
            MapWindowPoints(message.hwnd, main, &p, 1);
            m_keys.push_back({kKeyRightButton, modifierBits(), true, false, popupOpen(), {toLogical(p.x), toLogical(p.y)}});
            break;
        }
        default: break;
    }
    if (m_buttonListener) {
        switch (message.message) {
            case WM_LBUTTONDOWN: m_buttonListener(1, true); break;
            case WM_LBUTTONUP: m_buttonListener(1, false); break;
            case WM_RBUTTONDOWN: m_buttonListener(2, true); break;
            case WM_RBUTTONUP: m_buttonListener(2, false); break;
            case WM_MBUTTONDOWN: m_buttonListener(3, true); break;
            case WM_MBUTTONUP: m_buttonListener(3, false); break;
            default: break;
        }
    }
    return true;
}

void Win32WindowSystem::relayToTooltip(MSG& message) {
    // The tooltips learn of the pointer over the lists here rather than by hooking the lists:
    // under a hook every message to a list, the loop's own question for its selection on each
    // pass included, goes through the hook, which looks up its data in Windows every time.
    if (message.hwnd != m_kindList.get() && message.hwnd != m_countList.get()) return;
    switch (message.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            if (!m_tooltip) makeTooltip();
            if (m_tooltip) SendMessageW(m_tooltip.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
            break;
        default: break;
    }
}

void Win32WindowSystem::makeTooltip() {
    // Made when the pointer first comes over a list rather than with the window: making it
    // takes longer under Wine than anything else the window's first frame waits for.
    m_tooltip.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window.get(), nullptr, m_instance,
                                    nullptr));
    if (!m_tooltip) return;
    for (const ListId id : {ListId::Kind, ListId::Count}) {
        HWND box = list(id);
        if (!box) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The list's mouse messages reach the tooltip through relayToTooltip().
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = m_window.get();
        tool.uId = reinterpret_cast<UINT_PTR>(box);
        tool.lpszText = tipText(id).data();
        SendMessageW(m_tooltip.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

bool Win32WindowSystem::dispatchPending() {
    bool dispatched = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        dispatched = true;
        if (message.message == WM_QUIT) {
            queueEvent(WindowEvent::CloseRequest);
            break;
        }
        if (message.message == kEndingMessage && message.hwnd == nullptr) {
            queueEnding();
            continue;
        }
        if (m_sideFilter && m_sideFilter(&message)) continue;
        if (!noteInput(message)) continue;
        relayToTooltip(message);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return dispatched;
}

WindowEvent Win32WindowSystem::waitEvent() {
    showOnce();
    // Program events stay queued for the poll, which the loop compares with the close request.
    if (!m_queue.empty()) return WindowEvent::None;
    if (m_exposed) {
        m_exposed = false;
        return WindowEvent::MessagesDispatched;
    }
    // One question to Windows where a look followed by a wait would be two: with
    // MWMO_INPUTAVAILABLE the wait returns at once for messages already queued, seen or not.
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    dispatchPending();
    return WindowEvent::MessagesDispatched;
}

WindowEvent Win32WindowSystem::pollEvent() {
    showOnce();
    if (!m_queue.empty()) {
        const WindowEvent event = m_queue.front();
        m_queue.pop_front();
        return event;
    }
    return dispatchPending() ? WindowEvent::MessagesDispatched : WindowEvent::None;
}

void Win32WindowSystem::startWakeTimer(int periodMs) {
    // Started again on the running timer, it begins its period anew: it need never be stopped.
    m_timer = SetTimer(m_window.get(), kTimerId, static_cast<UINT>(periodMs), nullptr);
}

void Win32WindowSystem::setWindowCallback(WindowCallback callback) { m_callback = std::move(callback); }

void Win32WindowSystem::setDisplayLostCallback(std::function<void()> callback) { m_displayLost = std::move(callback); }

void Win32WindowSystem::queueEnding() {
    m_loops.endAll();
    queueEvent(WindowEvent::CloseRequest);
}

void Win32WindowSystem::postEnding() {
    // Through the window, the loop of any open menu or box dispatches it too; before there is
    // one, the main loop finds it in the thread's queue.
    const HWND target = m_postTarget.load();
    if (!target || !PostMessageW(target, kEndingMessage, 0, 0)) PostThreadMessageW(m_thread, kEndingMessage, 0, 0);
}

int Win32WindowSystem::toDevice(int logical) const { return toDevicePixels(logical, m_ratio); }

int Win32WindowSystem::toLogical(int device) const { return toLogicalPixels(device, m_ratio); }

void Win32WindowSystem::openWindow(int x, int y, int clientWidth, int clientHeight, std::string_view title) {
    // Opened at the DPI of the system's screen; a window that lands on a screen of another DPI
    // is told so and laid out again.
    m_dpi = windowDpi(nullptr);
    m_ratio = static_cast<double>(m_dpi) / kOrdinaryDpi;
    m_listAround.reset();
    m_font = messageFontForDpi(false, m_dpi);
    m_boldFont = messageFontForDpi(true, m_dpi);
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    const RECT outer = outerRect(toDevice(clientWidth), toDevice(clientHeight), m_dpi);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const Point at = visiblePosition({toDevice(x), toDevice(y)}, {width, height});
    m_place = {{x, y}, {toLogical(at.x), toLogical(at.y)}};
    m_window.reset(CreateWindowExW(0, kWindowClass, toWide(title).c_str(), kWindowStyle, at.x, at.y, width, height,
                                   nullptr, nullptr, m_instance, this));
    if (!m_window) return;
    m_postTarget = m_window.get();
    m_shown = false;
}

void Win32WindowSystem::showOnce() {
    // Shown when the loop first waits, with the lists and the strip in it: the player never sees
    // the window filled in part by part, and what its coming into view sends wakes the next
    // pass, the one that shows the dice, before the wake timer would.
    if (m_shown || !m_window) return;
    m_shown = true;
    // A window coming into view wakes the wait once, so that the strip shows on it at once.
    m_exposed = true;
    ShowWindow(m_window.get(), SW_SHOWNORMAL);
    SetForegroundWindow(m_window.get());
    UpdateWindow(m_window.get());
}

Point Win32WindowSystem::windowPosition() {
    RECT r{};
    if (!m_window || !GetWindowRect(m_window.get(), &r)) return {};
    return placeToKeep(m_place, Point{toLogical(r.left), toLogical(r.top)});
}

void Win32WindowSystem::resizeWindow(int x, int y, int clientWidth, int clientHeight) {
    if (!m_window) return;
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    const RECT outer = outerRect(toDevice(clientWidth), toDevice(clientHeight), m_dpi);
    // Wider or narrower, the title bar must still be there to grab; the place asked for is kept
    // as it is until the player moves the window.
    const Point at = visiblePosition({toDevice(x), toDevice(y)}, {outer.right - outer.left, outer.bottom - outer.top});
    m_place = {{x, y}, {toLogical(at.x), toLogical(at.y)}};
    SetWindowPos(m_window.get(), nullptr, at.x, at.y, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    fitClientArea(outer);
}

void Win32WindowSystem::fitClientArea(const RECT& outer) {
    // A frame that keeps the old screen's size after a change of DPI (Wine's, drawn by the X
    // window manager) leaves the client area off by its difference: the window is grown or shrunk
    // by that.
    RECT client{};
    GetClientRect(m_window.get(), &client);
    const int dx = toDevice(m_clientWidth) - (client.right - client.left);
    const int dy = toDevice(m_clientHeight) - (client.bottom - client.top);
    if (dx != 0 || dy != 0)
        SetWindowPos(m_window.get(), nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ClientRoom Win32WindowSystem::clientRoom(Point frameAt) {
    // Before the window opens, at the DPI it will open at.
    const UINT dpi = m_window ? m_dpi : windowDpi(nullptr);
    const double ratio = static_cast<double>(dpi) / kOrdinaryDpi;
    const POINT at{toDevicePixels(frameAt.x, ratio), toDevicePixels(frameAt.y, ratio)};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info)) return {};
    const RECT& work = info.rcWork;
    const RECT frame = outerRect(0, 0, dpi);
    const int frameWidth = toLogicalPixels(frame.right - frame.left, ratio);
    const int frameHeight = toLogicalPixels(frame.bottom - frame.top, ratio);
    return {toLogicalPixels(work.right - work.left, ratio) - frameWidth, toLogicalPixels(work.bottom - work.top, ratio) - frameHeight,
            toLogicalPixels(work.left, ratio), toLogicalPixels(work.top, ratio), frameWidth, frameHeight};
}

void Win32WindowSystem::placeLists(int top, const ListsRow& row) {
    m_listsTop = top;
    const int openHeight = openListHeight(ListsRow::kHeight);
    m_kindBox = RECT{row.kind.left, top, row.kind.right(), top + openHeight};
    m_countBox = RECT{row.count.left, top, row.count.right(), top + openHeight};
    m_totalPart = row.total;
    layOutParts();
}

void Win32WindowSystem::layOutParts() {
    const auto place = [this](HWND part, const RECT& box) {
        if (part)
            SetWindowPos(part, nullptr, toDevice(box.left), toDevice(box.top), toDevice(box.right - box.left),
                         toDevice(box.bottom - box.top), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(m_kindList.get(), m_kindBox);
    place(m_countList.get(), m_countBox);
    place(m_total.get(), RECT{m_totalPart.left, m_listsTop, m_totalPart.right(), m_listsTop + kTotalHeight});
    const auto rect = [](const EntryRow::Box& b) { return RECT{b.left, b.top, b.left + b.width, b.top + b.height}; };
    place(m_entryLabel.get(), rect(m_entryBoxes.field));
    place(m_entry.get(), rect(m_entryBoxes.field));
    place(m_entryButton.get(), rect(m_entryBoxes.button));
    place(m_entryMessage.get(), rect(m_entryBoxes.message));
}

void Win32WindowSystem::adoptDpi(UINT dpi, const RECT& suggested) {
    if (!m_window || dpi == 0) return;
    m_dpi = dpi;
    m_ratio = static_cast<double>(dpi) / kOrdinaryDpi;
    m_listAround.reset();
    // The old fonts go only once no control uses them.
    FontHolder font = messageFontForDpi(false, dpi);
    FontHolder boldFont = messageFontForDpi(true, dpi);
    for (HWND box : {m_kindList.get(), m_countList.get(), m_entry.get(), m_entryButton.get(), m_entryMessage.get()})
        if (box) SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    if (m_total) SendMessageW(m_total.get(), WM_SETFONT, reinterpret_cast<WPARAM>(boldFont.get()), FALSE);
    m_font = std::move(font);
    m_boldFont = std::move(boldFont);
    layOutParts();
    // Where Windows suggests, at the size the window's contents take at the new DPI: the
    // suggestion only scales the old size, which rounding can leave a pixel short.
    const RECT outer = outerRect(toDevice(m_clientWidth), toDevice(m_clientHeight), dpi);
    SetWindowPos(m_window.get(), nullptr, suggested.left, suggested.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
    fitClientArea(outer);
    if (m_dpiListener) m_dpiListener();
    RedrawWindow(m_window.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32WindowSystem::createList(ListId id, int x, int y, int width, int height) {
    if (!m_window) return;
    const int openHeight = openListHeight(height);
    (id == ListId::Kind ? m_kindBox : m_countBox) = RECT{x, y, x + width, y + openHeight};
    // The total stands in the lists' row: under a strip opened larger than Normal too.
    m_listsTop = y;
    HWND box = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                               toDevice(x), toDevice(y), toDevice(width), toDevice(openHeight), m_window.get(), nullptr,
                               m_instance, nullptr);
    if (!box) return;
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    // Ten items at a time, and a scroll bar past them (the kinds from files after the ten): a
    // themed list would otherwise drop down to thirty, whatever height it was given.
    SendMessageW(box, CB_SETMINVISIBLE, kOpenListItems, 0);
    (id == ListId::Kind ? m_kindList : m_countList).reset(box);
    ListRecord& r = record(id);
    watch(box, r.box, r);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    if (GetComboBoxInfo(box, &parts) && parts.hwndList) watch(parts.hwndList, r.drop, r);
}

void Win32WindowSystem::watch(HWND window, ListWatch& watch, ListRecord& record) {
    // A window procedure put before the list's own rather than a comctl32 subclass, which looks
    // its data up in Windows for every message.
    watch.record = &record;
    watch.asking = &m_askingList;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&watch));
    watch.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watchedListProcedure)));
    record.touched = true;
}

LRESULT CALLBACK Win32WindowSystem::watchedListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* watch = reinterpret_cast<ListWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!watch || !watch->original) return DefWindowProcW(window, message, wParam, lParam);
    // Whatever reaches the list, from the player, the program, a screen reader or another
    // program, may change its choice; only the loop's own questions do not.
    if (!*watch->asking) watch->record->touched = true;
    return CallWindowProcW(watch->original, window, message, wParam, lParam);
}

void Win32WindowSystem::appendItem(ListId id, std::string_view text) {
    if (HWND box = list(id)) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(text).c_str()));
}

void Win32WindowSystem::setItemText(ListId id, int position, std::string_view text) {
    HWND box = list(id);
    if (!box || position < 0 || position >= SendMessageW(box, CB_GETCOUNT, 0, 0)) return;
    // A combo box has no way to rename an item: it is replaced, and the selection put back.
    const LRESULT chosen = SendMessageW(box, CB_GETCURSEL, 0, 0);
    SendMessageW(box, CB_DELETESTRING, static_cast<WPARAM>(position), 0);
    SendMessageW(box, CB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(toWide(text).c_str()));
    if (chosen != CB_ERR) SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

int Win32WindowSystem::listAround(double ratio) const {
    // What a list takes beside its text: its frame and arrow, as the system lays them out in this
    // theme at this DPI, measured on the kind list or, before there is one, on a hidden list made
    // for the question; and a margin each side of the text within its field.
    HWND box = m_kindList.get();
    // Declared in this order, the list goes before the window it stands in.
    WindowHolder parent;
    WindowHolder trial;
    if (!box) {
        parent.reset(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, m_instance, nullptr));
        trial.reset(CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0,
                                    toDevicePixels(ListsRow::kKind.width, ratio), toDevicePixels(100, ratio), parent.get(),
                                    nullptr, m_instance, nullptr));
        box = trial.get();
        if (box) SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    }
    const int margins = 2 * toDevicePixels(2, ratio);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    RECT whole{};
    if (box && GetComboBoxInfo(box, &parts) && GetWindowRect(box, &whole) && parts.rcItem.right > parts.rcItem.left)
        return (whole.right - whole.left) - (parts.rcItem.right - parts.rcItem.left) + margins;
    return 2 * toDevicePixels(3, ratio) + GetSystemMetrics(SM_CXVSCROLL) + margins;
}

int Win32WindowSystem::fittingListWidth(std::string_view text) {
    const double ratio = m_window ? m_ratio : static_cast<double>(windowDpi(nullptr)) / kOrdinaryDpi;
    SIZE size{};
    if (const HDC dc = GetDC(nullptr)) {
        const HGDIOBJ before = SelectObject(dc, m_font.get());
        const std::wstring wide = toWide(text);
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        SelectObject(dc, before);
        ReleaseDC(nullptr, dc);
    }
    if (!m_listAround) m_listAround = listAround(ratio);
    const int around = *m_listAround;
    return static_cast<int>(std::ceil((size.cx + around) / ratio));
}

void Win32WindowSystem::setTooltip(ListId id, std::string_view text) {
    HWND box = list(id);
    if (!box) return;
    std::wstring& tip = tipText(id);
    tip = toWide(text);
    if (!m_tooltip) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_window.get();
    tool.uId = reinterpret_cast<UINT_PTR>(box);
    tool.lpszText = tip.data();
    SendMessageW(m_tooltip.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32WindowSystem::setSelected(ListId id, int position) {
    HWND box = list(id);
    if (!box) return;
    const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    SendMessageW(box, CB_SETCURSEL, position >= 0 && position < count ? static_cast<WPARAM>(position) : WPARAM(-1), 0);
}

int Win32WindowSystem::selected(ListId id) {
    HWND box = list(id);
    if (!box) return -1;
    // The loop asks on every pass; under Wine each question is two window procedures called
    // through Windows, as much as the rest of an idle pass.
    ListRecord& r = record(id);
    if (r.touched) {
        m_askingList = true;
        // In an open list the selection follows the pointer, the wheel and the keys: it is the
        // player's choice only once the list closes on it, as a click or Return closes it.
        // Asked again until then.
        const bool open = SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if (!open) r.chosen = static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0));
        m_askingList = false;
        r.touched = open;
    }
    return r.chosen;
}

bool Win32WindowSystem::listOpen() const {
    for (HWND box : {m_kindList.get(), m_countList.get()})
        if (box && SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0)) return true;
    return false;
}

Point Win32WindowSystem::cursorPosition() {
    POINT p{};
    GetCursorPos(&p);
    return {toLogical(p.x), toLogical(p.y)};
}

Point Win32WindowSystem::screenToClient(Point screen) {
    POINT p{toDevice(screen.x), toDevice(screen.y)};
    if (m_window) ScreenToClient(m_window.get(), &p);
    return {toLogical(p.x), toLogical(p.y)};
}

bool Win32WindowSystem::askYesNo(NativeWindow over, std::string_view title, std::string_view question) {
    // Task-modal: the main loop waits for the answer, so no window of the program takes input
    // meanwhile. No is the default, and an ending closes the question as No.
    const HWND owner = over ? static_cast<HWND>(over.handle) : m_window.get();
    const std::optional<int> answer = m_loops.runMessageBox(owner, toWide(question), toWide(title),
                                                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TASKMODAL);
    return answer && *answer == IDYES;
}

namespace {

// The text box's parts, by their dialog ids.
constexpr int kAskPromptId = 201;
constexpr int kAskTextId = 202;

struct AskedText {
    std::wstring title;
    std::wstring prompt;
    std::wstring ok;
    std::wstring cancel;
    std::wstring answer;
};

// A dialog template as DialogBoxIndirect reads it: words, double words aligned to four bytes.
class DialogTemplate {
public:
    void word(WORD value) { m_words.push_back(value); }
    void doubleWord(DWORD value) {
        word(LOWORD(value));
        word(HIWORD(value));
    }
    void text(const wchar_t* value) {
        for (; *value; ++value) word(static_cast<WORD>(*value));
        word(0);
    }
    void align() {
        if (m_words.size() % 2) word(0);
    }
    // One control of a system class (0x80 button, 0x81 edit, 0x82 static), in dialog units.
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD systemClass) {
        align();
        doubleWord(style | WS_CHILD | WS_VISIBLE);
        doubleWord(0);
        for (const short n : {x, y, cx, cy}) word(static_cast<WORD>(n));
        word(id);
        word(0xFFFF);
        word(systemClass);
        text(L"");
        word(0);
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    std::vector<WORD> m_words;
};

INT_PTR CALLBACK askTextProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            const auto* asked = reinterpret_cast<const AskedText*>(lParam);
            SetWindowTextW(dialog, asked->title.c_str());
            SetDlgItemTextW(dialog, kAskPromptId, asked->prompt.c_str());
            SetDlgItemTextW(dialog, IDOK, asked->ok.c_str());
            SetDlgItemTextW(dialog, IDCANCEL, asked->cancel.c_str());
            SetFocus(GetDlgItem(dialog, kAskTextId));
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                auto* asked = reinterpret_cast<AskedText*>(GetWindowLongPtrW(dialog, DWLP_USER));
                const HWND edit = GetDlgItem(dialog, kAskTextId);
                std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
                typed.resize(static_cast<std::size_t>(GetWindowTextW(edit, typed.data(), static_cast<int>(typed.size()))));
                asked->answer = std::move(typed);
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            break;
        default: break;
    }
    return FALSE;
}

}  // namespace

void Win32WindowSystem::setDialogWords(const DialogWords& words) {
    m_okWord = words.ok.empty() ? L"OK" : toWide(words.ok);
    m_cancelWord = words.cancel.empty() ? L"Cancel" : toWide(words.cancel);
}

std::optional<std::string> Win32WindowSystem::askText(NativeWindow over, std::string_view title, std::string_view prompt) {
    const HWND owner = over ? static_cast<HWND>(over.handle) : m_window.get();
    DialogTemplate dialog;
    dialog.doubleWord(DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dialog.doubleWord(0);
    dialog.word(4);
    for (const short n : {0, 0, 260, 180}) dialog.word(static_cast<WORD>(n));
    dialog.word(0);  // no menu
    dialog.word(0);  // the system's dialog class
    dialog.text(L"");
    dialog.word(8);
    dialog.text(L"MS Shell Dlg");
    dialog.item(SS_LEFT | SS_NOPREFIX, 7, 7, 246, 34, kAskPromptId, 0x82);
    // A column pasted from a spreadsheet stays a column: no wrapping, scroll bars both ways.
    dialog.item(WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                    ES_WANTRETURN,
                7, 44, 246, 110, kAskTextId, 0x81);
    dialog.item(WS_TABSTOP | BS_DEFPUSHBUTTON, 149, 159, 50, 14, IDOK, 0x80);
    dialog.item(WS_TABSTOP | BS_PUSHBUTTON, 203, 159, 50, 14, IDCANCEL, 0x80);
    AskedText asked{toWide(title), toWide(prompt), m_okWord, m_cancelWord, {}};
    const std::optional<INT_PTR> answer =
        m_loops.runDialog(owner, dialog.get(), askTextProcedure, reinterpret_cast<LPARAM>(&asked));
    if (!answer || *answer != IDOK) return std::nullopt;
    // The edit control parts lines with CR LF; the program's texts with line feeds.
    std::wstring lines;
    for (const wchar_t c : asked.answer)
        if (c != L'\r') lines += c;
    return fromWide(lines);
}

std::optional<std::string> Win32WindowSystem::askLine(std::string_view title, std::string_view prompt) {
    DialogTemplate dialog;
    dialog.doubleWord(DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dialog.doubleWord(0);
    dialog.word(4);
    for (const short n : {0, 0, 220, 74}) dialog.word(static_cast<WORD>(n));
    dialog.word(0);  // no menu
    dialog.word(0);  // the system's dialog class
    dialog.text(L"");
    dialog.word(8);
    dialog.text(L"MS Shell Dlg");
    dialog.item(SS_LEFT | SS_NOPREFIX, 7, 7, 206, 20, kAskPromptId, 0x82);
    dialog.item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 30, 206, 14, kAskTextId, 0x81);
    dialog.item(WS_TABSTOP | BS_DEFPUSHBUTTON, 109, 53, 50, 14, IDOK, 0x80);
    dialog.item(WS_TABSTOP | BS_PUSHBUTTON, 163, 53, 50, 14, IDCANCEL, 0x80);
    AskedText asked{toWide(title), toWide(prompt), m_okWord, m_cancelWord, {}};
    const std::optional<INT_PTR> answer =
        m_loops.runDialog(m_window.get(), dialog.get(), askTextProcedure, reinterpret_cast<LPARAM>(&asked));
    // The entry asked: its keys go back to its field, Escape and Return with them, instead of
    // to the main window that Windows activates as the box closes.
    if (m_entry && IsWindowVisible(m_entry.get())) SetFocus(m_entry.get());
    if (!answer || *answer != IDOK) return std::nullopt;
    return fromWide(asked.answer);
}

void Win32WindowSystem::showEntry(const EntryRow::Boxes& boxes, const EntryTexts& texts, bool takeKeyboard) {
    if (!m_window) return;
    const auto child = [this](const wchar_t* kind, DWORD style, DWORD extended, HMENU id) {
        return CreateWindowExW(extended, kind, L"", WS_CHILD | style, 0, 0, 0, 0, m_window.get(), id, m_instance, nullptr);
    };
    if (!m_entry) {
        // In this order: the label just before the field.
        m_entryLabel.reset(child(L"STATIC", SS_LEFT | SS_NOPREFIX, 0, nullptr));
        m_entry.reset(child(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, nullptr));
        m_entryButton.reset(child(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, reinterpret_cast<HMENU>(kEntrySaveId)));
        m_entryMessage.reset(child(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, 0, nullptr));
        if (!m_entry) return;
        for (HWND part : {m_entry.get(), m_entryButton.get(), m_entryMessage.get()})
            if (part) SendMessageW(part, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    }
    m_entryBoxes = boxes;
    layOutParts();
    if (m_entryLabel) SetWindowTextW(m_entryLabel.get(), toWide(texts.fieldName).c_str());
    SendMessageW(m_entry.get(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(toWide(texts.fieldName).c_str()));
    if (m_entryButton) SetWindowTextW(m_entryButton.get(), toWide(texts.button).c_str());
    ShowWindow(m_entry.get(), SW_SHOWNA);
    if (m_entryButton) ShowWindow(m_entryButton.get(), SW_SHOWNA);
    if (m_entryMessage && GetWindowTextLengthW(m_entryMessage.get()) > 0) ShowWindow(m_entryMessage.get(), SW_SHOWNA);
    m_entryShown = true;
    if (takeKeyboard && GetFocus() != m_entry.get()) {
        m_focusBeforeEntry = GetFocus();
        SetFocus(m_entry.get());
    }
}

void Win32WindowSystem::hideEntry() {
    if (!m_entry) return;
    m_entryShown = false;
    for (HWND part : {m_entry.get(), m_entryButton.get(), m_entryMessage.get()})
        if (part) ShowWindow(part, SW_HIDE);
    const HWND back = m_focusBeforeEntry && IsWindow(m_focusBeforeEntry) ? m_focusBeforeEntry : m_window.get();
    SetFocus(back);
}

std::string Win32WindowSystem::entryText() {
    if (!m_entry) return {};
    std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(m_entry.get())) + 1, L'\0');
    typed.resize(static_cast<std::size_t>(GetWindowTextW(m_entry.get(), typed.data(), static_cast<int>(typed.size()))));
    return fromWide(typed);
}

void Win32WindowSystem::setEntryText(std::string_view utf8) {
    if (!m_entry) return;
    SetWindowTextW(m_entry.get(), toWide(utf8).c_str());
    const LRESULT end = GetWindowTextLengthW(m_entry.get());
    SendMessageW(m_entry.get(), EM_SETSEL, static_cast<WPARAM>(end), end);
}

void Win32WindowSystem::selectEntryText(int first, int count) {
    if (!m_entry) return;
    // The columns count characters; the field counts UTF-16 units.
    const std::wstring text = toWide(entryText());
    const auto unitAt = [&text](int characters) {
        std::size_t unit = 0;
        for (int c = 0; c < characters && unit < text.size(); ++c) unit += (text[unit] >= 0xD800 && text[unit] < 0xDC00) ? 2 : 1;
        return static_cast<WPARAM>(std::min(unit, text.size()));
    };
    SendMessageW(m_entry.get(), EM_SETSEL, unitAt(first), static_cast<LPARAM>(unitAt(first + count)));
}

void Win32WindowSystem::showEntryMessage(std::string_view text) {
    if (!m_entryMessage) return;
    SetWindowTextW(m_entryMessage.get(), toWide(text).c_str());
    ShowWindow(m_entryMessage.get(), !text.empty() && m_entryShown ? SW_SHOWNA : SW_HIDE);
}

bool Win32WindowSystem::showMessageBox(std::string_view title, std::string_view text) {
    showOnce();
    return m_loops.runMessageBox(m_window.get(), toWide(text), toWide(title), MB_OK | MB_TASKMODAL).has_value();
}

std::vector<KeyEvent> Win32WindowSystem::takeKeyEvents() {
    std::vector<KeyEvent> keys;
    keys.swap(m_keys);
    return keys;
}

void Win32WindowSystem::copyText(std::string_view utf8) {
    // Lines on Windows' clipboard end in CR LF, or pasted into many programs they run together.
    std::wstring wide;
    for (const wchar_t c : toWide(utf8)) {
        if (c == L'\n') wide += L'\r';
        wide += c;
    }
    if (!OpenClipboard(m_window.get())) return;
    EmptyClipboard();
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, wide.c_str(), bytes);
            GlobalUnlock(memory);
        }
        // The clipboard owns the memory once it takes it.
        if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

void Win32WindowSystem::showTotal(std::string_view text) {
    if (!m_window || text == m_totalText) return;
    m_totalText.assign(text);
    if (!m_total) {
        // Under the strip at whatever size the dice have now.
        m_total.reset(CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX,
                                      toDevice(m_totalPart.left), toDevice(m_listsTop), toDevice(m_totalPart.width),
                                      toDevice(kTotalHeight), m_window.get(), nullptr, m_instance, nullptr));
        if (!m_total) return;
        SendMessageW(m_total.get(), WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont.get()), FALSE);
    }
    SetWindowTextW(m_total.get(), toWide(text).c_str());
    ShowWindow(m_total.get(), text.empty() ? SW_HIDE : SW_SHOWNA);
}

namespace {

// The entries into a menu, their submenus inside it; the entries that can be chosen take the
// ids from nextId on, in the order the program counts them.
bool addMenuItems(HMENU menu, std::span<const MenuItem> items, UINT& nextId) {
    for (const MenuItem& item : items) {
        if (item.separatorBefore && GetMenuItemCount(menu) > 0) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        std::wstring text = toWide(item.text);
        if (!item.children.empty()) {
            MenuHolder sub(CreatePopupMenu());
            if (!sub || !addMenuItems(sub.get(), item.children, nextId)) return false;
            // Once appended the submenu is destroyed with the menu it opens from.
            if (!AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.get()), text.c_str())) return false;
            sub.release();
            continue;
        }
        // After a tab the menu shows the key in its shortcut column; the key stays the program's.
        if (!item.shortcut.empty()) text += L'\t' + toWide(item.shortcut);
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
        info.fType = MFT_STRING | (item.checkable && item.radioGroup > 0 ? MFT_RADIOCHECK : 0);
        info.fState = item.checkable && item.checked ? MFS_CHECKED : MFS_UNCHECKED;
        info.wID = nextId++;
        info.dwTypeData = text.data();
        if (!InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info)) return false;
    }
    return true;
}

}  // namespace

int Win32WindowSystem::showMenu(std::span<const MenuItem> items, Point at) {
    if (!m_window) return -1;
    showOnce();
    const MenuHolder menu(CreatePopupMenu());
    UINT id = 1;
    if (!menu || !addMenuItems(menu.get(), items, id)) return -1;
    POINT p{toDevice(at.x), toDevice(at.y)};
    ClientToScreen(m_window.get(), &p);
    m_menuOpen = true;
    const std::optional<int> chosen = m_loops.runMenu(menu.get(), TPM_NONOTIFY | TPM_RIGHTBUTTON, p, m_window.get());
    m_menuOpen = false;
    return chosen && *chosen > 0 ? *chosen - 1 : -1;
}

void Win32WindowSystem::holdPointer(std::optional<ScreenBox> box) {
    const bool wasHeld = m_pointerHold.has_value();
    std::optional<RECT> area;
    if (box) area = RECT{box->left, box->top, box->right, box->bottom};
    m_pointerHold = area;
    ClipCursor(area ? &*area : nullptr);
    if (area) {
        SetCursor(nullptr);
    } else if (wasHeld) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
}

LRESULT Win32WindowSystem::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // While CreateWindowExW has not returned yet the window is Windows' own.
    if (!m_window || m_window.get() != window) return DefWindowProcW(window, message, wParam, lParam);
    if (m_callback) m_callback(windowMessageOf(message));
    switch (message) {
        case WM_CLOSE: queueEvent(WindowEvent::CloseRequest); return 0;
        case WM_TIMER:
            // While a menu, a box or a move keeps the loop away the timer goes on ticking: one
            // tick waiting in the queue wakes the loop as well as many would.
            if (wParam == kTimerId && std::find(m_queue.begin(), m_queue.end(), WindowEvent::WakeTick) == m_queue.end())
                queueEvent(WindowEvent::WakeTick);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kEntrySaveId && HIWORD(wParam) == BN_CLICKED) {
                m_keys.push_back({kKeyEntrySave, 0, true, false, false, {}, true});
                // The keys stay in the field.
                if (m_entry) SetFocus(m_entry.get());
                return 0;
            }
            // A pick from the open list, or a change by the keys on the closed one.
            if (HIWORD(wParam) == CBN_SELENDOK ||
                (HIWORD(wParam) == CBN_SELCHANGE && !SendMessageW(reinterpret_cast<HWND>(lParam), CB_GETDROPPEDSTATE, 0, 0)))
                queueEvent(WindowEvent::ListChosen);
            break;
        case WM_SETCURSOR:
            // Over the held strip the system pointer is hidden; the program draws its own.
            if (m_pointerHold && LOWORD(lParam) == HTCLIENT) {
                SetCursor(nullptr);
                return TRUE;
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                m_keys.push_back({kKeyFocusLost, 0, false, false, false, {}});
            } else if (m_pointerHold) {
                // Windows lets go of a held pointer when another window comes forward.
                ClipCursor(&*m_pointerHold);
            }
            break;
        case WM_PAINT: m_exposed = true; break;
        case WM_DPICHANGED:
            // Another screen: Windows asks for the window at its DPI, in the rectangle it suggests.
            if (lParam) adoptDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case kEndingMessage: queueEnding(); return 0;
        case WM_QUERYENDSESSION: return TRUE;
        case WM_ENDSESSION:
            // Windows ends the process once this returns, whatever menu or box is open: the
            // choices are saved here, and the process ends as after any other ending.
            if (wParam) {
                m_loops.endAll();
                if (m_displayLost) {
                    const auto lost = std::move(m_displayLost);
                    m_displayLost = nullptr;
                    lost();
                    std::fflush(nullptr);
                    ExitProcess(0);
                }
            }
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace plomvex
