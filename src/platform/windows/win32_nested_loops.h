#pragma once

#include <optional>

#include "platform/windows/win32.h"

namespace plomvex {

// A menu, a message box or a question runs a message loop of its own until a person answers it,
// and the main loop, where endings are taken, waits behind it. Every such loop runs here, so that
// an ending (Ctrl+C or a closed console, the session going) closes them all as dismissed and the
// main loop can end and save at once.
class Win32NestedLoops {
public:
    // What MessageBoxW gave when a person answered; none when an ending closed the box, or had
    // come before and it never showed.
    std::optional<int> runMessageBox(HWND owner, std::wstring_view text, std::wstring_view title, UINT flags);
    // What a dialog of ours made from a template in memory ended with; none when an ending closed
    // it, or had come before and it never showed.
    std::optional<INT_PTR> runDialog(HWND owner, const DLGTEMPLATE* dialog, DLGPROC procedure, LPARAM parameter);
    // The chosen entry's command (0 when dismissed), none when an ending came.
    std::optional<int> runMenu(HMENU menu, UINT flags, POINT at, HWND owner);
    // Closes every menu and box running here, as dismissed, and keeps any later one from opening.
    // On the thread that runs them.
    void endAll();
    bool ended() const { return m_ended; }
    // Menus and boxes running now.
    int running() const { return m_running; }

private:
    int m_running = 0;
    bool m_ended = false;
};

}  // namespace plomvex
