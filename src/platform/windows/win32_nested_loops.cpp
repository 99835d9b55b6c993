#include "platform/windows/win32_nested_loops.h"

#include <string>

namespace plomvex {

namespace {

// A message box is a dialog of the system's dialog class on the thread that opened it.
BOOL CALLBACK endBox(HWND window, LPARAM) {
    wchar_t name[16] = {};
    if (GetClassNameW(window, name, 16) && std::wstring_view(name) == L"#32770") {
        // Ended as Escape ends it; the answer is thrown away, the caller sees "dismissed".
        EndDialog(window, IDCANCEL);
    }
    return TRUE;
}

}  // namespace

std::optional<int> Win32NestedLoops::runMessageBox(HWND owner, std::wstring_view text, std::wstring_view title,
                                                   UINT flags) {
    if (m_ended) return std::nullopt;
    ++m_running;
    const int answer = MessageBoxW(owner, std::wstring(text).c_str(), std::wstring(title).c_str(), flags);
    --m_running;
    if (m_ended) return std::nullopt;
    return answer;
}

std::optional<INT_PTR> Win32NestedLoops::runDialog(HWND owner, const DLGTEMPLATE* dialog, DLGPROC procedure,
                                                   LPARAM parameter) {
    if (m_ended) return std::nullopt;
    ++m_running;
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog, owner, procedure, parameter);
    --m_running;
    if (m_ended || answer == -1) return std::nullopt;
    return answer;
}

std::optional<int> Win32NestedLoops::runMenu(HMENU menu, UINT flags, POINT at, HWND owner) {
    if (m_ended) return std::nullopt;
    ++m_running;
    // The owner must be the foreground window, or the menu stays open when clicked away from.
    SetForegroundWindow(owner);
    const int chosen = static_cast<int>(TrackPopupMenuEx(menu, flags | TPM_RETURNCMD, at.x, at.y, owner, nullptr));
    --m_running;
    if (m_ended) return std::nullopt;
    return chosen;
}

void Win32NestedLoops::endAll() {
    m_ended = true;
    if (m_running == 0) return;
    EndMenu();
    EnumThreadWindows(GetCurrentThreadId(), endBox, 0);
}

}  // namespace plomvex
