/*
 * Sends key, mouse and focus events to a real window and compares them with what the program then
 * takes from its queue; the total label, the clipboard and the menu are checked as well. Events go
 * to the native window, so Qt passes them on to the focused widget as it would a player's. Taking
 * the events empties the queue, so each check sees only what came since the last. showMenu blocks
 * until its popup closes, so a timer queued beforehand plays the user.
 */
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include "app/holds.h"
#include "app/typed_roll.h"
#include "platform/linux/qt_window_system.h"

namespace plomvex {
namespace {

// A window with both lists filled and an entry selected in each, so a key that wrongly reached a
// list could show as a changed selection. The keys are kept from the lists by the program's own
// rule, keptFromLists.
struct Window {
    QtWindowSystem windows;
    Window() {
        windows.openWindow(0, 0, 258, 120, "keys");
        windows.createList(ListId::Kind, 0, 100, 75, 20);
        windows.createList(ListId::Count, 80, 100, 50, 20);
        for (const char* item : {"Classic", "Coin", "Dice D8"}) windows.appendItem(ListId::Kind, item);
        for (const char* item : {"1", "2", "3"}) windows.appendItem(ListId::Count, item);
        windows.setSelected(ListId::Kind, 1);
        windows.setSelected(ListId::Count, 2);
        windows.keepKeysFromLists(keptFromLists);
        // Drops anything queued while the window was set up.
        windows.takeKeyEvents();
    }
    // The native window, not the widget: a key sent here goes through Qt's choice of the focused
    // widget, which sending to a list directly would skip.
    QWindow* handle() const { return windows.mainWindow()->windowHandle(); }
};

// Turns events into one line of text so that a mismatch can be read at a glance, as in "4096 down
// mods 2;". Repeat and popup appear only when set, the place only for the right button.
std::string describe(const std::vector<KeyEvent>& keys) {
    std::string out;
    for (const KeyEvent& k : keys) {
        out += std::to_string(k.key) + (k.pressed ? " down" : " up") + " mods " + std::to_string(k.modifiers);
        if (k.autoRepeat) out += " repeat";
        if (k.popupOpen) out += " popup";
        if (k.key == kKeyRightButton) out += " at " + std::to_string(k.at.x) + "," + std::to_string(k.at.y);
        out += ";";
    }
    return out;
}

TEST(WindowKeys, KeysReachTheProgramWhicheverListHasTheFocusAndLeaveTheListsAlone) {
    struct Case {
        const char* name;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        // Empty when the key is left to the lists and must not be reported. In the modifiers Ctrl
        // counts 1 and Shift 2. Ctrl+C arrives as a code of its own with no modifiers left, while
        // Ctrl+1 stays the digit with Ctrl.
        std::string expected;
    } cases[] = {
        {"Return", QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, false, "4096 down mods 0;"},
        {"Return let go", QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, false, "4096 up mods 0;"},
        {"keypad Enter", QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, false, "4096 down mods 0;"},
        {"Return repeating", QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, true, "4096 down mods 0 repeat;"},
        {"Shift+Return", QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, false, "4096 down mods 2;"},
        {"Copy", QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, false, "4098 down mods 0;"},
        {"M", QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, false, "77 down mods 0;"},
        {"Ctrl+1", QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier, false, "49 down mods 1;"},
        {"Menu", QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier, false, "4097 down mods 0;"},
        {"Space", QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, false, ""},
        {"Down arrow", QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, false, ""},
    };
    // All cases run once with each list focused, in a new window each time, so neither the focus
    // nor an earlier round can decide the outcome.
    for (ListId focus : {ListId::Kind, ListId::Count}) {
        Window w;
        w.windows.list(focus)->setFocus();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            QKeyEvent event(c.type, c.key, c.modifiers, QString(), c.autoRepeat);
            QCoreApplication::sendEvent(w.handle(), &event);
            EXPECT_EQ(describe(w.windows.takeKeyEvents()), c.expected);
        }
        // After all the keys, both selections must still be those made by Window.
        EXPECT_EQ(w.windows.selected(ListId::Kind), 1);
        EXPECT_EQ(w.windows.selected(ListId::Count), 2);
    }
}

// With the typed-roll entry focused its own keys reach the program marked as the entry's and
// never the field; every other key is the field's, reported marked so that no rule of the window
// takes it.
TEST(WindowKeys, TheEntrysKeysAreItsOwnAndTheRestTheFields) {
    Window w;
    w.windows.keepKeysFromEntry(keptFromEntry);
    w.windows.showEntry(EntryRow::boxes(120, 330), {"Roll to type", "Save…"}, true);
    QLineEdit* field = w.windows.entryField();
    ASSERT_TRUE(field);
    // Without the focus in the field, the keys below would go to a list and prove nothing about
    // the entry.
    ASSERT_EQ(w.windows.mainWindow()->focusWidget(), field);
    // The text is passed along with the code because a line edit inserts an event's text, not its
    // key.
    const auto key = [&](QEvent::Type type, int code, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event(type, code, modifiers, text);
        QCoreApplication::sendEvent(w.handle(), &event);
    };
    key(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, "M");
    key(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, "");
    key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, "");
    // Four keys in, four events out in the same order, each marked as the entry's, whether the
    // field or the program acts on it.
    std::string seen;
    for (const KeyEvent& e : w.windows.takeKeyEvents()) seen += std::to_string(e.key) + (e.inEntry ? " entry;" : ";");
    EXPECT_EQ(seen, "77 entry;4129 entry;4096 entry;83 entry;");
    // The letter went into the field; Return and Ctrl+S did not reach it.
    EXPECT_EQ(field->text(), "M");
    w.windows.setEntryText("2d6+x");
    // Start and length, counted from 0: position 4 of "2d6+x" is the x.
    w.windows.selectEntryText(4, 1);
    EXPECT_EQ(field->selectedText(), "x");
    EXPECT_EQ(field->accessibleName(), "Roll to type");
    w.windows.hideEntry();
    EXPECT_FALSE(field->isVisible());
    // Hiding the entry must also move the focus away, or later keys would still be meant for a
    // field nobody sees.
    EXPECT_NE(w.windows.mainWindow()->focusWidget(), field);
}

// Three events go in and two come out: the right button with its place, and the loss of the
// keyboard as a release with a code of its own. The left button gives nothing.
TEST(WindowKeys, RightButtonInClientPlacesAndLosingTheKeyboard) {
    Window w;
    const QPointF at(200, 110);
    QMouseEvent right(QEvent::MouseButtonPress, at, w.handle()->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w.handle(), &right);
    QMouseEvent left(QEvent::MouseButtonPress, at, w.handle()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w.handle(), &left);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(w.handle(), &out);
    EXPECT_EQ(describe(w.windows.takeKeyEvents()), "4099 down mods 0 at 200,110;4100 up mods 0;");
    // The lists and the strip have native windows of their own; the place is the client area's.
    QWidget child(w.windows.mainWindow());
    child.setGeometry(130, 100, 50, 20);
    // Asking for the id forces a native window for the child, so the event can be sent to the
    // child's own handle.
    child.winId();
    // The place is given in the child's coordinates: 5,6 in a child at 130,100 must come out as
    // 135,106.
    QMouseEvent onChild(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(5, 6), Qt::RightButton, Qt::RightButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(child.windowHandle(), &onChild);
    EXPECT_EQ(describe(w.windows.takeKeyEvents()), "4099 down mods 0 at 135,106;");
}

TEST(WindowKeys, TotalLabelCopyAndMenu) {
    Window w;
    w.windows.showTotal("= 23");
    QLabel* total = w.windows.totalLabel();
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->isVisible());
    EXPECT_EQ(total->text(), "= 23");
    // The Count list starts at 80 and is 50 wide, so 130 is the first place to the right of it;
    // the label shares its row and height.
    EXPECT_GE(total->x(), 130);
    EXPECT_EQ(total->y(), 100);
    EXPECT_EQ(total->height(), 20);
    // An empty total hides the label instead of leaving a blank one.
    w.windows.showTotal("");
    EXPECT_FALSE(total->isVisible());

    w.windows.copyText("Coin: Орёл, Решка");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Coin: Орёл, Решка"));

    // After the text and its keys come two flags: whether the entry can be ticked and whether it
    // is ticked. The menu shown below bears this out: only Sound has a box, and it is set.
    const MenuItem items[] = {{"Roll", "Return", false, false}, {"Sound", "M", true, true}, {"About", "", false, false}};
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu nothing is recorded, and the comparison of the shown entries fails.
        if (!menu) return;
        for (QAction* a : menu->actions()) shown << a->text() + (a->isCheckable() ? (a->isChecked() ? " [x]" : " [ ]") : "");
        // As a user picks it: the entry under the keyboard, then Return.
        menu->setActiveAction(menu->actions().at(1));
        QKeyEvent pick(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &pick);
    });
    EXPECT_EQ(w.windows.showMenu(items, {140, 100}), 1);
    EXPECT_EQ(shown, QStringList({"Roll\tReturn", "Sound\tM [x]", "About"}));
    // Closing the menu without a choice must give -1, which cannot be mistaken for the first
    // entry, 0.
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) menu->hide();
    });
    EXPECT_EQ(w.windows.showMenu(items, {140, 100}), -1);
}

// A submenu opens beside its entry by the keys and its entries count on from the ones before it;
// radio entries are one exclusive group; the keys show in the shortcut column.
TEST(WindowKeys, MenuWithASubmenuAndARadioGroup) {
    Window w;
    // The fifth value puts an entry into a radio group, 1 or 2 here and 0 for none; the sixth
    // holds a submenu's entries; the last asks for a separator before the entry.
    const MenuItem languages[] = {{"System", "", true, true, 2}, {"English", "", true, false, 2}, {"Deutsch", "", true, false, 2}};
    const MenuItem items[] = {{"Roll", "Return", false, false},
                              {"Normal", "", true, true, 1, {}, true},
                              {"Large", "Ctrl+=", true, false, 1},
                              {"Language", "", false, false, 0, languages, true},
                              {"Quit", "Ctrl+Q", false, false}};
    QStringList shown;
    QStringList inSubmenu;
    bool oneGroup = false;
    // Sends to whichever popup is active at that moment, so the same helper drives first the menu
    // and then the submenu.
    const auto key = [](int code) {
        QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(QApplication::activePopupWidget(), &e);
    };
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            shown << (a->isSeparator() ? "-" : a->text() + (a->menu() ? " >" : "") + (a->isChecked() ? " [x]" : ""));
        // Separators are actions as well and shift the places: 0 Roll, 1 separator, 2 Normal, 3
        // Large, 4 separator, 5 Language, 6 Quit.
        const QList<QAction*> actions = menu->actions();
        oneGroup = actions.at(2)->actionGroup() && actions.at(2)->actionGroup() == actions.at(3)->actionGroup() &&
                   actions.at(2)->actionGroup()->isExclusive();
        menu->setActiveAction(actions.at(5));
        key(Qt::Key_Right);
        // Leaves the submenu time to open before it is looked at. The pointer menu is copied
        // because the outer function has returned by then; the rest is captured by reference and
        // lives on, since showMenu is still blocking.
        QTimer::singleShot(50, [&, menu] {
            auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // If no submenu came up, the menu is hidden so that showMenu returns and the test
            // fails instead of waiting.
            if (!sub || sub == menu) {
                inSubmenu << "no submenu";
                menu->hide();
                return;
            }
            for (QAction* a : sub->actions()) inSubmenu << a->text() + (a->isChecked() ? " [x]" : "");
            // Beside its entry, not over it.
            if (sub->geometry().left() < menu->geometry().right() - 4) inSubmenu << "over the menu";
            // Steps down until Deutsch is active. The limit of three covers a start with no entry
            // active and ends the loop if Deutsch is not reached.
            for (int i = 0; i < 3 && !(sub->activeAction() && sub->activeAction()->text() == "Deutsch"); ++i)
                key(Qt::Key_Down);
            key(Qt::Key_Return);
        });
    });
    // Roll, Normal and Large are 0, 1 and 2. Language only opens its submenu and takes no number,
    // so System, English and Deutsch are 3, 4 and 5.
    EXPECT_EQ(w.windows.showMenu(items, {140, 100}), 5);
    EXPECT_EQ(shown, QStringList({"Roll\tReturn", "-", "Normal [x]", "Large\tCtrl+=", "-", "Language >", "Quit\tCtrl+Q"}));
    EXPECT_TRUE(oneGroup);
    EXPECT_EQ(inSubmenu, QStringList({"System [x]", "English", "Deutsch"}));
    // Opened again, the menu holds only what it is given now.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Only the count is needed: entries left over from the first menu would make it more than
        // 1.
        if (menu) shown = QStringList{QString::number(menu->actions().size())};
        if (menu) menu->hide();
    });
    EXPECT_EQ(w.windows.showMenu(std::span(items, 1), {140, 100}), -1);
    EXPECT_EQ(shown, QStringList{"1"});
}

}  // namespace
}  // namespace plomvex

