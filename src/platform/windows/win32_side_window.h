#pragma once

#include <functional>

#include "platform/placement.h"
#include "platform/windows/win32.h"

namespace plomvex {

// A second window of the program (the History, the Chances) kept beside the main window: opened
// beside it, on the side with room in the work area of its screen, and moved out of its way where
// the main window grows over it (bigger dice, more of them); clear of the program's other second
// window where the work area has room.
//
// The main window's size changes are seen beside its own procedure, through a subclass told apart
// by this object's address: both side windows watch the main window at once, and either may stop
// first without ending the other's watch.
class SideWindowPlace {
public:
    SideWindowPlace() = default;
    ~SideWindowPlace();
    SideWindowPlace(const SideWindowPlace&) = delete;
    SideWindowPlace& operator=(const SideWindowPlace&) = delete;

    // Starts watching `main` (missing: nothing is watched) for `window`, once: `resized` runs
    // whenever the main window's size has changed (the owner calls keepAside with its sizes).
    void watch(HWND window, HWND main, std::function<void()> resized);
    // The watch ends, and the window is no longer one to keep clear of; before it is destroyed.
    void stop();

    // Before the window shows: beside the main window, no larger than the work area, and smaller
    // (no smaller than `leastOuter`) where that keeps the main window clear.
    void openBeside(Size leastOuter, int gap) const;
    // Out of the main window's way again where it grew over the window.
    void keepAside(Size leastOuter, int gap) const;

private:
    static LRESULT CALLBACK watchMain(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);

    HWND m_window = nullptr;
    HWND m_main = nullptr;
    bool m_watching = false;
    bool m_marked = false;
    std::function<void()> m_resized;
};

}  // namespace plomvex
