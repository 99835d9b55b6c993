/*
 * Finds the DPI of a window or of the system, sizes window frames and message fonts for it, and
 * converts between logical and device pixels. The first three functions look up newer Windows
 * calls by name, once each into a static local, and fall back to an older way when the lookup
 * gives null or the call fails. The conversions are plain arithmetic on the ratio the caller
 * passes.
 */
#include "platform/windows/win32_dpi.h"

#include <algorithm>
#include <cmath>

namespace plomvex {

namespace {

// Looked up, not linked: a Windows older than 10 (1607) lacks these and could not start the
// program at all.
template <typename Function>
Function user32Function(const char* name) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

UINT windowDpi(HWND window) {
    using ForWindow = UINT(WINAPI*)(HWND);
    using ForSystem = UINT(WINAPI*)();
    static const auto forWindow = user32Function<ForWindow>("GetDpiForWindow");
    static const auto forSystem = user32Function<ForSystem>("GetDpiForSystem");
    UINT dpi = 0;
    // A zero answer, as for a handle that is no longer a window, falls through to the system's
    // DPI.
    if (window && forWindow) dpi = forWindow(window);
    if (dpi == 0 && forSystem) dpi = forSystem();
    if (dpi == 0) {
        if (const HDC screen = GetDC(nullptr)) {
            dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
            ReleaseDC(nullptr, screen);
        }
    }
    return dpi > 0 ? dpi : kOrdinaryDpi;
}

RECT outerRectForDpi(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = user32Function<Adjust>("AdjustWindowRectExForDpi");
    RECT r{0, 0, clientWidth, clientHeight};
    // The frame lies outside the client area, so left and top come out negative; callers take the
    // size as right minus left and bottom minus top.
    if (!adjust || !adjust(&r, style, FALSE, exStyle, dpi)) AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return r;
}

FontHolder messageFontForDpi(bool bold, UINT dpi) {
    using ParametersForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
    static const auto forDpi = user32Function<ParametersForDpi>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!forDpi || !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return messageFont(bold);
    if (bold) metrics.lfMessageFont.lfWeight = FW_BOLD;
    return FontHolder(CreateFontIndirectW(&metrics.lfMessageFont));
}

int toDevicePixels(int logical, double ratio) {
    if (ratio == 1) return logical;
    // Positions come from the pointer and can be anything; far outside is as good as anywhere.
    const long long scaled = std::llround(static_cast<double>(logical) * ratio);
    return static_cast<int>(std::clamp<long long>(scaled, -(1LL << 30), 1LL << 30));
}

int toLogicalPixels(int device, double ratio) {
    if (ratio == 1) return device;
    // Floor rather than truncation keeps points left of or above the origin negative: -1 at 1.5
    // gives -1, where a cast alone would give 0, a point inside.
    return static_cast<int>(std::floor(static_cast<double>(device) / ratio));
}

}  // namespace plomvex
