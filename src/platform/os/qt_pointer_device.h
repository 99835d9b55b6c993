#pragma once

#include <QPoint>
#include <cstdint>
#include <vector>

#include "platform/mouse.h"

class QWidget;

namespace plomvex {

class QtWindowSystem;
class QtSurface;

// The mouse as X11 gives it: an active pointer grab confined to the strip's own window, which
// shows a blank cursor meanwhile, so the pointer cannot leave the strip and no click reaches
// another program.
// Elsewhere (Wayland) nothing is confined and the visible pointer shakes the dice.
class QtPointerDevice : public PointerDevice {
public:
    QtPointerDevice(QtWindowSystem& windows, QtSurface& surface);
    ~QtPointerDevice() override;

    bool isForeground() override;
    bool popupOpen() override;
    std::optional<SurfacePosition> pointerOnSurface() override;
    bool confine() override;
    void unconfine() override;
    bool acquire() override;
    void letGo() override;
    std::vector<MouseEvent> takeEvents() override;
    void movePointer(int surfaceX, int surfaceY) override;

    bool grabbed() const { return m_grabbed; }

private:
    QWidget* strip() const;

    QtWindowSystem& m_windows;
    QtSurface& m_surface;
    bool m_x11 = false;
    bool m_grabbed = false;
    bool m_acquired = false;
    QPoint m_lastPosition;
    std::vector<MouseEvent> m_pending;
};

}  // namespace plomvex
