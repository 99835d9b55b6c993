/*
 * Places a side window next to the main one and tells its owner when the main window changes size.
 * watch marks the window with a property and subclasses the main window; watchMain then runs the
 * owner's callback. Both placing calls gather the frames and the work area in screen coordinates
 * and leave the choice of rectangle to placeBeside or plomvex::keepAside. stop takes off the mark
 * and the subclass.
 */
#include "platform/windows/win32_side_window.h"

#include <commctrl.h>

#include <optional>
#include <utility>

namespace plomvex {

namespace {

Rect rectOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// The work area of the screen the main window is on.
bool workAreaOf(HWND main, RECT& room) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
    room = monitor.rcWork;
    return true;
}

// What marks a window placed here, for the other one to keep clear of.
constexpr wchar_t kSideWindow[] = L"PlomvexSideWindow";

// Travels by address through the enumeration's LPARAM: self goes in, and frame comes back, empty
// when no window matched.
struct OtherSearch {
    HWND self = nullptr;
    std::optional<Rect> frame;
};

BOOL CALLBACK findOther(HWND other, LPARAM found) {
    auto& search = *reinterpret_cast<OtherSearch*>(found);
    RECT frame{};
    // TRUE moves on to the next window, FALSE ends the search at the first match. A hidden side
    // window is passed over, so it takes up no room.
    if (other == search.self || !IsWindowVisible(other) || !GetPropW(other, kSideWindow) || !GetWindowRect(other, &frame)) return TRUE;
    search.frame = rectOf(frame);
    return FALSE;
}

// The frame of the program's other second window where it shows.
std::optional<Rect> otherFrame(HWND window) {
    OtherSearch search{window, std::nullopt};
    // Sees only windows of the calling thread, so both side windows must belong to it.
    EnumThreadWindows(GetCurrentThreadId(), findOther, reinterpret_cast<LPARAM>(&search));
    return search.frame;
}

}  // namespace

SideWindowPlace::~SideWindowPlace() { stop(); }

void SideWindowPlace::watch(HWND window, HWND main, std::function<void()> resized) {
    m_window = window;
    m_main = main;
    m_resized = std::move(resized);
    // findOther only tests that the property is there, so its value just has to be non-null; the
    // window's own handle will do.
    m_marked = window && SetPropW(window, kSideWindow, window);
    // One procedure for every side window: the id tells their subclasses apart.
    if (main) m_watching = SetWindowSubclass(main, watchMain, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
}

void SideWindowPlace::stop() {
    // Each step runs only if watch achieved it, and its flag is then cleared, so the destructor
    // may call this again after an earlier stop.
    if (m_watching) RemoveWindowSubclass(m_main, watchMain, reinterpret_cast<UINT_PTR>(this));
    m_watching = false;
    // Taken off while the window is there: a window's properties are its program's to remove.
    if (m_marked) RemovePropW(m_window, kSideWindow);
    m_marked = false;
}

LRESULT CALLBACK SideWindowPlace::watchMain(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    // The main window handles the message first, so the callback runs after it has dealt with its
    // new size.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_WINDOWPOSCHANGED && lParam && !(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOSIZE)) {
        const auto* place = reinterpret_cast<const SideWindowPlace*>(self);
        if (place->m_resized) place->m_resized();
    }
    return result;
}

void SideWindowPlace::openBeside(Size leastOuter, int gap) const {
    RECT frame{}, outer{}, room{};
    if (!m_window || !m_main || !GetWindowRect(m_main, &frame) || !GetWindowRect(m_window, &outer)) return;
    workAreaOf(m_main, room);
    const Rect placed = placeBeside(rectOf(frame), {outer.right - outer.left, outer.bottom - outer.top}, leastOuter, rectOf(room), gap,
                                    otherFrame(m_window));
    SetWindowPos(m_window, nullptr, placed.x, placed.y, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SideWindowPlace::keepAside(Size leastOuter, int gap) const {
    RECT frame{}, outer{}, room{};
    if (!m_window || !m_main || !IsWindowVisible(m_window) || !GetWindowRect(m_main, &frame) || !GetWindowRect(m_window, &outer) ||
        !workAreaOf(m_main, room))
        return;
    const Rect was = rectOf(outer);
    const Rect placed = plomvex::keepAside(rectOf(frame), was, leastOuter, rectOf(room), gap, otherFrame(m_window));
    // Moved only when the rectangle differs, so a main window resized well clear of this one
    // causes no needless repositioning.
    if (placed.x != was.x || placed.y != was.y || placed.width != was.width || placed.height != was.height)
        SetWindowPos(m_window, nullptr, placed.x, placed.y, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace plomvex
