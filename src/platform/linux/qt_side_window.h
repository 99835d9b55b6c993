#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace plomvex {

// A second window of the program (the History, the Chances) kept beside the main window: opened
// beside it, on the side with room in the work area of its screen, and moved out of its way where
// the main window grows over it (bigger dice, more of them); clear of the program's other second
// window where the work area has room. The least size is the window's own.
class SideWindowPlace final : public QObject {
public:
    // `main` may be missing (no main window yet): the window then opens where the system puts it.
    SideWindowPlace(QWidget& window, QWidget* main);

    // Before the window shows: beside the main window, no larger than the work area, and smaller
    // where that keeps the main window clear.
    void openBeside();
    // Out of the main window's way again where it grew over the window.
    void keepAside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Once the window manager has framed a window opened by a guess of its frame: back inside
    // the work area where the real frame reaches out of it.
    void settle();

    QWidget& m_window;
    QPointer<QWidget> m_main;
    // Whether the window was opened with its frame guessed, and the work area it was opened in.
    bool m_guessed = false;
    QRect m_room;
};

}  // namespace plomvex
