#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace plomvex {

// A second window of the program (the History, the Chances) kept beside the main window: opened
// beside it, on the side with room in the work area of its screen, and moved out of its way where
// the main window grows over it (bigger dice, more of them). The least size is the window's own.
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
    QWidget& m_window;
    QPointer<QWidget> m_main;
};

}  // namespace plomvex
