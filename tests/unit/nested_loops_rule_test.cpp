/*
 * Searches the C++ sources below PLOMVEX_SOURCE_DIR with regular expressions and fails when a call
 * that opens a waiting loop stands outside the places listed for it. One table of patterns drives
 * loopOpeners, which turns a text into findings of the form "line: what"; allowed then holds a
 * file and a finding against a second table. The two tables are tied together by the wording of
 * their labels. One test pins the patterns down on sample lines, the other walks the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The ways Qt and Win32 run a loop that waits for a person. Any of them outside the edge's nested
// loops would keep a signal or the session's end from ending the program until somebody answered
// the window.
struct Opener {
    // Ends the finding's text and is compared with Allowed::what, so a label reworded here has to
    // be reworded in kAllowed too.
    const char* what;
    // Searched for anywhere in a single line. The leading \b keeps a pattern from matching the
    // tail of a longer name: runMessageBox( is no MessageBox(.
    const char* pattern;
};
// The lookahead after QEventLoop passes over QEventLoop::WaitForMoreEvents, so a processEvents
// call with that flag gives one finding, not two.
const Opener kOpeners[] = {
    {"exec()", R"(\bexec\s*\()"},
    {"a QEventLoop", R"(\bQEventLoop\b(?!\s*::))"},
    {"a static QMessageBox", R"(\bQMessageBox\s*::\s*(information|question|warning|critical|about|aboutQt)\s*\()"},
    {"a static dialog", R"(\bQ(File|Input|Color|Font)Dialog\s*::\s*get\w*\s*\()"},
    {"processEvents()", R"(\bprocessEvents\s*\()"},
    // And the ways Win32 does.
    {"a Win32 message box", R"(\bMessageBox(W|A|ExW|ExA|IndirectW|IndirectA)?\s*\()"},
    {"a Win32 popup menu", R"(\bTrackPopupMenu(Ex)?\s*\()"},
    {"a Win32 dialog", R"(\bDialogBox(Param|Indirect|IndirectParam)?(W|A)?\s*\()"},
    {"a Win32 message loop", R"(\bGetMessage(W|A)?\s*\()"},
};

// Where they may stand: the one place endings can close, and the main loop's own wait and poll.
struct Allowed {
    // Relative to the source root, with forward slashes, and compared as a whole.
    const char* file;
    const char* what;  // null: any
};
// The window system's file is excused for processEvents() alone; an exec() in it would still be
// reported.
const Allowed kAllowed[] = {
    {"platform/linux/nested_loops.cpp", nullptr},
    {"platform/windows/win32_nested_loops.cpp", nullptr},
    {"platform/linux/qt_window_system.cpp", "processEvents()"},
};

// "line: what" for every opener in the text, comments left out.
std::vector<std::string> loopOpeners(const std::string& text) {
    // Compiled on the first call and kept, since the walk calls this for each source file. The
    // order is that of kOpeners, because the loop below uses one index for both.
    static const std::vector<std::regex> patterns = [] {
        std::vector<std::regex> compiled;
        for (const Opener& o : kOpeners) compiled.emplace_back(o.pattern);
        return compiled;
    }();
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    // Blank lines count as well, which is why the sample with an empty second line reports its
    // exec() as "3: exec()".
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const auto comment = line.find("//"); comment != std::string::npos) line.erase(comment);
        for (std::size_t i = 0; i < patterns.size(); ++i)
            if (std::regex_search(line, patterns[i])) found.push_back(std::to_string(number) + ": " + kOpeners[i].what);
    }
    return found;
}

bool allowed(const std::string& file, const std::string& finding) {
    // The ": " put before the label makes the comparison cover the whole label and not just its
    // ending.
    for (const Allowed& a : kAllowed)
        if (file == a.file && (!a.what || finding.ends_with(std::string(": ") + a.what))) return true;
    return false;
}

TEST(NestedLoopsRule, FindsEveryWayOfOpeningALoopThatWaitsForAPerson) {
    struct Case {
        const char* line;
        std::vector<std::string> found;
    } cases[] = {
        {"    box.exec();", {"1: exec()"}},
        {"    const QAction* a = menu->exec(QCursor::pos());", {"1: exec()"}},
        {"    if (dialog.exec () == QDialog::Accepted)", {"1: exec()"}},
        {"    QEventLoop loop;", {"1: a QEventLoop"}},
        {"    auto* wait = new QEventLoop(this);", {"1: a QEventLoop"}},
        {"    QMessageBox::question(window, \"Clear?\", text);", {"1: a static QMessageBox"}},
        {"    QMessageBox::warning(nullptr, title, text);", {"1: a static QMessageBox"}},
        {"    const QString name = QFileDialog::getOpenFileName(window);", {"1: a static dialog"}},
        {"    QInputDialog::getInt(window, title, label);", {"1: a static dialog"}},
        {"    while (!done) qApp->processEvents();", {"1: processEvents()"}},
        {"    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);", {"1: processEvents()"}},
        {"    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK);", {"1: a Win32 message box"}},
        {"    if (MessageBox (nullptr, L\"?\", L\"!\", MB_YESNO) == IDYES)", {"1: a Win32 message box"}},
        {"    TrackPopupMenuEx(menu, TPM_RETURNCMD, x, y, window, nullptr);", {"1: a Win32 popup menu"}},
        {"    DialogBoxParamW(instance, MAKEINTRESOURCEW(1), window, procedure, 0);", {"1: a Win32 dialog"}},
        {"    while (GetMessageW(&message, nullptr, 0, 0) > 0)", {"1: a Win32 message loop"}},
        // What is no loop of that kind.
        {"    execvp(arguments[0], arguments);", {}},
        {"    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, window);", {}},
        {"    box.setStandardButtons(QMessageBox::Ok);", {}},
        {"    dialog.open();", {}},
        {"    int executed = 0; // its exec() ran", {}},
        {"    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);", {}},
        {"    EndMenu();", {}},
        {"    return m_loops.runMessageBox(window, text, title, MB_OK);", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(loopOpeners(c.line), c.found) << c.line;
    EXPECT_EQ(loopOpeners("int a;\n\n  menu.exec(at);\n"), std::vector<std::string>{"3: exec()"});
}

TEST(NestedLoopsRule, EveryLoopThatWaitsForAPersonRunsWhereEndingsCloseIt) {
    const std::filesystem::path root = PLOMVEX_SOURCE_DIR;
    std::size_t files = 0;
    std::vector<std::string> outside;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        // Directories are passed over here too, so the count below is one of sources read.
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The generic form has forward slashes on Windows as well, as the entries of kAllowed
        // need.
        const std::string file = entry.path().lexically_relative(root).generic_string();
        for (const std::string& finding : loopOpeners(text.str()))
            if (!allowed(file, finding)) outside.push_back(file + ":" + finding);
    }
    // The sources were found at all: an empty walk would pass anything.
    EXPECT_GT(files, 10u);
    // Findings are gathered over the whole walk, so one failing run names all the places to
    // change.
    EXPECT_TRUE(outside.empty()) << "run these through NestedLoops, so that endings close them:\n"
                                 << ::testing::PrintToString(outside);
}

}  // namespace
