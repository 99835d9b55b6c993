#pragma once

#include "platform/windows/win32.h"

namespace plomvex {

// Dots per inch of a screen at 100 %.
constexpr UINT kOrdinaryDpi = 96;

// Dots per inch of the screen the window stands on, or of the system's screen for none. Asked
// of the system's per-window call where there is one, else of the screen's device context.
UINT windowDpi(HWND window);
// The outer rectangle, at the origin, of a window of this style around a client area of this
// many device pixels at that DPI: its frame and caption grow with the DPI too.
RECT outerRectForDpi(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);
// The user's message font at that DPI.
FontHolder messageFontForDpi(bool bold, UINT dpi);

// Strip and window pixels to device pixels and back, at a ratio of device pixels to one.
int toDevicePixels(int logical, double ratio);
int toLogicalPixels(int device, double ratio);

}  // namespace plomvex
