#pragma once

#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/windows/win32.h"

namespace plomvex {


// The capture on Win32: the pointer confined to the strip with ClipCursor and hidden through
// WM_SETCURSOR; motion read from the pointer's position, buttons from the window's messages.
class Win32PointerDevice final : public PointerDevice {
public:
    Win32PointerDevice(WindowHost& windows, Surface& surface);
    ~Win32PointerDevice() override;
    Win32PointerDevice(const Win32PointerDevice&) = delete;
    Win32PointerDevice& operator=(const Win32PointerDevice&) = delete;

    bool isForeground() override;
    bool popupOpen() override;
    std::optional<SurfacePosition> pointerOnSurface() override;
    bool confine() override;
    void unconfine() override;
    bool acquire() override;
    void letGo() override;
    std::vector<MouseEvent> takeEvents() override;
    std::vector<MouseEvent> takeButtonEvents() override;
    void movePointer(int surfaceX, int surfaceY) override;

private:
    HWND mainWindow() const { return static_cast<HWND>(m_windows.nativeMainWindow().handle); }
    HWND stripWindow() const { return static_cast<HWND>(m_surface.nativeStrip().handle); }

    WindowHost& m_windows;
    Surface& m_surface;
    std::vector<MouseEvent> m_pending;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_confined = false;
};

}  // namespace plomvex
