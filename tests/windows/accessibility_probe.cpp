// A screen reader's view of the running program, from a second program under the same Wine,
// through Microsoft Active Accessibility as Windows screen readers read it:
//   accessibility_probe [EVENTS]
// finds the program's strip and prints what its accessible object answers, one line each:
//   role N / state 0xN / name TEXT (UTF-8) / location X Y W H (on the screen) / total TEXT (the
//   name of the program's static control for the total, where it shows)
// then listens to the program's name changes from outside it, as a screen reader does, prints
// "listening", and for each of EVENTS changes of the strip's name prints "changed TEXT", read
// from the object that the event names. Exits 1 when the strip or its object is missing, or when
// a change does not come within 10 s.
//   accessibility_probe entry
// prints what the typed-roll entry's text field answers, and the texts of the window's shown
// static controls: "entry name TEXT", "entry value TEXT", "static TEXT" each; exits 1 without it.

#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string utf8(const wchar_t* wide, int length) {
    if (!wide || length <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, out.data(), size, nullptr, nullptr);
    return out;
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int fail(const std::string& why) {
    std::fputs(("accessibility_probe: " + why + "\n").c_str(), stderr);
    return 1;
}

struct Released {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using Held = std::unique_ptr<T, Released>;

VARIANT self() {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
}

// The name as an out-of-process caller gets it; a missing name reads as empty.
std::string nameOf(IAccessible& object, VARIANT child) {
    BSTR name = nullptr;
    if (FAILED(object.get_accName(child, &name)) || !name) return {};
    std::string text = utf8(name, static_cast<int>(SysStringLen(name)));
    SysFreeString(name);
    return text;
}

// What the event hook needs: a hook procedure has no place for a pointer of its own.
struct Listening {
    HWND strip = nullptr;
    int heard = 0;
};
Listening listening;

void CALLBACK nameChanged(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (window != listening.strip || object != OBJID_CLIENT || child != CHILDID_SELF) return;
    IAccessible* found = nullptr;
    VARIANT which;
    VariantInit(&which);
    if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &found,
                                         &which)) ||
        !found) {
        say("changed, but no object");
        return;
    }
    const Held<IAccessible> held(found);
    say("changed " + nameOf(*held, which));
    VariantClear(&which);
    ++listening.heard;
}

HWND findStrip() {
    for (int i = 0; i < 100; ++i) {
        if (HWND main = FindWindowW(L"PlomvexWindow", L"Plomvex v" PLOMVEX_VERSION " 2019"))
            if (HWND strip = FindWindowExW(main, nullptr, L"PlomvexStrip", nullptr)) return strip;
        Sleep(100);
    }
    return nullptr;
}

int probe(int events) {
    const HWND strip = findStrip();
    if (!strip) return fail("no strip in the program's window");
    IAccessible* found = nullptr;
    const HRESULT asked = AccessibleObjectFromWindow(strip, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&found));
    if (FAILED(asked) || !found) return fail("the strip gives no accessible object");
    const Held<IAccessible> object(found);

    VARIANT role, state;
    VariantInit(&role);
    VariantInit(&state);
    object->get_accRole(self(), &role);
    object->get_accState(self(), &state);
    say("role " + std::to_string(role.vt == VT_I4 ? role.lVal : -1));
    char bits[32];
    std::snprintf(bits, sizeof bits, "state 0x%lx", state.vt == VT_I4 ? static_cast<unsigned long>(state.lVal) : 0ul);
    say(bits);
    VariantClear(&role);
    VariantClear(&state);
    say("name " + nameOf(*object, self()));
    long x = 0, y = 0, width = 0, height = 0;
    if (FAILED(object->accLocation(&x, &y, &width, &height, self()))) x = y = width = height = -1;
    say("location " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
        std::to_string(height));
    // The total is the system's own static control, read through Windows' object for it.
    if (HWND total = FindWindowExW(GetParent(strip), nullptr, L"Static", nullptr); total && IsWindowVisible(total)) {
        IAccessible* standard = nullptr;
        if (SUCCEEDED(AccessibleObjectFromWindow(total, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                 reinterpret_cast<void**>(&standard))) &&
            standard) {
            const Held<IAccessible> held(standard);
            say("total " + nameOf(*held, self()));
        }
    }
    if (events <= 0) return 0;

    // Out of context, for the program's process: what reaches a screen reader.
    DWORD process = 0;
    GetWindowThreadProcessId(strip, &process);
    listening.strip = strip;
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, nameChanged,
                                               process, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) return fail("cannot listen to the program's events");
    say("listening");
    int status = 0;
    for (int expected = 1; expected <= events && status == 0; ++expected) {
        const DWORD until = GetTickCount() + 10000;
        while (listening.heard < expected) {
            const DWORD now = GetTickCount();
            if (static_cast<LONG>(until - now) <= 0) {
                status = fail("no name change " + std::to_string(expected) + " from the strip in 10 s");
                break;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, until - now, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
    }
    UnhookWinEvent(hook);
    return status;
}

int probeEntry() {
    const HWND strip = findStrip();
    if (!strip) return fail("no strip in the program's window");
    const HWND main = GetParent(strip);
    const HWND field = FindWindowExW(main, nullptr, L"Edit", nullptr);
    if (!field || !IsWindowVisible(field)) return fail("no text field shown in the program's window");
    IAccessible* found = nullptr;
    if (FAILED(AccessibleObjectFromWindow(field, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&found))) ||
        !found)
        return fail("the text field gives no accessible object");
    const Held<IAccessible> object(found);
    say("entry name " + nameOf(*object, self()));
    BSTR value = nullptr;
    std::string shown;
    if (SUCCEEDED(object->get_accValue(self(), &value)) && value) {
        shown = utf8(value, static_cast<int>(SysStringLen(value)));
        SysFreeString(value);
    }
    say("entry value " + shown);
    for (HWND part = FindWindowExW(main, nullptr, L"Static", nullptr); part;
         part = FindWindowExW(main, part, L"Static", nullptr)) {
        if (!IsWindowVisible(part)) continue;
        wchar_t text[512];
        const int length = GetWindowTextW(part, text, 512);
        say("static " + utf8(text, length));
    }
    return 0;
}

}  // namespace

int wmain(int count, wchar_t** words) {
    // Lines end in LF alone, for the shell that reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    const bool entry = count > 1 && std::wstring(words[1]) == L"entry";
    const int events = count > 1 && !entry ? _wtoi(words[1]) : 0;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return fail("no COM");
    const int status = entry ? probeEntry() : probe(events);
    CoUninitialize();
    return status;
}
