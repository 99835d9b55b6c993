#pragma once

#include <QPoint>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/mouse.h"
#include "platform/platform.h"

class QWidget;

struct xcb_connection_t;

namespace plomvex {


// The mouse as X11 gives it: an active pointer grab confined to the strip's own window, which
// shows a blank cursor meanwhile, so the pointer cannot leave the strip and no click reaches
// another program.
// Elsewhere (Wayland) nothing is confined and the visible pointer shakes the dice.
class QtPointerDevice : public PointerDevice {
public:
    QtPointerDevice(WindowHost& windows, Surface& surface);
    ~QtPointerDevice() override;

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

    bool grabbed() const { return m_grabbed; }

private:
    QWidget* strip() const;
    QPoint pointerPosition();
    // The strip's grab asked of the server: whether it holds the pointer for us, nothing when
    // it did not answer.
    std::optional<bool> grabStrip(xcb_connection_t* c);
    void keepGrab();

    WindowHost& m_windows;
    Surface& m_surface;
    bool m_x11 = false;
    bool m_grabbed = false;
    QPoint m_lastPosition;
    // Where the server last said the pointer was, and how many pointer events we had seen then.
    QPoint m_knownPosition;
    bool m_positionKnown = false;
    std::uint64_t m_eventsAtQuery = 0;
    // The pointer events counted when the grab was last taken.
    std::uint64_t m_eventsAtGrab = 0;
    // The strip position where the pointer was last found where it was sent, and when.
    bool m_resting = false;
    QPoint m_restingAt;
    std::uint64_t m_restingEvents = 0;
    std::vector<MouseEvent> m_pending;
};

}  // namespace plomvex
