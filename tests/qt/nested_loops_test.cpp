#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <functional>

#include "platform/linux/end_signals.h"
#include "platform/linux/qt_window_system.h"

namespace plomvex {
namespace {

// What the user sees besides the main window: menus, boxes, dialogs.
int otherWindowsShown(const QtWindowSystem& windows) {
    int shown = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != windows.mainWindow()) ++shown;
    return shown;
}

// Every way the program opens a window with a loop of its own, and what it gives when nothing
// was chosen or answered. A window added later with such a loop belongs in this table.
struct Opening {
    const char* name;
    // Opens the window and returns whether anything was chosen or answered yes.
    std::function<bool(QtWindowSystem&)> open;
};

const MenuItem kMenu[] = {{"Roll", "Return", false, false}, {"About", "", false, false}};

std::vector<Opening> openings() {
    return {
        {"the menu", [](QtWindowSystem& w) { return w.showMenu(kMenu, {140, 100}) != -1; }},
        {"a message box", [](QtWindowSystem& w) { return w.showMessageBox("About Plomvex", "text"); }},
        // A question as a later window asks it: Yes and No, No the default.
        {"a question",
         [](QtWindowSystem& w) {
             QMessageBox box(QMessageBox::Question, "Clear?", "Clear?", QMessageBox::Yes | QMessageBox::No,
                             w.mainWindow());
             box.setDefaultButton(QMessageBox::No);
             const auto answer = w.nestedLoops().run(box);
             return answer && *answer == QMessageBox::Yes;
         }},
        {"a dialog",
         [](QtWindowSystem& w) {
             QDialog dialog(w.mainWindow());
             dialog.resize(200, 100);
             return w.nestedLoops().run(dialog) == QDialog::Accepted;
         }},
    };
}

// Should an ending not reach a window, a person closes it 3 s later, and the test fails rather
// than waits for ever.
struct LatePerson {
    QTimer timer;
    LatePerson() {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] {
            for (QWidget* open : {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
                if (open) open->hide();
        });
        timer.start(3000);
    }
};

struct Window {
    QtWindowSystem windows;
    // Wired as the program wires it: a signal closes whatever is open and asks the loop to end.
    EndSignals endSignals{[this] { windows.queueEnding(); }};
    // The context of every timer a test sets that looks at the test's own locals: a timer that
    // has not fired when the test ends (no loop ran, as after an ending) dies with it, instead
    // of firing in the next test's loop and writing into a stack that is no longer its.
    QObject scope;
    Window() { windows.openWindow(0, 0, 258, 120, "loops"); }
};

// A signal while the window is up closes it at once as dismissed; the close request follows.
TEST(NestedLoops, ASignalClosesEveryWindowWithALoopOfItsOwnAsDismissed) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const Opening& o : openings()) {
            SCOPED_TRACE(std::string(o.name) + ", signal " + std::to_string(signal));
            Window w;
            bool wasShown = false;
            QElapsedTimer clock;
            QTimer::singleShot(50, &w.scope, [&] {
                wasShown = otherWindowsShown(w.windows) == 1 && w.windows.nestedLoops().running() == 1;
                clock.start();
                std::raise(signal);
            });
            LatePerson late;
            EXPECT_FALSE(o.open(w.windows));
            EXPECT_TRUE(wasShown);
            EXPECT_LT(clock.elapsed(), 1000);
            EXPECT_EQ(otherWindowsShown(w.windows), 0);
            EXPECT_EQ(w.windows.nestedLoops().running(), 0u);
            EXPECT_EQ(w.windows.pollEvent(), WindowEvent::CloseRequest);
        }
    }
}

// After an ending nothing opens any more: a menu asked for in the same pass, or the save error
// box of the shut-down, never shows and counts as dismissed.
TEST(NestedLoops, AfterAnEndingNothingOpens) {
    for (const Opening& o : openings()) {
        SCOPED_TRACE(o.name);
        Window w;
        w.windows.queueEnding();
        int shown = 0;
        QTimer::singleShot(0, &w.scope, [&] { shown = otherWindowsShown(w.windows); });
        LatePerson late;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(o.open(w.windows));
        EXPECT_LT(clock.elapsed(), 100);
        EXPECT_EQ(shown, 0);
    }
}

// A window opened from inside another one's loop closes with it, the inner one first.
TEST(NestedLoops, AnEndingClosesWindowsOpenedInsideEachOther) {
    Window w;
    LatePerson late;
    bool inner = true;
    QTimer::singleShot(50, &w.scope, [&] {
        QTimer::singleShot(50, &w.scope, [] { std::raise(SIGTERM); });
        inner = w.windows.showMessageBox("About Plomvex", "inner");
    });
    EXPECT_EQ(w.windows.showMenu(kMenu, {0, 0}), -1);
    EXPECT_FALSE(inner);
    EXPECT_EQ(otherWindowsShown(w.windows), 0);
    EXPECT_EQ(w.windows.pollEvent(), WindowEvent::CloseRequest);
}

// A person's answer still counts when no ending came.
TEST(NestedLoops, APersonsAnswerCounts) {
    Window w;
    QTimer::singleShot(50, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    QMessageBox box(QMessageBox::Question, "Clear?", "Clear?", QMessageBox::Yes | QMessageBox::No,
                    w.windows.mainWindow());
    EXPECT_EQ(w.windows.nestedLoops().run(box), QMessageBox::Yes);
    QTimer::singleShot(50, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    EXPECT_TRUE(w.windows.showMessageBox("Error", "text"));
    EXPECT_EQ(w.windows.queuedEvents(), 0u);
}

}  // namespace
}  // namespace plomvex
