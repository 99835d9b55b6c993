/*
 * Turns the Win32 cursor and the main window's button reports into mouse events in logical pixels.
 * Buttons queue in m_pending until a take call empties it, while motion is worked out on demand as
 * the difference between the cursor's place now and the last one stored. acquire sets that
 * starting place, so it comes before the first takeEvents, and movePointer sets it again after a
 * jump.
 */
#include "platform/windows/win32_pointer_device.h"

#include "platform/windows/win32_dpi.h"

namespace plomvex {

Win32PointerDevice::Win32PointerDevice(WindowHost& windows, Surface& surface)
    : m_windows(windows), m_surface(surface) {
    m_windows.setButtonListener([this](int button, bool pressed) {
        // Kept even before the device is ours: a click that comes with the pointer onto the strip
        // is the mouse's to judge (platform/mouse.h).
        m_pending.push_back({MouseEvent::Kind::Button, 0, 0, button, pressed});
    });
}

Win32PointerDevice::~Win32PointerDevice() {
    // The listener captures this object, so it goes before the members it writes to.
    m_windows.setButtonListener(nullptr);
    unconfine();
}

bool Win32PointerDevice::isForeground() {
    const HWND window = mainWindow();
    return window && GetForegroundWindow() == window && !popupOpen();
}

bool Win32PointerDevice::popupOpen() { return m_windows.popupShown(); }

std::optional<SurfacePosition> Win32PointerDevice::pointerOnSurface() {
    const HWND strip = stripWindow();
    const HWND window = mainWindow();
    if (!strip || !window) return std::nullopt;
    POINT p{};
    if (!GetCursorPos(&p)) return std::nullopt;
    // The strip is wider than a window with few dice; only its part inside the window counts.
    RECT stripRect{}, client{};
    GetWindowRect(strip, &stripRect);
    GetClientRect(window, &client);
    // Mapped to screen coordinates, which the strip's rectangle and the cursor are already in; two
    // points make the whole rectangle.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (!PtInRect(&stripRect, p) || !PtInRect(&client, p)) return std::nullopt;
    const double ratio = m_windows.hostPixelRatio();
    return SurfacePosition{toLogicalPixels(p.x - stripRect.left, ratio), toLogicalPixels(p.y - stripRect.top, ratio)};
}

bool Win32PointerDevice::confine() {
    const HWND strip = stripWindow();
    const HWND window = mainWindow();
    if (!strip || !window || !IsWindowVisible(strip)) return false;
    RECT area{}, client{};
    GetWindowRect(strip, &area);
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    IntersectRect(&area, &area, &client);
    m_windows.holdPointer(ScreenBox{area.left, area.top, area.right, area.bottom});
    m_confined = true;
    return true;
}

void Win32PointerDevice::unconfine() {
    // A second call, or one with no hold taken here, leaves the host's hold alone.
    if (!m_confined) return;
    m_confined = false;
    m_windows.holdPointer(std::nullopt);
}

bool Win32PointerDevice::acquire() {
    POINT p{};
    GetCursorPos(&p);
    // Motion is counted in the program's pixels: where the pointer stands in them.
    m_lastX = toLogicalPixels(p.x, m_windows.hostPixelRatio());
    m_lastY = toLogicalPixels(p.y, m_windows.hostPixelRatio());
    return true;
}

void Win32PointerDevice::letGo() {
    m_pending.clear();
}

std::vector<MouseEvent> Win32PointerDevice::takeButtonEvents() {
    std::vector<MouseEvent> events;
    events.swap(m_pending);
    return events;
}

std::vector<MouseEvent> Win32PointerDevice::takeEvents() {
    std::vector<MouseEvent> events;
    events.swap(m_pending);
    POINT p{};
    GetCursorPos(&p);
    const int x = toLogicalPixels(p.x, m_windows.hostPixelRatio());
    const int y = toLogicalPixels(p.y, m_windows.hostPixelRatio());
    // Positions are converted first and subtracted after, so rounding losses don't build up over
    // many small moves. At ratio 2, going from 100 to 110 on the screen is 50 to 55 here, a dx of
    // 5.
    const int dx = x - m_lastX;
    const int dy = y - m_lastY;
    m_lastX = x;
    m_lastY = y;
    // Motion goes ahead of the buttons gathered since the last take; a pointer that stands still
    // adds no event.
    if (dx != 0 || dy != 0) events.insert(events.begin(), {MouseEvent::Kind::Motion, dx, dy, 0, false});
    return events;
}

void Win32PointerDevice::movePointer(int surfaceX, int surfaceY) {
    const HWND strip = stripWindow();
    if (!strip) return;
    const double ratio = m_windows.hostPixelRatio();
    POINT p{toDevicePixels(surfaceX, ratio), toDevicePixels(surfaceY, ratio)};
    ClientToScreen(strip, &p);
    SetCursorPos(p.x, p.y);
    // The target becomes the last place, so the next takeEvents doesn't report the jump as motion.
    m_lastX = toLogicalPixels(p.x, ratio);
    m_lastY = toLogicalPixels(p.y, ratio);
}

}  // namespace plomvex
