#pragma once

#include <QComboBox>
#include <QObject>
#include <QProxyStyle>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

class QLabel;
class QMouseEvent;
class QWindow;

namespace plomvex {

class QtWindowSystem;

// The main window: its close button only asks; the program decides when it goes away.
class MainWindowWidget : public QWidget {
public:
    explicit MainWindowWidget(QtWindowSystem& owner);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QtWindowSystem& m_owner;
};

// The lists keep the narrow widths the window was laid out with. With the system's interface
// font their longest items ("Dice D12") would be cut short, so the closed list gives its text
// the room the style leaves around the arrow.
class NarrowListStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
};

class QtWindowSystem : public QObject, public WindowSystem {
public:
    QtWindowSystem();
    ~QtWindowSystem() override;

    int waitEvent() override;
    int pollEvent() override;
    void startWakeTimer(int id, int periodMs) override;
    void setWindowCallback(WindowCallback callback) override;
    void setDisplayLostCallback(std::function<void()> callback) override;
    void openWindow(int x, int y, int clientWidth, int clientHeight, std::string_view title) override;
    Point windowPosition() override;
    void resizeWindow(int x, int y, int clientWidth, int clientHeight) override;
    void createList(ListId list, int x, int y, int width, int height) override;
    void appendItem(ListId list, std::string_view text) override;
    void setItemText(ListId list, int position, std::string_view text) override;
    void setTooltip(ListId list, std::string_view text) override;
    void setSelected(ListId list, int position) override;
    int selected(ListId list) override;
    Point cursorPosition() override;
    Point screenToClient(Point screen) override;
    void showMessageBox(std::string_view title, std::string_view text) override;
    std::vector<KeyEvent> takeKeyEvents() override;
    void copyText(std::string_view utf8) override;
    void showTotal(std::string_view text) override;
    int showMenu(std::span<const MenuItem> items, Point at) override;

    void queueEvent(int code);
    QWidget* mainWindow() const { return m_window.get(); }
    QComboBox* list(ListId id) const { return id == ListId::Kind ? m_kindList : m_countList; }
    QLabel* totalLabel() const { return m_total; }
    // Mouse button presses and releases over our windows, as X delivers them.
    void setButtonListener(std::function<void(int button, bool pressed)> listener) { m_buttonListener = std::move(listener); }
    std::size_t queuedEvents() const { return m_queue.size(); }
    // Pointer events (motion, buttons, crossings) delivered to our windows so far.
    std::uint64_t pointerEvents() const { return m_pointerEvents; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToMainWindow(const QWindow* window) const;
    // Records the keys and right clicks the rules read; true for a key the lists must not see.
    bool noteInput(const QWindow* window, QEvent* event);

    static void onExit();
    static void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text);

    std::deque<int> m_queue;
    bool m_exposed = false;
    // Wayland tells no window where it is: its place reads back as it was given.
    bool m_placeKnown = true;
    QPoint m_givenPlace;
    std::function<void()> m_displayLost;
    QTimer m_wakeTimer;
    WindowCallback m_callback;
    std::function<void(int, bool)> m_buttonListener;
    std::uint64_t m_pointerEvents = 0;
    // Declared before the window: the lists use it until they are gone.
    std::unique_ptr<NarrowListStyle> m_listStyle;
    std::unique_ptr<MainWindowWidget> m_window;
    QComboBox* m_kindList = nullptr;
    QComboBox* m_countList = nullptr;
    QLabel* m_total = nullptr;
    std::string m_totalText;
    std::vector<KeyEvent> m_keys;
};

// Where the window goes when the stored place is on no screen any more.
QPoint visiblePosition(QPoint stored, QSize frameSize);

}  // namespace plomvex
