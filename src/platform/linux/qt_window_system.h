#pragma once

#include <QComboBox>
#include <QMessageBox>
#include <QObject>
#include <QProxyStyle>
#include <QTimer>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/key_reading.h"
#include "platform/linux/nested_loops.h"
#include "platform/platform.h"
#include "platform/placement.h"

class QDialog;
class QDialogButtonBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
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

class QtWindowSystem : public QObject, public WindowSystem, public WindowHost {
public:
    QtWindowSystem();
    ~QtWindowSystem() override;

    WindowEvent waitEvent() override;
    WindowEvent pollEvent() override;
    void startWakeTimer(int periodMs) override;
    void setWindowCallback(WindowCallback callback) override;
    void setDisplayLostCallback(std::function<void()> callback) override;
    void keepKeysFromLists(KeyFilter kept) override { m_keptFromLists = std::move(kept); }
    void openWindow(int x, int y, int clientWidth, int clientHeight, std::string_view title) override;
    Point windowPosition() override;
    void resizeWindow(int x, int y, int clientWidth, int clientHeight) override;
    ClientRoom clientRoom(Point frameAt) override;
    void placeLists(int top, const ListsRow& row) override;
    void setDialogWords(const DialogWords& words) override;
    // Gives the box's standard buttons the words last set, where one was set.
    void nameButtons(QMessageBox& box) const;
    void createList(ListId list, int x, int y, int width, int height) override;
    void appendItem(ListId list, std::string_view text) override;
    void setItemText(ListId list, int position, std::string_view text) override;
    int fittingListWidth(std::string_view text) override;
    void setTooltip(ListId list, std::string_view text) override;
    void setSelected(ListId list, int position) override;
    int selected(ListId list) override;
    Point cursorPosition() override;
    Point screenToClient(Point screen) override;
    bool showMessageBox(std::string_view title, std::string_view text) override;
    std::vector<KeyEvent> takeKeyEvents() override;
    void copyText(std::string_view utf8) override;
    void showTotal(std::string_view text) override;
    int showMenu(std::span<const MenuItem> items, Point at) override;
    void showEntry(const EntryRow::Boxes& boxes, const EntryTexts& texts, bool takeKeyboard) override;
    void hideEntry() override;
    std::string entryText() override;
    void setEntryText(std::string_view utf8) override;
    void selectEntryText(int first, int count) override;
    void showEntryMessage(std::string_view text) override;
    void keepKeysFromEntry(KeyFilter kept) override { m_keptFromEntry = std::move(kept); }
    std::optional<std::string> askLine(std::string_view title, std::string_view prompt) override;
    QLineEdit* entryField() const { return m_entry; }

    void queueEvent(WindowEvent event);
    // Input from the program's other windows, for the same rules as the main window's keys.
    void queueInput(const KeyEvent& event) override { m_keys.push_back(event); }
    // An ending that nobody need be there to see (a signal, the session going): whatever menu or
    // box is open closes as dismissed, none opens any more, and the loop takes the close request.
    void queueEnding();
    // Where every window with a loop of its own runs it.
    NestedLoops& nestedLoops() { return m_loops; }
    QWidget* mainWindow() const { return m_window.get(); }
    QComboBox* list(ListId id) const { return id == ListId::Kind ? m_kindList : m_countList; }
    QLabel* totalLabel() const { return m_total; }
    // Mouse button presses and releases over our windows, as X delivers them.
    void setButtonListener(std::function<void(int button, bool pressed)> listener) override { m_buttonListener = std::move(listener); }
    NativeWindow nativeMainWindow() const override { return {m_window.get()}; }
    double hostPixelRatio() const override;
    // Qt lays its windows out for another density itself.
    void setDensityListener(std::function<void()>) override {}
    // An open list grabs the pointer through Qt; that grab is the list's until it closes.
    bool popupShown() const override;
    // The strip's pointer device holds the pointer with its own grab.
    void holdPointer(std::optional<ScreenBox>) override {}
    bool askYesNo(NativeWindow over, std::string_view title, std::string_view question) override;
    std::optional<std::string> askText(NativeWindow over, std::string_view title, std::string_view prompt) override;
    // Every message reaches the program's other windows through Qt.
    void setSideWindowFilter(std::function<bool(void*)>) override {}
    std::size_t queuedEvents() const { return m_queue.size(); }
    // Pointer events (motion, buttons, crossings) delivered to our windows so far.
    std::uint64_t pointerEvents() const override { return m_pointerEvents; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToMainWindow(const QWindow* window) const;
    // Records the keys and right clicks the rules read; true for a key the lists must not see.
    bool noteInput(const QWindow* window, QEvent* event, ReleaseKind repeat);
    // Whether a key event is a held key's repeat, whatever Qt found (a press is Real or Repeat).
    ReleaseKind isRepeat(const QKeyEvent& event);
    // The release waiting for the next press to tell what it was goes to the rules, marked as
    // that press says; the next press of any key, or none (code -1), also ends its wait.
    void settleWaitingRelease(int keyCode, bool repeat);
    bool keyDownAtServer(int keyCode) const;
    // OK and Cancel for a dialog of the program's own, in the player's language, that accept and
    // reject `box`.
    QDialogButtonBox* okCancelButtons(QDialog& box) const;
    // The program's name for a key (platform.h), 0 for keys it never answers to.
    int programKey(const QKeyEvent& event) const;

    static void onExit();
    static void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text);

    std::deque<WindowEvent> m_queue;
    bool m_exposed = false;
    // Wayland tells no window where it is: its place reads back as it was given.
    bool m_placeKnown = true;
    WindowPlace m_place;
    // The display-loss save may ask for the place from Qt's Wayland thread.
    mutable std::mutex m_placeLock;
    std::function<void()> m_displayLost;
    QTimer m_wakeTimer;
    WindowCallback m_callback;
    KeyFilter m_keptFromLists;
    KeyFilter m_keptFromEntry;
    std::function<void(int, bool)> m_buttonListener;
    std::uint64_t m_pointerEvents = 0;
    // Declared before the window: the lists use it until they are gone.
    std::unique_ptr<NarrowListStyle> m_listStyle;
    std::unique_ptr<MainWindowWidget> m_window;
    QComboBox* m_kindList = nullptr;
    QComboBox* m_countList = nullptr;
    QLabel* m_total = nullptr;
    // The typed-roll entry, made when first shown.
    QLineEdit* m_entry = nullptr;
    QPushButton* m_entryButton = nullptr;
    QLabel* m_entryMessage = nullptr;
    // What had the keyboard before the entry took it, for when it closes.
    QPointer<QWidget> m_focusBeforeEntry;
    // Where the program last put the lists row's parts; the total, made later, goes there too.
    ListsRow m_row;
    // What a list takes beside its text (frame, arrow, margins), once measured.
    std::optional<int> m_listAround;
    // The one context menu, filled anew each time it opens: its native window stays for the run,
    // so none goes away under a held button (see the strip's, qt_surface.cpp).
    QMenu* m_menu = nullptr;
    std::vector<std::pair<QMessageBox::StandardButton, QString>> m_dialogWords;
    std::string m_totalText;
    std::vector<KeyEvent> m_keys;
    KeyReleaseTimes m_releaseTimes;
    std::optional<KeyEvent> m_waitingRelease;
    int m_waitingReleaseCode = -1;
    NestedLoops m_loops;
};

// How Qt's Wayland plugin begins its last warning before it ends the process ("The Wayland
// connection broke. Did the Wayland compositor die?", "... experienced a fatal error: ...").
inline constexpr char kWaylandConnectionLost[] = "The Wayland connection ";
// True for that warning: the display is gone and the process ends right after it.
bool isDisplayLostWarning(QtMsgType type, const QString& text);

// Where the window goes for a stored place: moved only when its title bar could not be grabbed
// there (src/platform/placement.h).
Point visiblePosition(Point stored, Size frameSize);

}  // namespace plomvex
