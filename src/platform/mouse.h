#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/strip_geometry.h"

namespace plomvex {

struct SurfacePosition {
    int x = 0;
    int y = 0;
};

enum class CaptureChoice { Capture, Release };

struct MouseEvent {
    enum class Kind { Motion, Button, Lost };
    Kind kind = Kind::Motion;
    int dx = 0;
    int dy = 0;
    int button = 0;  // 1 left, 2 right, 3 middle
    bool pressed = false;
};

// The window system's side of the mouse: what the capture needs from X11 or Win32 (or a fake).
class PointerDevice {
public:
    virtual ~PointerDevice() = default;
    // False while another window is active, and while a popup of ours (an open list) has the
    // pointer: the strip is not the user's then.
    virtual bool isForeground() = 0;
    virtual bool popupOpen() = 0;
    // Where the system pointer is over the visible strip; nothing when it is elsewhere.
    virtual std::optional<SurfacePosition> pointerOnSurface() = 0;
    // Hide the system pointer and hold it within the strip; false when it cannot be held now
    // (another program holds it, the strip is not viewable), and nothing is hidden then.
    virtual bool confine() = 0;
    // Free the system pointer and show it again.
    virtual void unconfine() = 0;
    // Start collecting input for us; false when the device cannot be had yet.
    virtual bool acquire() = 0;
    virtual void letGo() = 0;
    // Everything that arrived since the previous call, in order.
    virtual std::vector<MouseEvent> takeEvents() = 0;
    // Only the button events that arrived since the previous call, in order, while the device
    // is not ours: the pointer is not measured then.
    virtual std::vector<MouseEvent> takeButtonEvents() = 0;
    // Moves the system pointer to a position on the strip.
    virtual void movePointer(int surfaceX, int surfaceY) = 0;
};

// Capture, release and reading of the one mouse, by the rules the shaking relies on.
class Mouse {
public:
    explicit Mouse(PointerDevice& device) : m_device(device) {}
    // The strip the tracked position stays on.
    void setGeometry(const StripGeometry& geometry) { m_geometry = geometry; }

    // 1 when it took input.
    int readMouse();
    // 1 pressed, 0 not, as the last read left it; 0 once the pointer is not ours (released, or
    // the window not in front).
    int mouseButton(int button) const;
    // 1 when the button went down in a read since the last call, even if it came up again in
    // the same read (a quick click), else 0; each press is given once.
    int takeMousePress(int button);
    // How many times the button went down in the reads since the last call, each press given once.
    int takeMousePresses(int button);
    void setMousePosition(int x, int y);
    // Takes the pointer over from the next read on, or lets it go as releaseMouse does.
    void captureMouse(CaptureChoice choice);
    void releaseMouse();

    int trackedX() const { return m_trackedX; }
    int trackedY() const { return m_trackedY; }
    bool released() const { return m_released; }

private:
    void freePointer();

    PointerDevice& m_device;
    StripGeometry m_geometry;
    bool m_released = false;
    bool m_deviceSetUp = false;
    bool m_hidden = false;
    // A popup of ours took the pointer while it was captured.
    bool m_popupInterrupted = false;
    int m_trackedX = 0;
    int m_trackedY = 0;
    std::array<int, 3> m_buttons{};
    std::array<int, 3> m_presses{};
    // Button events of the last read while released: a click made as the pointer came onto the
    // strip, before the capture was taken. The first captured read applies them; the next read
    // still released drops them.
    std::vector<MouseEvent> m_beforeCapture;
};

}  // namespace plomvex
