#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class QAction;
class QDialog;
class QMenu;

namespace plomvex {

// A menu, a message box, a question or a file dialog runs an event loop of its own until a
// person answers it, and the main loop, where endings are taken, waits behind it. Every such
// loop runs here, so that an ending (a signal, the session going) closes them all as dismissed
// and the main loop can end and save at once. No other file calls exec(): a test of the sources
// fails if one does.
class NestedLoops {
public:
    // What exec() gave (QDialog::Accepted, a message box's button) when a person answered; none
    // when an ending closed the dialog, or had come before and it never showed.
    std::optional<int> run(QDialog& dialog);
    // The entry chosen; null when dismissed, by a person or by an ending.
    QAction* run(QMenu& menu, QPoint at);
    // Closes every window running here, the latest first, and keeps any later one from opening.
    void endAll();
    bool ended() const { return m_ended; }
    // Windows whose loops are running now.
    std::size_t running() const;

private:
    // Registers window while open runs its loop; false when an ending came first or meanwhile.
    template <typename Open>
    bool runLoop(QWidget& window, Open open);

    std::vector<QPointer<QWidget>> m_running;
    bool m_ended = false;
};

}  // namespace plomvex
