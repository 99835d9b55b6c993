#pragma once

// Win32 for the Windows edge only: wide-character APIs, and an owner for every handle.

#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace plomvex {

std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view wide);

// The window procedure of every window class of the program. The object given as the last
// argument of CreateWindowExW is kept with the window when Windows creates it (WM_NCCREATE), and
// every message from then on goes to that object's handler; the few before get Windows' default.
template <class Owner, LRESULT (Owner::*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ownedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return owner ? (owner->*Handler)(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

struct WindowDestroyer {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowHolder = std::unique_ptr<HWND__, WindowDestroyer>;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using FontHolder = std::unique_ptr<HFONT__, GdiObjectDeleter>;
using BitmapHolder = std::unique_ptr<HBITMAP__, GdiObjectDeleter>;

// The font the user's settings give message boxes, which the program's controls use too.
FontHolder messageFont(bool bold);

struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using DcHolder = std::unique_ptr<HDC__, DcDeleter>;

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using HandleHolder = std::unique_ptr<void, HandleCloser>;
inline HandleHolder holdHandle(HANDLE handle) {
    return HandleHolder(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using MenuHolder = std::unique_ptr<HMENU__, MenuDestroyer>;

}  // namespace plomvex
