#include "platform/linux/qt_side_window.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include "platform/placement.h"
#include "platform/window_layout.h"

namespace plomvex {

namespace {

Rect rectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The window's least size with the window manager's decoration around it.
Size leastOuter(const QWidget& window, QSize decoration) {
    return {window.minimumWidth() + decoration.width(), window.minimumHeight() + decoration.height()};
}

}  // namespace

SideWindowPlace::SideWindowPlace(QWidget& window, QWidget* main) : m_window(window), m_main(main) {
    if (main) main->installEventFilter(this);
}

void SideWindowPlace::openBeside() {
    if (!m_main) return;
    const QRect frame = m_main->frameGeometry();
    const QScreen* screen = m_main->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(frame.topLeft(), QSize(4096, 4096));
    // Before it was ever shown the frame is not known yet: the window manager's decoration is
    // taken to be as thick as the main window's.
    QSize size = m_window.frameGeometry().size();
    if (!m_window.testAttribute(Qt::WA_WState_Created) || size == m_window.size()) size += frame.size() - m_main->size();
    const QSize decoration = size - m_window.size();
    const Rect placed = placeBeside(rectOf(frame), {size.width(), size.height()}, leastOuter(m_window, decoration), rectOf(room),
                                    kSideWindowGap);
    if (placed.width != size.width() || placed.height != size.height())
        m_window.resize(placed.width - decoration.width(), placed.height - decoration.height());
    m_window.move(placed.x, placed.y);
}

void SideWindowPlace::keepAside() {
    if (!m_main || !m_window.isVisible()) return;
    const QScreen* screen = m_main->screen();
    if (!screen) return;
    const QRect frame = m_window.frameGeometry();
    const QSize decoration = frame.size() - m_window.size();
    const Rect placed = plomvex::keepAside(rectOf(m_main->frameGeometry()), rectOf(frame), leastOuter(m_window, decoration),
                                           rectOf(screen->availableGeometry()), kSideWindowGap);
    if (placed.width != frame.width() || placed.height != frame.height())
        m_window.resize(placed.width - decoration.width(), placed.height - decoration.height());
    if (placed.x != frame.x() || placed.y != frame.y()) m_window.move(placed.x, placed.y);
}

bool SideWindowPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_main && event->type() == QEvent::Resize) keepAside();
    return QObject::eventFilter(watched, event);
}

}  // namespace plomvex
