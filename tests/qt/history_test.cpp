/*
 * Drives the history window with synthetic key presses and button clicks, then reads back its
 * widgets and the key codes it queued for the program. The window never acts on copy or clear
 * itself: both travel as keys through the shared QtWindowSystem, whose queue the tests drain
 * between steps. Message boxes block in a loop of their own, so a timer armed beforehand answers
 * them from inside. The last part appends lines to a real file in a temporary directory, with the
 * write call replaced to make it fail part way.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/linux/posix_files.h"
#include "platform/linux/qt_history_window.h"
#include "platform/linux/qt_window_system.h"

namespace plomvex {
namespace {

namespace fs = std::filesystem;

// The history window is built from windows, so windows must be declared first: it is then
// constructed before history and destroyed after it.
struct Windows {
    QtWindowSystem windows;
    QtHistoryWindow history{windows};
    Windows() { windows.openWindow(100, 100, 258, 120, "Plomvex v0.81 2019"); }
};

// sendEvent delivers before it returns, so a test can check the outcome on its next line. The
// event goes straight to the given widget, whether or not that has the focus.
void press(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(to, &up);
}

// Drains the queue, so each call reports only what came since the last one. Presses and releases
// are not told apart: a key queued for both would show up twice.
std::vector<int> keys(QtWindowSystem& windows) {
    std::vector<int> codes;
    for (const KeyEvent& e : windows.takeKeyEvents()) codes.push_back(e.key);
    return codes;
}

// The boxes' buttons take the words the program sets, and keep Qt's own where none is set.
TEST(HistoryWindowEdge, TheBoxesButtonsSpeakTheWordsGiven) {
    struct Case {
        DialogWords words;
        QString ok;
        QString yes;
        QString no;
    } cases[] = {
        {{}, "", "", ""},
        {{"OK", "&Ja", "&Nein"}, "OK", "&Ja", "&Nein"},
        {{"Гаразд", "&Так", "&Ні"}, "Гаразд", "&Так", "&Ні"},
    };
    // Runs inside the box's own loop. The reject ends that loop; without it the blocking call
    // under test would not return. "(none)" tells a missing box or button from one with an empty
    // text.
    const auto buttonText = [](QMessageBox::StandardButton which) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QString text = box && box->button(which) ? box->button(which)->text() : QStringLiteral("(none)");
        if (box) box->reject();
        return text;
    };
    for (const auto& c : cases) {
        Windows w;
        w.history.openHistory();
        // A box that is never shown supplies Qt's own wording, so the expectation holds in
        // whatever language Qt runs.
        const QString qtOk = QMessageBox(QMessageBox::NoIcon, "", "", QMessageBox::Ok).button(QMessageBox::Ok)->text();
        w.windows.setDialogWords(c.words);
        QString ok;
        // Armed before the blocking call, because only the box's loop gets to run it.
        QTimer::singleShot(0, [&] { ok = buttonText(QMessageBox::Ok); });
        w.windows.showMessageBox("Error", "text");
        EXPECT_EQ(ok, c.ok.isEmpty() ? qtOk : c.ok);
        QString yes;
        QTimer::singleShot(0, [&] { yes = buttonText(QMessageBox::Yes); });
        // Rejecting counts as no. The question is asked twice since each showing is closed after
        // one button has been read.
        EXPECT_FALSE(w.history.confirm("Clear", "Clear?"));
        QString no;
        QTimer::singleShot(0, [&] { no = buttonText(QMessageBox::No); });
        EXPECT_FALSE(w.history.confirm("Clear", "Clear?"));
        if (c.yes.isEmpty()) {
            // Qt's own words are not pinned here, only that the two differ. Had neither button
            // been found, both would read "(none)" and the second check would fail.
            EXPECT_FALSE(yes.isEmpty());
            EXPECT_NE(yes, no);
        } else {
            EXPECT_EQ(yes, c.yes);
            EXPECT_EQ(no, c.no);
        }
    }
}

TEST(HistoryWindowEdge, ListsNewestFirstAndGivesTheSelectionTopToBottom) {
    Windows w;
    // Already newest first, the order showHistory expects; a line added later goes on top.
    const std::vector<std::string> lines = {"three", "two", "one"};
    w.history.showHistory(lines);
    w.history.addHistoryLine("four");
    w.history.openHistory();
    HistoryWidget* widget = w.history.widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(w.history.historyShown());
    EXPECT_FALSE(widget->isModal());
    EXPECT_EQ(widget->lines()->stringList(), QStringList({"four", "three", "two", "one"}));
    // Opened, the newest line is current and selected, so that Ctrl+C copies it at once.
    EXPECT_EQ(w.history.selectedHistoryLines(), std::vector<std::string>{"four"});

    QListView* list = widget->list();
    // Select adds to the selection without clearing it. Row 3 is picked before row 1, yet the
    // result must follow the list: rows 0, 1 and 3 give four, three, one.
    list->selectionModel()->select(widget->lines()->index(3), QItemSelectionModel::Select);
    list->selectionModel()->select(widget->lines()->index(1), QItemSelectionModel::Select);
    EXPECT_EQ(w.history.selectedHistoryLines(), (std::vector<std::string>{"four", "three", "one"}));
    // The keyboard moves through the list.
    press(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), 3);
    // An empty history replaces the old lines and must leave no selection pointing at them.
    w.history.showHistory({});
    EXPECT_EQ(widget->lines()->rowCount(), 0);
    EXPECT_TRUE(w.history.selectedHistoryLines().empty());
}

TEST(HistoryWindowEdge, CopyAndClearReachTheProgramAsKeysAndEscapeCloses) {
    Windows w;
    w.history.showHistory(std::vector<std::string>{"one"});
    w.history.openHistory();
    HistoryWidget* widget = w.history.widget();
    // Throws away whatever opening the window queued, so that the next check sees the copy key
    // alone.
    keys(w.windows);
    // The list's own Copy would take the current row only: the program's rule copies the selection.
    press(widget->list(), Qt::Key_C, Qt::ControlModifier);
    // One code for a press and a release: the copy must be queued once, not on both.
    EXPECT_EQ(keys(w.windows), std::vector<int>{kKeyHistoryCopy});
    widget->clearButton()->click();
    EXPECT_EQ(keys(w.windows), std::vector<int>{kKeyHistoryClear});
    // Escape is settled by the window itself, so the program gets no key for it.
    press(widget, Qt::Key_Escape);
    EXPECT_FALSE(w.history.historyShown());
    EXPECT_TRUE(keys(w.windows).empty());
}

// No openHistory here: showFairness alone has to bring the widget into being. The texts are shown
// as handed over, not worked out again; they do fit the counts, as (7-5)²/5 + (3-5)²/5 = 1.60.
TEST(HistoryWindowEdge, FairnessShowsTheFiguresAndTheSentenceAsGiven) {
    Windows w;
    FairnessChart chart;
    chart.title = "Coin: 10 dice rolled";
    chart.faces = {"Орёл", "Решка"};
    chart.counts = {7, 3};
    chart.expected = 5;
    chart.figures = {"Expected per face: 5.0", "Chi-square: 1.60 with 1 degrees of freedom", "p = 0.2059"};
    chart.verdict = "Consistent with fair dice.";
    w.history.showFairness(chart);
    HistoryWidget* widget = w.history.widget();
    EXPECT_EQ(widget->fairnessTitle()->text(), "Coin: 10 dice rolled");
    EXPECT_EQ(widget->figures()->text(),
              "Expected per face: 5.0\nChi-square: 1.60 with 1 degrees of freedom\np = 0.2059");
    EXPECT_EQ(widget->verdict()->text(), "Consistent with fair dice.");
    // The bars are painted, so their description is the readable form: each face paired with the
    // count at the same index.
    EXPECT_EQ(widget->bars()->accessibleDescription(), QString::fromUtf8("Орёл: 7, Решка: 3"));
}

// Gives each test an empty working directory, since the paths under test are relative.
class HistoryOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = fs::current_path();
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/plomvex-history-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_directory = pattern;
        fs::current_path(m_directory);
    }
    void TearDown() override {
        // Leave the directory before deleting it, or later tests would start in one that no longer
        // exists.
        fs::current_path(m_previous);
        fs::remove_all(m_directory);
    }
    // A file that is missing reads as an empty string, the same as an empty one.
    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path m_previous;
    fs::path m_directory;
};

TEST_F(HistoryOnDisk, AppendsWholeLinesEndsATornOneAndTakesBackAFailedWrite) {
    struct Case {
        const char* name;
        std::string before;  // nothing: no file
        bool failHalfWay;
        // The file's whole size after the append, or nothing when it failed. For the torn line: 11
        // bytes, a newline to end it, then the 5 of "roll\n" make 17.
        std::optional<std::uint64_t> size;
        std::string after;
    } cases[] = {
        {"a new file", "", false, 5, "roll\n"},
        {"after whole lines", "a\nb\n", false, 9, "a\nb\nroll\n"},
        {"after a torn line", "a\nhalf a li", false, 17, "a\nhalf a li\nroll\n"},
        {"a write that fails half way", "a\n", true, std::nullopt, "a\n"},
    };
    fs::create_directory("data");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file, and an empty before leaves it so, which is what "a
        // new file" needs.
        fs::remove("data/history.txt");
        if (!c.before.empty()) std::ofstream("data/history.txt", std::ios::binary) << c.before;
        int calls = 0;
        // In the failing case the first call puts down half its bytes and reports that short
        // count; later calls fail as on a full disk. If "roll\n" comes in one piece, 2 of its 5
        // bytes land, and appendLine must take them off again to get back to "a\n".
        PosixFileSystem files([&](int fd, const void* data, std::size_t size, off_t offset) -> ssize_t {
            if (c.failHalfWay && ++calls > 1) {
                errno = ENOSPC;
                return -1;
            }
            return ::pwrite(fd, data, c.failHalfWay ? size / 2 : size, offset);
        });
        EXPECT_EQ(files.appendLine("data/history.txt", "roll"), c.size);
        EXPECT_EQ(readText("data/history.txt"), c.after);
    }
    // No folder is made for it.
    PosixFileSystem files;
    EXPECT_EQ(files.appendLine("nowhere/history.txt", "roll"), std::nullopt);
    EXPECT_FALSE(fs::exists("nowhere"));
}

}  // namespace
}  // namespace plomvex
