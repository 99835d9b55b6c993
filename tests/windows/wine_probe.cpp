// What the window tests ask of Windows itself, from a second program under the same Wine:
//   wine_probe box TITLE            waits up to 10 s for a message box with that title and prints
//                                   its text (UTF-8), then closes it
//   wine_probe tip                  waits up to 5 s for a tooltip of the program's window to show
//                                   and prints its text (UTF-8), or "no tip"
//   wine_probe endsession           tells the program's main window that the session ends, as
//                                   Windows does at log-off (WM_QUERYENDSESSION, WM_ENDSESSION)
//   wine_probe ctrl c|break|close MS PROGRAM [ARG...]
//                                   starts the program in a console of its own with this probe,
//                                   waits for its window and MS milliseconds more, sends the
//                                   console's Ctrl+C, its Ctrl+Break, or its closing, and prints
//                                   the program's exit code, or "still running" 10 s later
//   wine_probe console MS PROGRAM [ARG...]
//                                   starts the program in a console of its own with this probe,
//                                   as from a console window (no standard handles of its own),
//                                   closes its window MS milliseconds after it came, and prints
//                                   what the console then shows, its rows without their trailing
//                                   blanks (UTF-8), after a line with the program's exit code
//   wine_probe parts                prints each child window of the main window, one a line:
//                                   its class and its box in the main window's client area
//                                   ("CLASS LEFT TOP WIDTH HEIGHT HANDLE", device pixels)
//   wine_probe historytexts         prints the text of each child window of the History window,
//                                   one a line (UTF-8), and for its list each line it holds,
//                                   "line: TEXT"; a text of several lines comes as several
//   wine_probe historyline ROW      prints the text of that row of the History window's list as
//                                   another program (a screen reader) is told it (UTF-8)
//   wine_probe items HANDLE         prints of the drop-down list with that handle (from parts) the
//                                   width of its item field ("field WIDTH", device pixels) and the
//                                   text it shows closed ("shown TEXT"), then each item as
//                                   "WIDTH TEXT": its width in the system's message font at the
//                                   main window's DPI
//   wine_probe dropped              prints of the program's open drop-down list (the list that
//                                   drops from a combo box) "items N", "itemheight H", "shown V"
//                                   (the items its height holds), "top T" (the first one shown),
//                                   "selected S" and "scrollbar visible" or "scrollbar hidden";
//                                   exits 1 when no list of the program is open
//   wine_probe dpichanged DPI LEFT TOP RIGHT BOTTOM
//                                   tells the main window that it now stands on a screen of DPI
//                                   dots an inch, suggesting that screen rectangle for it, as
//                                   Windows does when a window moves between screens
//   wine_probe texts TITLE          waits up to 10 s for a window of the program with that title
//                                   and prints "shown" or "hidden", then the text of each of its
//                                   child windows that shows, one a line (UTF-8), as a screen
//                                   reader names them, in the order they were made

#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

std::string utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length, nullptr, nullptr);
    return out;
}

HWND waitFor(const wchar_t* windowClass, const wchar_t* title, int tenths) {
    for (int i = 0; i < tenths; ++i) {
        if (HWND found = FindWindowW(windowClass, title)) return found;
        Sleep(100);
    }
    return nullptr;
}

int historyLine(int row) {
    HWND history = waitFor(L"PlomvexHistory", nullptr, 100);
    HWND list = history ? FindWindowExW(history, nullptr, L"ListBox", nullptr) : nullptr;
    if (!list) {
        std::fputs("no list\n", stdout);
        return 1;
    }
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == LB_ERR || length < 0 || length > 4096) {
        std::fputs("no text\n", stdout);
        return 1;
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR || got < 0 ? 0 : static_cast<std::size_t>(got));
    std::fputs((utf8(text) + "\n").c_str(), stdout);
    return 0;
}

int box(const wchar_t* title) {
    HWND found = waitFor(L"#32770", title, 100);
    if (!found) {
        std::fputs("no box\n", stdout);
        return 1;
    }
    // A message box shows its text in a static control with the id 0xFFFF.
    wchar_t text[1024] = {};
    GetDlgItemTextW(found, 0xFFFF, text, 1024);
    std::fputs((utf8(text) + "\n").c_str(), stdout);
    PostMessageW(found, WM_COMMAND, IDOK, 0);
    return 0;
}

struct Tip {
    HWND found = nullptr;
};

BOOL CALLBACK noteShownTip(HWND window, LPARAM tip) {
    wchar_t name[32] = {};
    if (IsWindowVisible(window) && GetClassNameW(window, name, 32) && std::wstring_view(name) == TOOLTIPS_CLASSW) {
        reinterpret_cast<Tip*>(tip)->found = window;
        return FALSE;
    }
    return TRUE;
}

int tip() {
    HWND main = waitFor(L"PlomvexWindow", nullptr, 100);
    if (!main) return 1;
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    for (int i = 0; i < 50; ++i) {
        Tip shown;
        EnumThreadWindows(thread, noteShownTip, reinterpret_cast<LPARAM>(&shown));
        if (shown.found) {
            // A tooltip answers WM_GETTEXT with the text it shows.
            wchar_t text[256] = {};
            DWORD_PTR length = 0;
            SendMessageTimeoutW(shown.found, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000,
                                &length);
            std::fputs((utf8(text) + "\n").c_str(), stdout);
            return 0;
        }
        Sleep(100);
    }
    std::fputs("no tip\n", stdout);
    return 0;
}

std::wstring textOf(HWND window) {
    wchar_t text[4096] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000, &length);
    return text;
}

BOOL CALLBACK printShownText(HWND window, LPARAM) {
    if (IsWindowVisible(window)) std::fputs((utf8(textOf(window)) + "\n").c_str(), stdout);
    return TRUE;
}

int texts(const wchar_t* title) {
    HWND found = waitFor(nullptr, title, 100);
    if (!found) {
        std::fputs("no window\n", stdout);
        return 1;
    }
    std::fputs(IsWindowVisible(found) ? "shown\n" : "hidden\n", stdout);
    EnumChildWindows(found, printShownText, 0);
    return 0;
}

int endSession() {
    HWND main = waitFor(L"PlomvexWindow", nullptr, 100);
    if (!main) return 1;
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer);
    SendMessageTimeoutW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer);
    return 0;
}

int control(const std::wstring& how, DWORD waitMs, const std::wstring& commandLine) {
    // The program's output is the probe's own, where the test reads it: taken before the new
    // console replaces the probe's standard handles.
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {start.hStdInput, start.hStdOutput, start.hStdError})
        if (handle && handle != INVALID_HANDLE_VALUE) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    FreeConsole();
    if (!AllocConsole()) {
        std::fputs("no console\n", stderr);
        return 2;
    }
    // The probe shares the console and its Ctrl+C: it is the program's to answer, not the probe's.
    // A handler of its own, not the ignoring one, which the program would inherit.
    SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    // Ctrl+Break goes to a process group: the program starts one of its own.
    const DWORD group = how == L"break" ? CREATE_NEW_PROCESS_GROUP : 0;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, group, nullptr, nullptr,
                        &start, &process)) {
        std::fputs("cannot start the program\n", stderr);
        return 2;
    }
    if (!waitFor(L"PlomvexWindow", nullptr, 300)) {
        TerminateProcess(process.hProcess, 99);
        std::fputs("no window\n", stderr);
        return 2;
    }
    Sleep(waitMs);
    bool sent = false;
    if (how == L"c") sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    if (how == L"break") sent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId);
    // What Wine's console cannot send (Ctrl+Break), or sends nothing for (its window closed), is
    // delivered as Windows' console host delivers every such event: a thread started in the
    // program at kernelbase's CtrlRoutine with the event for its argument, which calls the
    // program's handlers. Wine maps kernelbase at the same address in every process.
    if (!sent && (how == L"break" || how == L"close")) {
        const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
        const DWORD_PTR event = how == L"break" ? CTRL_BREAK_EVENT : CTRL_CLOSE_EVENT;
        const HANDLE thread = routine ? CreateRemoteThread(process.hProcess, nullptr, 0, routine,
                                                           reinterpret_cast<void*>(event), 0, nullptr)
                                      : nullptr;
        if (thread) {
            CloseHandle(thread);
            sent = true;
            std::fputs("sent through CtrlRoutine\n", stderr);
        }
    }
    if (!sent) {
        TerminateProcess(process.hProcess, 99);
        std::fprintf(stderr, "could not send the ending (%lu)\n", GetLastError());
        return 3;
    }
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 99);
        std::fputs("still running\n", stdout);
        return 0;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("%lu\n", code);
    return 0;
}

int parts() {
    HWND main = waitFor(L"PlomvexWindow", nullptr, 100);
    if (!main) return 1;
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[256] = {};
        GetClassNameW(child, name, 256);
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
        std::printf("%s %ld %ld %ld %ld %llx\n", utf8(name).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(child)));
    }
    return 0;
}

int historyTexts() {
    HWND history = waitFor(L"PlomvexHistory", nullptr, 100);
    if (!history) return 1;
    for (HWND child = GetWindow(history, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[256] = {};
        GetClassNameW(child, name, 256);
        if (std::wstring_view(name) == L"ListBox") {
            // A standard list box's lines are carried across processes.
            const LRESULT lines = SendMessageW(child, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < lines; ++i) {
                const LRESULT length = SendMessageW(child, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
                if (length <= 0) continue;
                std::wstring line(static_cast<std::size_t>(length) + 1, L'\0');
                SendMessageW(child, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
                line.resize(static_cast<std::size_t>(length));
                std::printf("line: %s\n", utf8(line).c_str());
            }
            continue;
        }
        const int length = GetWindowTextLengthW(child);
        if (length <= 0) continue;
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), length + 1)));
        std::wstring out;
        for (const wchar_t c : text)
            if (c != L'\r') out += c;
        std::printf("%s\n", utf8(out).c_str());
    }
    return 0;
}

int items(HWND box) {
    HWND main = waitFor(L"PlomvexWindow", nullptr, 100);
    if (!main || !IsWindow(box)) return 1;
    // The item field: no system carries that question to another process, so it is asked of a
    // list of the same width made here, under the same system and theme.
    RECT whole{};
    GetWindowRect(box, &whole);
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 200, nullptr, nullptr, nullptr, nullptr);
    HWND twin = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0,
                                whole.right - whole.left, 200, parent, nullptr, nullptr, nullptr);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    long field = 0;
    if (twin && GetComboBoxInfo(twin, &parts)) field = parts.rcItem.right - parts.rcItem.left;
    if (twin) DestroyWindow(twin);
    if (parent) DestroyWindow(parent);
    std::printf("field %ld\n", field);
    wchar_t shown[256] = {};
    SendMessageW(box, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(shown));
    std::printf("shown %s\n", utf8(shown).c_str());
    // The font a program of the system's look uses for its controls, at the window's DPI.
    using DpiOf = UINT(WINAPI*)(HWND);
    const auto dpiOf = reinterpret_cast<DpiOf>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = dpiOf ? dpiOf(main) : 96;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW face = metrics.lfMessageFont;
    const HDC screen = GetDC(nullptr);
    face.lfHeight = MulDiv(face.lfHeight, static_cast<int>(dpi), GetDeviceCaps(screen, LOGPIXELSY));
    const HFONT font = CreateFontIndirectW(&face);
    const HGDIOBJ before = SelectObject(screen, font);
    const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        if (SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= 255) continue;
        SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        SIZE size{};
        GetTextExtentPoint32W(screen, text, static_cast<int>(std::wcslen(text)), &size);
        std::printf("%ld %s\n", size.cx, utf8(text).c_str());
    }
    SelectObject(screen, before);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return 0;
}

int dropped() {
    HWND main = waitFor(L"PlomvexWindow", nullptr, 100);
    if (!main) return 1;
    DWORD program = 0;
    GetWindowThreadProcessId(main, &program);
    // The open list is a window of its own, of the class the system gives every combo box's.
    struct Found {
        DWORD program;
        HWND list;
    } found{program, nullptr};
    EnumWindows(
        [](HWND window, LPARAM lParam) -> BOOL {
            auto* f = reinterpret_cast<Found*>(lParam);
            wchar_t name[32] = {};
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != f->program || !IsWindowVisible(window) || !GetClassNameW(window, name, 32) ||
                std::wstring_view(name) != L"ComboLBox")
                return TRUE;
            f->list = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (!found.list) return 1;
    const LRESULT itemHeight = SendMessageW(found.list, LB_GETITEMHEIGHT, 0, 0);
    RECT inside{};
    GetClientRect(found.list, &inside);
    // A list shows its scroll bar by taking the style; the bar's own state is not told to another
    // process under Wine.
    const bool barShown = (GetWindowLongW(found.list, GWL_STYLE) & WS_VSCROLL) != 0;
    std::printf("items %ld\nitemheight %ld\nshown %ld\ntop %ld\nselected %ld\nscrollbar %s\n",
                static_cast<long>(SendMessageW(found.list, LB_GETCOUNT, 0, 0)), static_cast<long>(itemHeight),
                itemHeight > 0 ? static_cast<long>((inside.bottom - inside.top) / itemHeight) : 0L,
                static_cast<long>(SendMessageW(found.list, LB_GETTOPINDEX, 0, 0)),
                static_cast<long>(SendMessageW(found.list, LB_GETCURSEL, 0, 0)), barShown ? "visible" : "hidden");
    return 0;
}

int dpiChanged(int dpi, RECT suggested) {
    HWND main = waitFor(L"PlomvexWindow", nullptr, 100);
    if (!main) return 1;
    // Neither Windows nor Wine carries this message's rectangle into another process: it is
    // written into the program's memory, where Windows' own message would have it.
    DWORD id = 0;
    GetWindowThreadProcessId(main, &id);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, id);
    if (!process) return 1;
    void* there = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    int status = 1;
    if (there && WriteProcessMemory(process, there, &suggested, sizeof suggested, nullptr)) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(there), SMTO_NORMAL,
                                5000, &answer))
            status = 0;
    }
    if (there) VirtualFreeEx(process, there, 0, MEM_RELEASE);
    CloseHandle(process);
    return status;
}

}  // namespace

int inConsole(DWORD waitMs, const std::wstring& commandLine) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    if (!AllocConsole()) {
        std::fputs("no console\n", stderr);
        return 2;
    }
    // As a program of the Windows subsystem runs from a console window: with no standard handles
    // at all (Wine would hand it the console's), the console its only way out.
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
        std::fputs("cannot start the program\n", stderr);
        return 2;
    }
    HWND main = waitFor(L"PlomvexWindow", nullptr, 300);
    if (!main) {
        TerminateProcess(process.hProcess, 99);
        std::fputs("no window\n", stderr);
        return 2;
    }
    Sleep(waitMs);
    PostMessageW(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 99);
        std::fputs("still running\n", stderr);
        return 3;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::string shown = std::to_string(code) + "\n";
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
        std::fputs("cannot read the console\n", stderr);
        return 2;
    }
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), COORD{0, row}, &read);
        text.resize(read);
        while (!text.empty() && (text.back() == L' ' || text.back() == L'\0')) text.pop_back();
        if (!text.empty()) shown += utf8(text) + "\n";
    }
    DWORD written = 0;
    WriteFile(out, shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr);
    return 0;
}

int wmain(int count, wchar_t** words) {
    const std::wstring what = count > 1 ? words[1] : L"";
    if (what == L"box" && count == 3) return box(words[2]);
    if (what == L"endsession") return endSession();
    if (what == L"texts" && count == 3) return texts(words[2]);
    if (what == L"parts") return parts();
    if (what == L"historytexts") return historyTexts();
    if (what == L"items" && count == 3)
        return items(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(words[2], nullptr, 16))));
    if (what == L"dpichanged" && count == 7)
        return dpiChanged(_wtoi(words[2]), RECT{_wtoi(words[3]), _wtoi(words[4]), _wtoi(words[5]), _wtoi(words[6])});
    if (what == L"tip") return tip();
    if (what == L"dropped") return dropped();
    if (what == L"historyline" && count == 3) return historyLine(_wtoi(words[2]));
    if (what == L"ctrl" && count >= 5) {
        std::wstring commandLine;
        for (int i = 4; i < count; ++i) commandLine += (i > 4 ? L" \"" : L"\"") + std::wstring(words[i]) + L"\"";
        return control(words[2], static_cast<DWORD>(_wtoi(words[3])), commandLine);
    }
    if (what == L"console" && count >= 4) {
        std::wstring commandLine;
        for (int i = 3; i < count; ++i) commandLine += (i > 3 ? L" \"" : L"\"") + std::wstring(words[i]) + L"\"";
        return inConsole(static_cast<DWORD>(_wtoi(words[2])), commandLine);
    }
    std::fputs("usage: wine_probe box TITLE | tip | endsession | texts TITLE | historytexts | parts | dropped | dpichanged DPI LEFT TOP RIGHT BOTTOM |"
               " ctrl c|break|close MS PROGRAM [ARG...] | console MS PROGRAM [ARG...]\n", stderr);
    return 2;
}
