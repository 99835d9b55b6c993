#include "platform/linux/qt_pointer_device.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>


namespace plomvex {

namespace {

xcb_connection_t* x11Connection() {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) return x11->connection();
    return nullptr;
}

}  // namespace

QtPointerDevice::QtPointerDevice(WindowHost& windows, Surface& surface)
    : m_windows(windows), m_surface(surface), m_x11(x11Connection() != nullptr) {
    m_windows.setButtonListener([this](int button, bool pressed) {
        // Kept even before the device is ours: a click that comes with the pointer onto the strip
        // is the mouse's to judge (platform/mouse.h).
        m_pending.push_back({MouseEvent::Kind::Button, 0, 0, button, pressed});
    });
}

QtPointerDevice::~QtPointerDevice() {
    m_windows.setButtonListener(nullptr);
    unconfine();
}

QWidget* QtPointerDevice::strip() const { return static_cast<QWidget*>(m_surface.nativeStrip().handle); }

// Asking the server where the pointer is costs a round trip, and a pass reads the mouse twice,
// each read asking twice: most of what a pointer resting on the dice cost. While our grab holds
// it, every motion of the pointer comes to us as an event, so with no event since the last
// answer the pointer is still there. Without the grab (Wayland, or another program's grab) it
// is asked every time, as before.
QPoint QtPointerDevice::pointerPosition() {
    const std::uint64_t seen = m_windows.pointerEvents();
    if (!m_grabbed || !m_positionKnown || seen != m_eventsAtQuery) {
        m_knownPosition = QCursor::pos();
        m_eventsAtQuery = seen;
        m_positionKnown = true;
    }
    return m_knownPosition;
}

bool QtPointerDevice::isForeground() {
    QWidget* window = static_cast<QWidget*>(m_windows.nativeMainWindow().handle);
    return window && window->isActiveWindow() && !popupOpen();
}

bool QtPointerDevice::popupOpen() { return m_windows.popupShown(); }

std::optional<SurfacePosition> QtPointerDevice::pointerOnSurface() {
    QWidget* s = strip();
    QWidget* window = static_cast<QWidget*>(m_windows.nativeMainWindow().handle);
    if (!s || !window) return std::nullopt;
    const QPoint global = QCursor::pos();
    // The strip is wider than a window with few dice; only its part inside the window counts.
    const QPoint onStrip = s->mapFromGlobal(global);
    if (!s->rect().contains(onStrip) || !window->rect().contains(window->mapFromGlobal(global))) return std::nullopt;
    return SurfacePosition{onStrip.x(), onStrip.y()};
}

bool QtPointerDevice::confine() {
    // Nothing to hold where the window system offers no grab: the visible pointer shakes the dice.
    if (!m_x11) return true;
    if (!strip()) return false;
    if (m_grabbed) return true;
    // Another client's grab, a frozen pointer or a strip not viewable yet: the reply says so, and
    // the pointer stays visible and free until a later read gets the grab.
    if (const std::optional<bool> taken = grabStrip(x11Connection())) {
        m_grabbed = *taken;
        m_positionKnown = false;
        m_resting = false;
        m_eventsAtGrab = m_windows.pointerEvents();
    }
    if (m_grabbed) strip()->setCursor(Qt::BlankCursor);
    return m_grabbed;
}

void QtPointerDevice::unconfine() {
    if (!m_grabbed) return;
    m_grabbed = false;
    m_positionKnown = false;
    m_resting = false;
    if (QWidget* s = strip()) s->unsetCursor();
    xcb_connection_t* c = x11Connection();
    if (!c) return;
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    // A list opened from the keyboard while the strip held the pointer could not take it then
    // (the server refuses its grab beside ours); it gets it now, so that clicking elsewhere
    // closes it as usual. Hiding the list ends that grab.
    if (QWidget* popup = QApplication::activePopupWidget())
        if (QWindow* window = popup->windowHandle()) window->setMouseGrabEnabled(true);
}

bool QtPointerDevice::acquire() {
    m_lastPosition = pointerPosition();
    return true;
}

void QtPointerDevice::letGo() {
    m_pending.clear();
}

std::optional<bool> QtPointerDevice::grabStrip(xcb_connection_t* c) {
    const auto stripWindow = static_cast<xcb_window_t>(strip()->winId());
    const auto mask = static_cast<std::uint16_t>(XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                                 XCB_EVENT_MASK_POINTER_MOTION);
    // The grab names no cursor: within the strip its own cursor shows, Qt's blank one while the
    // grab holds, so the pointer is hidden exactly as long as the server holds it for us.
    auto cookie = xcb_grab_pointer(c, 0, stripWindow, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, stripWindow,
                                   XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c, cookie, nullptr);
    if (!reply) return std::nullopt;
    const bool taken = reply->status == XCB_GRAB_STATUS_SUCCESS;
    free(reply);
    return taken;
}

void QtPointerDevice::keepGrab() {
    // Another client asking for the pointer while we hold it is refused, yet the X server lifts
    // our grab's confinement as it answers (it un-confines before it looks whose grab it is):
    // the grab stays ours in name, and the pointer can leave the strip. Taken again after the
    // pointer moved, the grab confines it once more; a pointer at rest costs no question.
    const std::uint64_t seen = m_windows.pointerEvents();
    // Only an X display ever grants the grab.
    if (!m_grabbed || seen == m_eventsAtGrab) return;
    xcb_connection_t* c = x11Connection();
    if (!c || !strip() || xcb_connection_has_error(c)) return;
    // Refused (another client holds the pointer now): asked again on the next read.
    if (grabStrip(c).value_or(false)) m_eventsAtGrab = seen;
}

std::vector<MouseEvent> QtPointerDevice::takeButtonEvents() {
    std::vector<MouseEvent> events;
    events.swap(m_pending);
    return events;
}

std::vector<MouseEvent> QtPointerDevice::takeEvents() {
    keepGrab();
    std::vector<MouseEvent> events;
    events.swap(m_pending);
    const QPoint now = pointerPosition();
    const QPoint motion = now - m_lastPosition;
    m_lastPosition = now;
    if (!motion.isNull()) events.insert(events.begin(), {MouseEvent::Kind::Motion, motion.x(), motion.y(), 0, false});
    return events;
}

void QtPointerDevice::movePointer(int surfaceX, int surfaceY) {
    QWidget* s = strip();
    if (!s) return;
    const QPoint at(surfaceX, surfaceY);
    // Found at this very spot with no pointer event since: under the grab it is still there.
    if (m_grabbed && m_resting && at == m_restingAt && m_windows.pointerEvents() == m_restingEvents) return;
    const QPoint target = s->mapToGlobal(at);
    m_resting = false;
    if (m_x11 && pointerPosition() != target) {
        QCursor::setPos(target);
        m_positionKnown = false;
    } else if (m_grabbed) {
        m_resting = true;
        m_restingAt = at;
        m_restingEvents = m_eventsAtQuery;
    }
    // Where the pointer cannot be moved (Wayland), motion is measured from where it really is.
    m_lastPosition = m_x11 ? target : pointerPosition();
}

}  // namespace plomvex
