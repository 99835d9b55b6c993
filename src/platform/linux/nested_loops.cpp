#include "platform/linux/nested_loops.h"

#include <QDialog>
#include <QMenu>
#include <algorithm>

namespace plomvex {

template <typename Open>
bool NestedLoops::runLoop(QWidget& window, Open open) {
    if (m_ended) return false;
    m_running.emplace_back(&window);
    open();
    // One that an ending closed has left the list already.
    const auto mine = std::find(m_running.begin(), m_running.end(), &window);
    if (mine != m_running.end()) m_running.erase(mine);
    return !m_ended;
}

std::optional<int> NestedLoops::run(QDialog& dialog) {
    int result = QDialog::Rejected;
    if (!runLoop(dialog, [&] { result = dialog.exec(); })) return std::nullopt;
    return result;
}

QAction* NestedLoops::run(QMenu& menu, QPoint at) {
    QAction* chosen = nullptr;
    if (!runLoop(menu, [&] { chosen = menu.exec(at); })) return nullptr;
    return chosen;
}

void NestedLoops::endAll() {
    m_ended = true;
    // Hiding ends the loop of a menu and of a dialog alike without choosing anything.
    while (!m_running.empty()) {
        const QPointer<QWidget> window = m_running.back();
        m_running.pop_back();
        if (window) window->hide();
    }
}

std::size_t NestedLoops::running() const {
    return static_cast<std::size_t>(
        std::count_if(m_running.begin(), m_running.end(), [](const QPointer<QWidget>& w) { return !w.isNull(); }));
}

}  // namespace plomvex
