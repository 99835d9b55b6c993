#include "platform/linux/qt_side_window.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/placement.h"
#include "platform/window_layout.h"

namespace plomvex {

namespace {

Rect rectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The window's least size with the window manager's decoration around it.
Size leastOuter(const QWidget& window, QSize decoration) {
    return {window.minimumWidth() + decoration.width(), window.minimumHeight() + decoration.height()};
}

// What marks a window placed here, for the other one to keep clear of.
constexpr char kSideWindow[] = "plomvexSideWindow";

// The frame of the program's other second window where it shows.
std::optional<Rect> otherFrame(const QWidget& window) {
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && other->property(kSideWindow).toBool()) return rectOf(other->frameGeometry());
    return std::nullopt;
}

}  // namespace

SideWindowPlace::SideWindowPlace(QWidget& window, QWidget* main) : m_window(window), m_main(main) {
    window.setProperty(kSideWindow, true);
    window.installEventFilter(this);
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
    m_guessed = !m_window.testAttribute(Qt::WA_WState_Created) || size == m_window.size();
    if (m_guessed) size += frame.size() - m_main->size();
    m_room = room;
    const QSize decoration = size - m_window.size();
    const Rect placed = placeBeside(rectOf(frame), {size.width(), size.height()}, leastOuter(m_window, decoration), rectOf(room),
                                    kSideWindowGap, otherFrame(m_window));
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
                                           rectOf(screen->availableGeometry()), kSideWindowGap, otherFrame(m_window));
    if (placed.width != frame.width() || placed.height != frame.height())
        m_window.resize(placed.width - decoration.width(), placed.height - decoration.height());
    if (placed.x != frame.x() || placed.y != frame.y()) m_window.move(placed.x, placed.y);
}

void SideWindowPlace::settle() {
    const QRect frame = m_window.frameGeometry();
    if (frame.size() == m_window.size()) return;
    m_guessed = false;
    // A window the manager may resize has a thicker foot (its handle) than the main window: where
    // the guess put it at the work area's edge, it is moved back inside.
    const int dx = std::min(0, m_room.x() + m_room.width() - (frame.x() + frame.width()));
    const int dy = std::min(0, m_room.y() + m_room.height() - (frame.y() + frame.height()));
    if (dx != 0 || dy != 0) m_window.move(frame.x() + dx, frame.y() + dy);
}

bool SideWindowPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_main && event->type() == QEvent::Resize) keepAside();
    // The first news of the frame the window manager gave the window opened by a guess.
    if (watched == &m_window && m_guessed && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) settle();
    return QObject::eventFilter(watched, event);
}

}  // namespace plomvex
