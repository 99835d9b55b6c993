#include "platform/mouse.h"

#include <algorithm>
#include <utility>

namespace plomvex {

void Mouse::freePointer() {
    m_device.unconfine();
    m_hidden = false;
    if (m_deviceSetUp) m_device.letGo();
}

int Mouse::readMouse() {
    if (!m_released && m_device.popupOpen()) m_popupInterrupted = true;
    if (m_released || !m_device.isForeground()) {
        // A click on the strip comes with the pointer's arrival, in the pass that takes the
        // capture; it is kept for the read after the capture. Clicks elsewhere in the window,
        // or while the window is not in front, are dropped on the next read.
        m_beforeCapture.clear();
        for (const auto& e : m_device.takeButtonEvents())
            if (m_released && e.kind == MouseEvent::Kind::Button) m_beforeCapture.push_back(e);
        freePointer();
        // The device is let go; input that comes while we are away is not ours. That includes
        // the release of a button held now: it would never be seen, and the button would read
        // as held until the next click.
        m_deviceSetUp = false;
        m_buttons = {};
        return 0;
    }
    if (m_popupInterrupted) {
        // When the list closes the pointer is wherever the user left it: the capture goes on
        // from there if that is on the strip, and is never pulled back onto the strip.
        const auto at = m_device.pointerOnSurface();
        if (!at) return 0;
        m_popupInterrupted = false;
        m_trackedX = std::clamp(at->x, 0, m_geometry.width() - 1);
        m_trackedY = std::clamp(at->y, 0, m_geometry.height() - 1);
    }
    if (!m_hidden) {
        // Not held yet: nothing is read and the next read tries again, so the pointer is never
        // moved about while it is visible and free.
        m_hidden = m_device.confine();
        if (!m_hidden) return 0;
    }
    if (!m_deviceSetUp) {
        m_deviceSetUp = m_device.acquire();
        if (!m_deviceSetUp) return 0;
    }
    int dx = 0;
    int dy = 0;
    auto events = std::exchange(m_beforeCapture, {});
    for (auto& e : m_device.takeEvents()) events.push_back(e);
    for (const auto& e : events) {
        if (e.kind == MouseEvent::Kind::Lost) {
            // Events were dropped: trust none of this read, and drop the buttons that matter.
            m_buttons[0] = 0;
            m_buttons[1] = 0;
            m_presses = {};
            return 0;
        }
    }
    for (const auto& e : events) {
        if (e.kind == MouseEvent::Kind::Motion) {
            dx += e.dx;
            dy += e.dy;
        } else if (e.button >= 1 && e.button <= 3) {
            m_buttons[static_cast<std::size_t>(e.button - 1)] = e.pressed ? 1 : 0;
            if (e.pressed) ++m_presses[static_cast<std::size_t>(e.button - 1)];
        }
    }
    m_trackedX = std::clamp(m_trackedX + dx, 0, m_geometry.width() - 1);
    m_trackedY = std::clamp(m_trackedY + dy, 0, m_geometry.height() - 1);
    m_device.movePointer(m_trackedX, m_trackedY);
    return 1;
}

int Mouse::mouseButton(int button) const {
    if (button < 1 || button > 3) return 0;
    return m_buttons[static_cast<std::size_t>(button - 1)];
}

int Mouse::takeMousePress(int button) {
    if (button < 1 || button > 3) return 0;
    return std::exchange(m_presses[static_cast<std::size_t>(button - 1)], 0) > 0 ? 1 : 0;
}

int Mouse::takeMousePresses(int button) {
    if (button < 1 || button > 3) return 0;
    return std::exchange(m_presses[static_cast<std::size_t>(button - 1)], 0);
}

void Mouse::setMousePosition(int x, int y) {
    m_trackedX = x;
    m_trackedY = y;
}

void Mouse::captureMouse(CaptureChoice choice) {
    if (choice == CaptureChoice::Release) {
        releaseMouse();
        return;
    }
    m_released = false;
    m_popupInterrupted = false;
}


void Mouse::releaseMouse() {
    m_released = true;
    m_popupInterrupted = false;
    m_buttons = {};
    m_presses = {};
    m_beforeCapture.clear();
    freePointer();
    m_deviceSetUp = false;
}

}  // namespace plomvex
