/*
 * Checks the history window and the history file from outside: what a player sees, a screen reader
 * hears, and a second process finds on disk. The window tests hand lines, a chart or button words
 * to a real window, then read back either its widgets or the key events queued in the window
 * system, because copying, clearing and the own-dice button reach the program as keys. Calls that
 * block on a modal box are answered by a timer queued before them. The file tests run in a
 * temporary directory made current by their fixture, so the relative path data/history.txt is
 * theirs alone, and each test makes the data folder itself before it appends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QListView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QAccessible>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include "platform/linux/posix_files.h"
#include "platform/linux/qt_history_window.h"
#include "platform/linux/qt_window_system.h"

namespace plomvex {
namespace {

namespace fs = std::filesystem;

// The order of the members matters: history is built from windows, so windows has to be
// constructed first and destroyed last. The main window is opened in the constructor, before a
// test can open the history.
struct Windows {
    QtWindowSystem windows;
    QtHistoryWindow history{windows};
    Windows() { windows.openWindow(100, 100, 258, 120, "Plomvex v0.81 2019"); }
};

// Sends both halves of a keystroke straight to the widget. sendEvent delivers at once, so the
// effect can be checked on return without running the event loop.
void press(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(to, &up);
}

// Takes the queued events out and keeps only their codes. Taking empties the queue, so each call
// tells just what came since the last one, and a call whose result is dropped clears the ground
// for the next check.
std::vector<int> keys(QtWindowSystem& windows) {
    std::vector<int> codes;
    for (const KeyEvent& e : windows.takeKeyEvents()) codes.push_back(e.key);
    return codes;
}

// The lines as the list shows them, top to bottom, and as a screen reader hears them.
QStringList shownLines(QListView* list) {
    // Asks the model for each row's display text, so rows scrolled out of sight are included.
    QStringList lines;
    for (int row = 0; row < list->model()->rowCount(); ++row) lines << list->model()->index(row, 0).data().toString();
    return lines;
}

// Reads the rows through the accessible table interface instead of the model. A missing table or
// cell becomes a text of its own, so the comparison fails with something readable and no null
// pointer is followed.
QStringList heardLines(QListView* list) {
    QStringList lines;
    QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(list);
    auto* table = whole ? whole->tableInterface() : nullptr;
    if (!table) return {"(no table)"};
    for (int row = 0; row < table->rowCount(); ++row) {
        QAccessibleInterface* cell = table->cellAt(row, 0);
        lines << (cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)"));
    }
    return lines;
}

// The boxes' buttons take the words the program sets, and keep Qt's own where none is set.
TEST(HistoryWindowEdge, TheBoxesButtonsSpeakTheWordsGiven) {
    // An empty expected text means that Qt's own label must still be there.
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
    // Runs inside the box's own event loop. It rejects the box after reading the label, which is
    // what lets the blocking call that opened it return.
    const auto buttonText = [](QMessageBox::StandardButton which) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QString text = box && box->button(which) ? box->button(which)->text() : QStringLiteral("(none)");
        if (box) box->reject();
        return text;
    };
    for (const auto& c : cases) {
        Windows w;
        w.history.openHistory();
        // A box that is built but not shown gives Qt's own label for OK, so the expectation holds
        // whatever language Qt runs in.
        const QString qtOk = QMessageBox(QMessageBox::NoIcon, "", "", QMessageBox::Ok).button(QMessageBox::Ok)->text();
        w.windows.setDialogWords(c.words);
        QString ok;
        // A zero timer fires only once an event loop runs, here the one inside showMessageBox. It
        // must therefore be queued before the call; after it, nothing would press the button.
        QTimer::singleShot(0, [&] { ok = buttonText(QMessageBox::Ok); });
        w.windows.showMessageBox("Error", "text");
        EXPECT_EQ(ok, c.ok.isEmpty() ? qtOk : c.ok);
        QString yes;
        QTimer::singleShot(0, [&] { yes = buttonText(QMessageBox::Yes); });
        // The box is closed by reject, which has to count as a no. It is opened once for each
        // button because reading a label closes it.
        EXPECT_FALSE(w.history.confirm("Clear", "Clear?"));
        QString no;
        QTimer::singleShot(0, [&] { no = buttonText(QMessageBox::No); });
        EXPECT_FALSE(w.history.confirm("Clear", "Clear?"));
        // Qt's own words depend on the language, so without given words only two things are
        // checked: there is a text, and the two buttons differ. The second also fails if neither
        // button was found, since both would then read "(none)".
        if (c.yes.isEmpty()) {
            EXPECT_FALSE(yes.isEmpty());
            EXPECT_NE(yes, no);
        } else {
            EXPECT_EQ(yes, c.yes);
            EXPECT_EQ(no, c.no);
        }
    }
}

// The lines as the program hands them over, oldest first, from the list's order.
TextLines fromNewestFirst(const std::vector<std::string>& newestFirst) {
    TextLines lines;
    // Walking backwards adds {"three", "two", "one"} as one, two, three, so a test can write its
    // lines in the order the window shows them.
    for (auto line = newestFirst.rbegin(); line != newestFirst.rend(); ++line) addLine(lines, *line);
    return lines;
}

// The lines are handed over before the window is opened, one of them singly, so this also covers
// what a closed window keeps until it is shown.
TEST(HistoryWindowEdge, ListsNewestFirstAndGivesTheSelectionTopToBottom) {
    Windows w;
    w.history.showHistory(fromNewestFirst({"three", "two", "one"}));
    w.history.addHistoryLine("four");
    w.history.openHistory();
    HistoryWidget* widget = w.history.widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(w.history.historyShown());
    EXPECT_FALSE(widget->isModal());
    EXPECT_EQ(shownLines(widget->list()), QStringList({"four", "three", "two", "one"}));
    EXPECT_EQ(heardLines(widget->list()), QStringList({"four", "three", "two", "one"}));
    // Opened, the newest line is current and selected, so that Ctrl+C copies it at once.
    EXPECT_EQ(w.history.selectedHistoryLines(), std::vector<std::string>{"four"});

    QListView* list = widget->list();
    // The lower row is selected first on purpose. With row 0 selected since opening, the answer
    // must still be rows 0, 1 and 3, which are four, three and one, not the order of selecting.
    list->selectionModel()->select(widget->lines()->index(3), QItemSelectionModel::Select);
    list->selectionModel()->select(widget->lines()->index(1), QItemSelectionModel::Select);
    EXPECT_EQ(w.history.selectedHistoryLines(), (std::vector<std::string>{"four", "three", "one"}));
    // The keyboard moves through the list.
    press(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), 3);
    // Showing an empty history replaces the old lines instead of adding to them, and the selection
    // goes with the rows.
    w.history.showHistory({});
    EXPECT_EQ(widget->lines()->rowCount(), 0);
    EXPECT_TRUE(w.history.selectedHistoryLines().empty());
}

// Every line can be scrolled to its end, the widest one too, among many short ones and when a
// wider one comes after the window opened; the selection stays as the list grows wider.
TEST(HistoryWindowEdge, TheWidestLineScrollsToItsEndAmongThousands) {
    Windows w;
    // One wide line deep among short ones: a width measured from the first rows, or from the rows
    // in view, would miss it.
    std::vector<std::string> lines(5000, "2027-01-03 10:00:00  Coin: Орёл");
    lines[4321] = "2027-01-03 10:00:00  Dice D20: " + std::string(60, '7') + " = 99";
    w.history.showHistory(fromNewestFirst(lines));
    w.history.openHistory();
    HistoryWidget* widget = w.history.widget();
    QListView* list = widget->list();
    widget->resize(500, 300);
    // Lets the resize and the layout take effect; scroll ranges and rectangles read before that
    // could be stale.
    QApplication::processEvents();
    const QFontMetrics metrics = list->fontMetrics();
    // The furthest pixel of a line that can be brought into view: the largest scroll offset plus
    // the width seen at that offset. A maximum of 200 with a viewport 480 wide reaches pixel 680.
    const auto reach = [&] { return list->horizontalScrollBar()->maximum() + list->viewport()->width(); };
    EXPECT_GE(reach(), metrics.horizontalAdvance(QString::fromStdString(lines[4321])));
    // The upper bound keeps the list from scrolling far into blank space past the widest line.
    EXPECT_LT(reach(), metrics.horizontalAdvance(QString::fromStdString(lines[4321])) + 60);
    // All of them are there to scroll to, the oldest last.
    list->scrollToBottom();
    QApplication::processEvents();
    // visualRect is in viewport coordinates, so a top of at least 0 and a bottom above the
    // viewport's height mean that the whole row is in view.
    const QRect oldest = list->visualRect(widget->lines()->index(4999));
    EXPECT_TRUE(oldest.top() >= 0 && oldest.bottom() < list->viewport()->height()) << oldest.top();
    list->scrollToTop();

    // Row 7 is selected before a line is added at the top, so the same line must be found selected
    // at row 8 afterwards.
    list->selectionModel()->select(widget->lines()->index(7), QItemSelectionModel::Select);
    const std::string wider = "2027-01-03 10:00:01  Dice D20: " + std::string(90, '8') + " = 99";
    w.history.addHistoryLine(wider);
    QApplication::processEvents();
    EXPECT_GE(reach(), metrics.horizontalAdvance(QString::fromStdString(wider)));
    // The line selected is the same line, one further down.
    EXPECT_TRUE(list->selectionModel()->isSelected(widget->lines()->index(8)));
}

TEST(HistoryWindowEdge, CopyAndClearReachTheProgramAsKeysAndEscapeCloses) {
    Windows w;
    w.history.showHistory(fromNewestFirst({"one"}));
    w.history.openHistory();
    HistoryWidget* widget = w.history.widget();
    // Drops whatever opening the window queued, so that the comparisons below see only the keys
    // the test causes.
    keys(w.windows);
    // The list's own Copy would take the current row only: the program's rule copies the selection.
    press(widget->list(), Qt::Key_C, Qt::ControlModifier);
    // Exactly one code is expected although press sends a press and a release: the release must
    // not reach the program as a second copy.
    EXPECT_EQ(keys(w.windows), std::vector<int>{kKeyHistoryCopy});
    widget->clearButton()->click();
    EXPECT_EQ(keys(w.windows), std::vector<int>{kKeyHistoryClear});
    // Escape is the window's own business: it closes the history and must leave no key for the
    // program.
    press(widget, Qt::Key_Escape);
    EXPECT_FALSE(w.history.historyShown());
    EXPECT_TRUE(keys(w.windows).empty());
}

// The own-dice button and the choice of what the chart counts reach the program as keys; the
// choice starts at the program's rolls and tells only when the player changes it.
TEST(HistoryWindowEdge, TheOwnDiceButtonAndTheCountChoiceReachTheProgramAsKeys) {
    Windows w;
    w.history.openHistory();
    HistoryWidget* widget = w.history.widget();
    keys(w.windows);
    EXPECT_TRUE(widget->countChoice()[0]->isChecked());
    widget->ownDiceButton()->click();
    EXPECT_EQ(keys(w.windows), std::vector<int>{kKeyHistoryOwnDice});
    // Four clicks but three keys: choosing 2, 1, 1, 0 gives both, own, program, and the second
    // click on 1 changes nothing, so it must stay silent.
    widget->countChoice()[2]->click();
    widget->countChoice()[1]->click();
    widget->countChoice()[1]->click();
    widget->countChoice()[0]->click();
    EXPECT_EQ(keys(w.windows), (std::vector<int>{kKeyHistoryCountBoth, kKeyHistoryCountOwn, kKeyHistoryCountProgram}));
    EXPECT_TRUE(widget->countChoice()[0]->isChecked());
    EXPECT_FALSE(widget->countChoice()[1]->isChecked());
    // The texts go by position and are set while the window is open: the fifth is the own-dice
    // button's, the last three are the choices', so choice 2 takes the eighth.
    w.history.setHistoryTexts({"T", "R", "C", "N", "Eigene…", "Plomvex", "Eigene", "Beides"});
    EXPECT_EQ(widget->ownDiceButton()->text(), "Eigene…");
    EXPECT_EQ(widget->countChoice()[2]->text(), "Beides");
}

// The box takes several lines as typed or pasted, OK gives them back whole and Cancel nothing;
// its buttons speak the words given.
TEST(HistoryWindowEdge, TheTextBoxGivesBackTheLinesOnOkAndNothingOnCancel) {
    // An empty text confirmed with OK is an answer, while Cancel gives no value at all. The
    // optional keeps the two apart.
    struct Case {
        const char* typed;
        QDialogButtonBox::StandardButton press;
        std::optional<std::string> answer;
    } cases[] = {
        {"17\n3\n20", QDialogButtonBox::Ok, "17\n3\n20"},
        {"17\t3\n\u041e\u0440\u0451\u043b", QDialogButtonBox::Ok, "17\t3\n\u041e\u0440\u0451\u043b"},
        {"", QDialogButtonBox::Ok, ""},
        {"17", QDialogButtonBox::Cancel, std::nullopt},
    };
    Windows w;
    w.history.openHistory();
    // The fourth word is the one for Cancel, which the message boxes tested above do not show.
    w.windows.setDialogWords({"OK", "&Ja", "&Nein", "Abbrechen"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString prompt;
        QString cancel;
        // Plays the player from inside askText's loop. What it reads goes into variables of the
        // loop body, to be compared once the box has closed.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Add");
            prompt = box->findChild<QLabel*>()->text();
            auto* buttons = box->findChild<QDialogButtonBox*>();
            cancel = buttons->button(QDialogButtonBox::Cancel)->text();
            // Puts the whole text in at once, line breaks and tabs included, and must come before
            // the click that ends the box.
            box->findChild<QPlainTextEdit*>()->setPlainText(QString::fromUtf8(c.typed));
            buttons->button(c.press)->click();
        });
        EXPECT_EQ(w.history.askText("Add", "What your own Dice D20 showed"), c.answer);
        EXPECT_EQ(prompt, "What your own Dice D20 showed");
        EXPECT_EQ(cancel, "Abbrechen");
    }
}

// The figures arrive as finished texts and must be shown unchanged. They do agree with the counts:
// 7 and 3 against 5 give 4/5 + 4/5 = 1.60. The history is not opened first, yet its widget must
// exist after showFairness.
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
    // The bars are drawn, so their faces and counts have to be readable as a description too,
    // paired in the order given.
    EXPECT_EQ(widget->bars()->accessibleDescription(), QString::fromUtf8("Орёл: 7, Решка: 3"));
}

// 1 MiB, far above the few bytes written by the tests that use it, so trimming plays no part in
// them.
constexpr std::uint64_t kCap = 1 << 20;

// Gives each test an empty directory of its own as the current one. The current directory belongs
// to the whole process and is inherited by forked children, which is why relative paths work in
// them too.
class HistoryOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = fs::current_path();
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/plomvex-history-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_directory = pattern;
        fs::current_path(m_directory);
    }
    void TearDown() override {
        // Leaves the directory before removing it, so the process is not left standing in a
        // deleted one when the next test asks for its current path.
        fs::current_path(m_previous);
        fs::remove_all(m_directory);
    }
    // Read in binary, so the length can be compared with the sizes appendLine reports.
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
        // The size of the whole file after the append, or nothing when the append failed. For the
        // torn line it is 2 for "a" and its newline, 9 for "half a li", 6 for " (cut)", 1 for the
        // newline now ending it and 5 for the new line: 23.
        std::optional<std::uint64_t> size;
        std::string after;
    } cases[] = {
        {"a new file", "", false, 5, "roll\n"},
        {"after whole lines", "a\nb\n", false, 9, "a\nb\nroll\n"},
        {"after a torn line, marked cut", "a\nhalf a li", false, 23, "a\nhalf a li (cut)\nroll\n"},
        {"a write that fails half way", "a\n", true, std::nullopt, "a\n"},
    };
    fs::create_directory("data");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("data/history.txt");
        if (!c.before.empty()) std::ofstream("data/history.txt", std::ios::binary) << c.before;
        int calls = 0;
        // Replaces the write itself. In the failing case the first call writes half of what it was
        // given and reports that short count, and the next fails as on a full disk. The part
        // already written must then be taken away again, leaving the file as it was. In the other
        // cases it writes everything.
        PosixFileSystem files([&](int fd, const void* data, std::size_t size, off_t offset) -> ssize_t {
            if (c.failHalfWay && ++calls > 1) {
                errno = ENOSPC;
                return -1;
            }
            return ::pwrite(fd, data, c.failHalfWay ? size / 2 : size, offset);
        });
        const auto appended = files.appendLine("data/history.txt", "roll", kCap);
        EXPECT_EQ(appended ? std::optional<std::uint64_t>(appended->size) : std::nullopt, c.size);
        EXPECT_EQ(readText("data/history.txt"), c.after);
    }
    // No folder is made for it.
    PosixFileSystem files;
    EXPECT_EQ(files.appendLine("nowhere/history.txt", "roll", kCap), std::nullopt);
    EXPECT_FALSE(fs::exists("nowhere"));
}

// At the cap the newest half stays, whatever size the file reached: only its end is read.
TEST_F(HistoryOnDisk, AtTheCapTheNewestHalfStaysHoweverLargeTheFileGrew) {
    fs::create_directory("data");
    const std::string line = "2026-12-15 14:03:07  Dice D20: 17 = 17\n";
    // One size about at the cap and one seventeen times as large; the result has to be the same
    // for both.
    for (const std::uint64_t size : {std::uint64_t{1} << 20, std::uint64_t{17} << 20}) {
        SCOPED_TRACE(size);
        {
            std::ofstream out("data/history.txt", std::ios::binary | std::ios::trunc);
            // Writes whole lines until the size is reached or passed. With lines of 39 bytes the
            // smaller file gets 26887 of them, 1048593 bytes, which is 17 over the cap.
            for (std::uint64_t written = 0; written < size; written += line.size()) out << line;
        }
        PosixFileSystem files;
        const auto appended = files.appendLine("data/history.txt", "newest", 1 << 20);
        ASSERT_TRUE(appended);
        EXPECT_TRUE(appended->trimmed);
        const std::string after = readText("data/history.txt");
        EXPECT_EQ(appended->size, after.size());
        EXPECT_LE(after.size(), std::size_t{1} << 19);
        // Together with the check above, this allows a loss of less than one line below the half:
        // more than 524249 bytes and at most 524288. Cutting at a line's start costs no more than
        // that.
        EXPECT_GT(after.size(), (std::size_t{1} << 19) - line.size());
        // The first line kept must be whole; a cut in the middle of a line would show here.
        EXPECT_TRUE(after.starts_with(line));
        EXPECT_TRUE(after.ends_with(line + "newest\n"));
    }
}

// Two runs sharing a history, one trimming while the other appends. The file starts just below
// the cap, so that the first line of either run trims it once, to old lines and the few new
// ones; every line of both runs must then be there, in order. Round after round, since a run
// that appends in the middle of the other's trim is a matter of timing.
TEST_F(HistoryOnDisk, TwoRunsAppendingAndTrimmingLoseNoLine) {
    fs::create_directory("data");
    constexpr int kRuns = 2;
    constexpr int kLines = 300;
    constexpr std::uint64_t kSmallCap = 64 * 1024;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        {
            std::ofstream out("data/history.txt", std::ios::binary | std::ios::trunc);
            // Stops at 65475 bytes, 61 short of the cap of 65536, so trimming happens while both
            // runs are writing.
            for (std::uint64_t written = 0; written + 64 < kSmallCap; written += 5) out << "fill\n";
        }
        // Both start together, when the pipe closes, so that their lines interleave.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (int run = 0; run < kRuns; ++run) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(start[1]);
                char go = 0;
                // Nothing is ever written to the pipe: read returns 0 when the last copy of its
                // write end is closed. That is why the child closed its own copy first; otherwise
                // it would wait for itself. Only an interrupted read is tried again.
                while (::read(start[0], &go, 1) < 0 && errno == EINTR) {
                }
                // Made after the fork, so the two runs share the file and no object of this class.
                PosixFileSystem files;
                // A failed expectation in a child would not reach the parent's results, so
                // failures are counted and passed on as the exit status. _exit then ends the child
                // without running the parent's exit handlers or flushing its copied buffers.
                int failed = 0;
                for (int n = 0; n < kLines; ++n) {
                    const std::string line = "run " + std::to_string(run) + " line " + std::to_string(n);
                    if (!files.appendLine("data/history.txt", line, kSmallCap)) ++failed;
                }
                ::_exit(failed == 0 ? 0 : 1);
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ::close(start[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string after = readText("data/history.txt");
        // Both runs add 8780 bytes, which without a trim would make 74255. After a trim to half
        // the cap they fit easily, so no second trim can drop a new line.
        ASSERT_LT(after.size(), kSmallCap) << "never trimmed";
        std::istringstream in(after);
        std::map<int, std::vector<int>> seen;
        for (std::string text; std::getline(in, text);) {
            if (text == "fill") continue;
            int run = -1;
            int n = -1;
            // Two lines written into each other, or a piece left by a cut, would not give both
            // numbers.
            ASSERT_EQ(std::sscanf(text.c_str(), "run %d line %d", &run, &n), 2) << "not a whole line: '" << text << "'";
            seen[run].push_back(n);
        }
        for (int run = 0; run < kRuns; ++run) {
            std::vector<int> all(kLines);
            for (int n = 0; n < kLines; ++n) all[static_cast<std::size_t>(n)] = n;
            // Comparing with 0 to 299 in order catches a lost line, a doubled one and one out of
            // its place.
            ASSERT_EQ(seen[run], all) << "run " << run << " lost a line";
        }
    }
    // Trimming must leave nothing else behind in the folder.
    for (const auto& name : fs::directory_iterator("data")) {
        EXPECT_EQ(name.path().filename(), "history.txt");
    }
}

// Nothing but a regular file takes a line: a FIFO or a device behind a link stays as it was.
TEST_F(HistoryOnDisk, OnlyARegularFileTakesALine) {
    fs::create_directories("data");
    fs::create_directories("other");
    ASSERT_EQ(::mkfifo("other/fifo", 0666), 0);
    // Making a device node normally needs root, so the case of the device is left out for other
    // users.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod("other/null", S_IFCHR | 0666, ::makedev(1, 3)), 0);
    }
    for (const char* target : {"fifo", "null", "."}) {
        if (std::string_view(target) == "null" && !root) continue;
        SCOPED_TRACE(target);
        fs::remove("data/history.txt");
        // A link's target is resolved from the folder the link lies in, so ../other/fifo seen from
        // data is the FIFO made above. The last target, a dot, is the folder itself.
        fs::create_symlink(std::string("../other/") + target, "data/history.txt");
        PosixFileSystem files;
        // Opening a FIFO for writing alone normally waits for a reader, and there is none here, so
        // coming back at all is part of the check.
        EXPECT_EQ(files.appendLine("data/history.txt", "roll", kCap), std::nullopt);
        // The link must not have been replaced by a regular file either.
        EXPECT_TRUE(fs::is_symlink("data/history.txt"));
    }
    EXPECT_TRUE(fs::is_fifo("other/fifo"));
    if (root) {
        EXPECT_TRUE(fs::is_character_file("other/null"));
    }
}

}  // namespace
}  // namespace plomvex
