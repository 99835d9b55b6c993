// The Windows file operations on a real disk under Wine, where the Unix file kinds that Windows
// lacks (FIFOs, device nodes) show through Unix links; files_test.sh makes those beforehand in
// the folder it starts this in.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/windows/win32_files.h"

namespace plomvex {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const std::string& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// This program again, in its child form, waited for.
DWORD runChild(const std::wstring& arguments, DWORD* id = nullptr) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" " + arguments;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) return 99;
    if (id) *id = process.dwProcessId;
    return process.hProcess ? [&] {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return code;
    }() : 99;
}

// What files_test.sh made: links to a FIFO, a folder and (as root) a device node, and a folder.
TEST(Win32Files, ASaveReplacesOnlyARegularFile) {
    std::vector<std::string> targets = {"links/fifo", "links/folder", "fixtures/folder"};
    if (exists("links/null")) targets.push_back("links/null");
    Win32FileSystem files;
    for (const std::string& path : targets) {
        SCOPED_TRACE(path);
        EXPECT_EQ(files.fileKind(path), FileKind::Other);
        EXPECT_EQ(files.replaceFile(path, bytesOf("4\r\n3\r\n0\r\n0\r\n")), SaveResult::CannotCreate);
        EXPECT_EQ(files.appendLine(path, "roll", 1 << 20), std::nullopt);
        EXPECT_FALSE(exists(path + ".tmp-" + std::to_string(GetCurrentProcessId())));
    }
    EXPECT_EQ(files.fileKind("fixtures/missing"), FileKind::Missing);
    writeText("fixtures/plain", "x");
    EXPECT_EQ(files.fileKind("fixtures/plain"), FileKind::Regular);
    EXPECT_EQ(files.replaceFile("fixtures/plain", bytesOf("y")), SaveResult::Saved);
    EXPECT_EQ(readText("fixtures/plain"), "y");
}

// A torn last line is ended and marked, never a roll; at the cap the newest half stays whatever
// size the file reached.
TEST(Win32Files, AppendsMarkACutLineAndTrimTheNewestHalfAtAnySize) {
    CreateDirectoryA("history", nullptr);
    Win32FileSystem files;
    writeText("history/cut.txt", "a\nhalf a li");
    const auto appended = files.appendLine("history/cut.txt", "roll", 1 << 20);
    ASSERT_TRUE(appended);
    EXPECT_EQ(appended->size, 23u);
    EXPECT_EQ(readText("history/cut.txt"), "a\nhalf a li (cut)\nroll\n");

    const std::string line = "2026-12-15 14:03:07  Dice D20: 17 = 17\n";
    for (const std::uint64_t size : {std::uint64_t{1} << 20, std::uint64_t{17} << 20}) {
        SCOPED_TRACE(size);
        {
            std::ofstream out("history/full.txt", std::ios::binary | std::ios::trunc);
            for (std::uint64_t written = 0; written < size; written += line.size()) out << line;
        }
        const auto trimmed = files.appendLine("history/full.txt", "newest", 1 << 20);
        ASSERT_TRUE(trimmed);
        EXPECT_TRUE(trimmed->trimmed);
        const std::string after = readText("history/full.txt");
        EXPECT_EQ(trimmed->size, after.size());
        EXPECT_LE(after.size(), std::size_t{1} << 19);
        EXPECT_GT(after.size(), (std::size_t{1} << 19) - line.size());
        EXPECT_EQ(after.substr(0, line.size()), line);
        EXPECT_EQ(after.substr(after.size() - line.size() - 7), line + "newest\n");
    }
}

// Two runs sharing a history, one trimming while the other appends. The file starts just below
// the cap, so that the first line of either run trims it once, to old lines and the few new
// ones; every line of both runs must then be there, in order. Round after round, since a run
// that appends in the middle of the other's trim is a matter of timing.
constexpr int kRunLines = 200;
constexpr std::uint64_t kSmallCap = 64 * 1024;

TEST(Win32Files, TwoRunsAppendingAndTrimmingLoseNoLine) {
    CreateDirectoryA("shared", nullptr);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        {
            std::ofstream out("shared/history.txt", std::ios::binary | std::ios::trunc);
            for (std::uint64_t written = 0; written + 64 < kSmallCap; written += 5) out << "fill\n";
        }
        // Both wait for this event, so that their lines interleave.
        const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, L"plomvex-files-test-go");
        ASSERT_NE(go, nullptr);
        std::vector<HANDLE> children;
        for (int run = 0; run < 2; ++run) {
            wchar_t self[MAX_PATH];
            GetModuleFileNameW(nullptr, self, MAX_PATH);
            std::wstring line = L"\"" + std::wstring(self) + L"\" --append " + std::to_wstring(run);
            STARTUPINFOW start{};
            start.cb = sizeof start;
            PROCESS_INFORMATION process{};
            ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process));
            CloseHandle(process.hThread);
            children.push_back(process.hProcess);
        }
        Sleep(300);
        SetEvent(go);
        for (HANDLE child : children) {
            WaitForSingleObject(child, INFINITE);
            DWORD code = 1;
            GetExitCodeProcess(child, &code);
            EXPECT_EQ(code, 0u);
            CloseHandle(child);
        }
        CloseHandle(go);
        const std::string after = readText("shared/history.txt");
        ASSERT_LT(after.size(), kSmallCap) << "never trimmed";
        std::istringstream in(after);
        std::map<int, std::vector<int>> seen;
        for (std::string text; std::getline(in, text);) {
            if (text == "fill") continue;
            int run = -1;
            int n = -1;
            ASSERT_EQ(std::sscanf(text.c_str(), "run %d line %d", &run, &n), 2) << "not a whole line: '" << text << "'";
            seen[run].push_back(n);
        }
        for (int run = 0; run < 2; ++run) {
            std::vector<int> all(kRunLines);
            for (int n = 0; n < kRunLines; ++n) all[static_cast<std::size_t>(n)] = n;
            ASSERT_EQ(seen[run], all) << "run " << run << " lost a line";
        }
    }
}

// What a killed save left goes by its name, the file of a live run stays; a file kept aside
// never goes over another.
TEST(Win32Files, StaleTemporariesGoAndNothingIsKeptAsideOverAnother) {
    CreateDirectoryA("data", nullptr);
    DWORD gone = 0;
    ASSERT_EQ(runChild(L"--exit", &gone), 0u);
    const std::string dead = "data/options.txt.tmp-" + std::to_string(gone);
    const std::string alive = "data/options.txt.tmp-" + std::to_string(GetCurrentProcessId());
    const std::string other = "data/options.txt.tmp-mine";
    for (const std::string& name : {dead, alive, other}) writeText(name, "x");
    Win32FileSystem files;
    files.removeStaleTemporaries("data/options.txt");
    EXPECT_FALSE(exists(dead));
    EXPECT_TRUE(exists(alive));
    EXPECT_TRUE(exists(other));

    writeText("data/options.txt", "first");
    EXPECT_TRUE(files.moveAside("data/options.txt", ".unusable"));
    writeText("data/options.txt", "second");
    EXPECT_FALSE(files.moveAside("data/options.txt", ".unusable"));
    EXPECT_EQ(readText("data/options.txt.unusable"), "first");
    EXPECT_EQ(readText("data/options.txt"), "second");
}

// A folder's names as UTF-8, a Cyrillic one among them, without "." and ".."; nothing for a path
// that is no folder.
TEST(Win32Files, AFolderListsItsNamesInUtf8) {
    CreateDirectoryA("listed", nullptr);
    writeText("listed/Weather.txt", "name=Weather\nRain\nSun\n");
    const HANDLE made = CreateFileW(L"listed/\u041f\u043e\u0433\u043e\u0434\u0430.txt", GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    CreateDirectoryA("listed/inner", nullptr);
    Win32FileSystem files;
    for (const std::string folder : {"listed", "listed/"}) {
        auto names = files.folderEntries(folder);
        ASSERT_TRUE(names) << folder;
        std::sort(names->begin(), names->end());
        EXPECT_EQ(*names, (std::vector<std::string>{"Weather.txt", "inner", "\u041f\u043e\u0433\u043e\u0434\u0430.txt"}));
    }
    EXPECT_FALSE(files.folderEntries("listed/Weather.txt"));
    EXPECT_FALSE(files.folderEntries("nowhere"));
    // The FIFO shows as a name and is never opened by the listing.
    auto links = files.folderEntries("links");
    ASSERT_TRUE(links);
    EXPECT_NE(std::find(links->begin(), links->end(), "fifo"), links->end());
}

}  // namespace
}  // namespace plomvex

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--exit") return 0;
    if (argc == 3 && std::string(argv[1]) == "--append") {
        const HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, L"plomvex-files-test-go");
        if (go) {
            WaitForSingleObject(go, 10000);
            CloseHandle(go);
        }
        plomvex::Win32FileSystem files;
        const int run = std::stoi(argv[2]);
        int failed = 0;
        for (int n = 0; n < plomvex::kRunLines; ++n) {
            const std::string line = "run " + std::to_string(run) + " line " + std::to_string(n);
            if (!files.appendLine("shared/history.txt", line, plomvex::kSmallCap)) ++failed;
        }
        return failed == 0 ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
