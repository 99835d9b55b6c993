#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/linux/posix_files.h"
#include "dice/history.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "unit/settings_fakes.h"

namespace plomvex {
namespace {

using namespace plomvex::fake;
namespace fs = std::filesystem;

// Runs each test in an empty directory of its own, as the program runs in its working directory.
class SettingsOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = fs::current_path();
        char pattern[] = "/tmp/plomvex-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_directory = pattern;
        fs::current_path(m_directory);
    }
    void TearDown() override {
        fs::current_path(m_previous);
        fs::remove_all(m_directory);
    }

    static void writeText(const fs::path& path, std::string_view text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string temporaryName() { return std::string(kSettingsPath) + ".tmp-" + std::to_string(::getpid()); }
    static std::vector<std::string> entries(const fs::path& directory) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
        return names;
    }

    fs::path m_previous;
    fs::path m_directory;
    PosixFileSystem m_files;
};

TEST_F(SettingsOnDisk, ReadsBackWhatItWrote) {
    fs::create_directory("data");
    writeText(kSettingsPath, "old content that is longer than the new one\r\n");
    DiceSettings saved;
    saved.kind = 9;
    saved.countIndex = 4;
    EXPECT_EQ(saveSettings(saved, {-1234, 56789}, m_files), SaveResult::Saved);
    EXPECT_EQ(readText(kSettingsPath), "9\r\n5\r\n-1234\r\n56789\r\n");
    EXPECT_EQ(entries("data"), std::vector<std::string>{"cfg.px"});
    EXPECT_EQ(load(m_files), (Loaded{9, 5, -1234, 56789}));
}

TEST_F(SettingsOnDisk, WithoutADataDirectoryUsesDefaultsAndReportsTheSave) {
    EXPECT_EQ(load(m_files), (Loaded{0, 1, 0, 0}));
    EXPECT_EQ(saveSettings(DiceSettings{}, {}, m_files), SaveResult::CannotCreate);
    EXPECT_TRUE(entries(".").empty());
}

TEST_F(SettingsOnDisk, AFailedWriteKeepsThePreviousFile) {
    fs::create_directory("data");
    writeText(kSettingsPath, "4\r\n2\r\n10\r\n20\r\n");
    // Every write to /dev/full fails for lack of space, as a full disk would.
    fs::create_symlink("/dev/full", temporaryName());
    const auto bytes = bytesOf("5\r\n6\r\n7\r\n8\r\n");
    EXPECT_EQ(m_files.replaceFile(std::string(kSettingsPath), bytes), SaveResult::WriteFailed);
    EXPECT_EQ(readText(kSettingsPath), "4\r\n2\r\n10\r\n20\r\n");
    EXPECT_EQ(entries("data"), std::vector<std::string>{"cfg.px"});
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    fs::create_symlink("/dev/full", temporaryName());
    EXPECT_EQ(saveSettings(DiceSettings{}, {}, m_files), SaveResult::WriteFailed);
    EXPECT_EQ(readText(kSettingsPath), "4\r\n2\r\n10\r\n20\r\n");
}

// A save killed before its rename leaves its temporary file; the next save removes it, but not
// the one of a run that is still alive and may be saving right now.
TEST_F(SettingsOnDisk, ASaveRemovesTheTemporaryFilesOfKilledSaves) {
    fs::create_directory("data");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::string(kSettingsPath) + ".tmp-" + std::to_string(child);
    const std::string alive = std::string(kSettingsPath) + ".tmp-" + std::to_string(::getppid());
    writeText(dead, "4\r\n");
    writeText(alive, "5\r\n");
    writeText("data/cfg.px.tmp-notes", "");
    EXPECT_EQ(saveSettings(DiceSettings{}, {}, m_files), SaveResult::Saved);
    auto names = entries("data");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cfg.px", fs::path(alive).filename(), "cfg.px.tmp-notes"}));
}

TEST_F(SettingsOnDisk, WritesInPlaceWhenNoTemporaryFileCanBeMade) {
    fs::create_directory("data");
    writeText(kSettingsPath, "a previous file, longer than the new content\r\n");
    fs::create_directory(temporaryName());
    EXPECT_EQ(m_files.replaceFile(std::string(kSettingsPath), bytesOf("1\r\n2\r\n")), SaveResult::Saved);
    EXPECT_EQ(readText(kSettingsPath), "1\r\n2\r\n");
    EXPECT_TRUE(fs::is_directory(temporaryName()));

    fs::remove(kSettingsPath);
    EXPECT_EQ(m_files.replaceFile(std::string(kSettingsPath), bytesOf("3\r\n")), SaveResult::Saved);
    EXPECT_EQ(readText(kSettingsPath), "3\r\n");
}

TEST_F(SettingsOnDisk, CannotCreateOverADirectoryAndLeavesNothingBehind) {
    fs::create_directories(kSettingsPath);
    EXPECT_EQ(m_files.replaceFile(std::string(kSettingsPath), bytesOf("1\r\n")), SaveResult::CannotCreate);
    EXPECT_TRUE(fs::is_directory(kSettingsPath));
    EXPECT_EQ(entries("data"), std::vector<std::string>{"cfg.px"});
    EXPECT_EQ(m_files.readWholeFile(std::string(kSettingsPath), kSettingsMaxBytes), std::nullopt);
}

// The save lands in the file that data/cfg.px stands for and leaves it what it was: a symbolic
// link stays a link and its target takes the new content, replaced in its own folder; a hard
// link stays shared; the permissions stay. A circle of links is not saved through.
TEST_F(SettingsOnDisk, SavesThroughLinksAndKeepsTheFilesKind) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* file;  // what holds the settings afterwards ("" when the save must fail)
        fs::perms mode;
        SaveResult result;
    };
    const auto file = [](const fs::path& path, fs::perms mode) {
        writeText(path, "4\r\n2\r\n10\r\n20\r\n");
        fs::permissions(path, mode);
    };
    const auto owner = fs::perms::owner_read | fs::perms::owner_write;
    const auto usual = owner | fs::perms::group_read | fs::perms::others_read;
    const auto shared = owner | fs::perms::group_read | fs::perms::group_write;
    const Case cases[] = {
        {"a plain file", [&] { file(kSettingsPath, usual); }, "data/cfg.px", usual, SaveResult::Saved},
        {"a private file stays private", [&] { file(kSettingsPath, owner); }, "data/cfg.px", owner, SaveResult::Saved},
        {"a file shared with the group", [&] { file(kSettingsPath, shared); }, "data/cfg.px", shared,
         SaveResult::Saved},
        {"a relative link into a synced folder",
         [&] {
             file("synced/cfg.px", owner);
             fs::create_symlink("../synced/cfg.px", kSettingsPath);
         },
         "synced/cfg.px", owner, SaveResult::Saved},
        {"an absolute link",
         [&] {
             file("synced/cfg.px", shared);
             fs::create_symlink(fs::absolute("synced/cfg.px"), kSettingsPath);
         },
         "synced/cfg.px", shared, SaveResult::Saved},
        {"a link to a link",
         [&] {
             file("synced/deeper/cfg.px", owner);
             fs::create_symlink("deeper/cfg.px", "synced/cfg.px");
             fs::create_symlink("../synced/cfg.px", kSettingsPath);
         },
         "synced/deeper/cfg.px", owner, SaveResult::Saved},
        {"a link to a file not made yet", [&] { fs::create_symlink("../synced/cfg.px", kSettingsPath); },
         "synced/cfg.px", usual, SaveResult::Saved},
        {"a hard link",
         [&] {
             file("synced/cfg.px", owner);
             fs::create_hard_link("synced/cfg.px", kSettingsPath);
         },
         "synced/cfg.px", owner, SaveResult::Saved},
        {"links in a circle",
         [&] {
             fs::create_symlink("../synced/cfg.px", kSettingsPath);
             fs::create_symlink("../data/cfg.px", "synced/cfg.px");
         },
         "", usual, SaveResult::CannotCreate},
    };
    const mode_t mask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("data");
        fs::remove_all("synced");
        fs::create_directories("data");
        fs::create_directories("synced/deeper");
        c.prepare();
        const bool wasLink = fs::is_symlink(kSettingsPath);
        EXPECT_EQ(m_files.replaceFile(std::string(kSettingsPath), bytesOf("7\r\n5\r\n-8\r\n250\r\n")), c.result);
        EXPECT_EQ(fs::is_symlink(kSettingsPath), wasLink);
        if (*c.file) {
            EXPECT_EQ(readText(c.file), "7\r\n5\r\n-8\r\n250\r\n");
            EXPECT_EQ(readText(kSettingsPath), "7\r\n5\r\n-8\r\n250\r\n");
            EXPECT_EQ(fs::status(c.file).permissions(), c.mode);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.file)));
            // A hard link is still one file under two names.
            EXPECT_TRUE(fs::equivalent(kSettingsPath, c.file));
        }
        // No temporary file stays behind in either folder.
        for (const char* folder : {"data", "synced", "synced/deeper"})
            for (const auto& name : entries(folder)) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << folder;
    }
    ::umask(mask);
}

// Only regular files are read, at once and up to the cap; a link to one is followed, as the
// installed program's folders are links.
TEST_F(SettingsOnDisk, ReadsRegularFilesOnlyWithoutWaitingAndUpToTheCap) {
    writeText("plain", "4\r\n3\r\n");
    writeText("large", std::string(200000, '7'));
    fs::create_symlink("plain", "link");
    ASSERT_EQ(::mkfifo("fifo", 0666), 0);
    fs::create_directory("folder");
    fs::create_symlink("/dev/zero", "zero");
    struct Case {
        const char* path;
        std::size_t maxBytes;
        std::optional<std::size_t> size;
    } cases[] = {
        {"plain", 64, 6},           {"link", 64, 6},          {"large", 65536, 65536}, {"large", 1u << 20, 200000},
        {"fifo", 64, std::nullopt}, {"folder", 64, std::nullopt}, {"zero", 64, std::nullopt}, {"missing", 64, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto started = std::chrono::steady_clock::now();
        const auto bytes = m_files.readWholeFile(c.path, c.maxBytes);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_EQ(bytes ? std::optional<std::size_t>(bytes->size()) : std::nullopt, c.size);
    }
}

TEST_F(SettingsOnDisk, ASettingsFileThatIsAFifoReadsAsMissing) {
    fs::create_directory("data");
    ASSERT_EQ(::mkfifo(std::string(kSettingsPath).c_str(), 0666), 0);
    EXPECT_EQ(load(m_files), (Loaded{0, 1, 0, 0}));
}

// Where no temporary file can be made, the target is written over in place. A write that fails
// part way leaves the previous content whole, never a short or mixed file.
TEST_F(SettingsOnDisk, InPlaceWriteThatFailsHalfWayKeepsThePreviousContent) {
    enum class Fault { None, OnceHalfWay, BeyondThePreviousSize };
    struct Case {
        const char* name;
        std::string previous;
        std::string next;
        Fault fault;
        SaveResult result;
        bool nextKept;
    } cases[] = {
        {"no fault, shorter", "4\r\n3\r\n100\r\n100\r\n", "1\r\n2\r\n3\r\n4\r\n", Fault::None, SaveResult::Saved, true},
        {"no fault, longer", "1\r\n", "4\r\n3\r\n100\r\n100\r\n", Fault::None, SaveResult::Saved, true},
        {"half way, shorter", "4\r\n3\r\n100\r\n100\r\n", "1\r\n2\r\n3\r\n4\r\n", Fault::OnceHalfWay,
         SaveResult::WriteFailed, false},
        {"half way, longer", "1\r\n2\r\n", "4\r\n3\r\n100\r\n100\r\n", Fault::OnceHalfWay, SaveResult::WriteFailed,
         false},
        {"full disk, longer", "1\r\n2\r\n", "4\r\n3\r\n100\r\n100\r\n", Fault::BeyondThePreviousSize,
         SaveResult::WriteFailed, false},
        {"full disk, shorter", "4\r\n3\r\n100\r\n100\r\n", "1\r\n2\r\n", Fault::BeyondThePreviousSize,
         SaveResult::Saved, true},
    };
    fs::create_directory("data");
    fs::create_directory(temporaryName());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(kSettingsPath, c.previous);
        // Half way: the first write gets half its bytes down and the next one fails; what
        // comes after that (putting the previous bytes back) goes through.
        int calls = 0;
        const auto previousSize = static_cast<off_t>(c.previous.size());
        PosixFileSystem files([&](int fd, const void* data, std::size_t size, off_t offset) -> ssize_t {
            ++calls;
            if (c.fault == Fault::OnceHalfWay && calls == 1) return ::pwrite(fd, data, size / 2, offset);
            if (c.fault == Fault::OnceHalfWay && calls == 2) {
                errno = EIO;
                return -1;
            }
            // A full disk: bytes the file already had can be written over, new ones cannot.
            if (c.fault == Fault::BeyondThePreviousSize && offset + static_cast<off_t>(size) > previousSize) {
                if (offset >= previousSize) {
                    errno = ENOSPC;
                    return -1;
                }
                size = static_cast<std::size_t>(previousSize - offset);
            }
            return ::pwrite(fd, data, size, offset);
        });
        EXPECT_EQ(files.replaceFile(std::string(kSettingsPath), bytesOf(c.next)), c.result);
        EXPECT_EQ(readText(kSettingsPath), c.nextKept ? c.next : c.previous);
    }
}

}  // namespace
}  // namespace plomvex

namespace plomvex {
namespace {

// Whatever stands where data/options.txt should be, the program starts at once with the
// defaults; the real file operations decide what counts as no file.
TEST_F(SettingsOnDisk, AnOptionsFileThatIsNoTextGivesTheDefaultsAtOnce) {
    fs::create_directory("data");
    const std::string path(kOptionsPath);
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    } cases[] = {
        {"10 MB", [](const std::string& p) { writeText(p, "sound=off\n" + std::string(10u << 20, 'x')); }},
        {"directory", [](const std::string& p) { fs::create_directory(p); }},
        {"FIFO without a writer", [](const std::string& p) { ::mkfifo(p.c_str(), 0666); }},
        {"binary", [](const std::string& p) { writeText(p, std::string("sound=off\n\x7F" "ELF\x02\x01\x01\0\0", 14)); }},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"unreadable", [](const std::string& p) {
             writeText(p, "sound=off\n");
             fs::permissions(p, fs::perms::none);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(path);
        const auto started = std::chrono::steady_clock::now();
        const Options options = loadOptions(m_files);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        // Root reads a file without permissions; that case says nothing then.
        if (std::string_view(c.name) != "unreadable" || ::geteuid() != 0) {
            EXPECT_TRUE(options.soundOn);
        }
        EXPECT_EQ(options.size, DiceSize::Normal);
        fs::remove_all(path);
    }
}

TEST_F(SettingsOnDisk, OptionsAreSavedBesideTheSettingsAndReadBack) {
    fs::create_directory("data");
    writeText(kOptionsPath, "theme=dark\n");
    Options options = loadOptions(m_files);
    const Options loaded = options;
    options.soundOn = false;
    options.size = DiceSize::Large;
    EXPECT_EQ(saveOptions(options, loaded, m_files), SaveResult::Saved);
    EXPECT_EQ(readText(kOptionsPath), "theme=dark\nsound=off\nsize=large\nlanguage=\n");
    EXPECT_EQ(entries("data"), std::vector<std::string>{"options.txt"});
}

// A save replaces a regular file or makes a missing one, and nothing else: a device, a FIFO, a
// socket or a folder stays what it is, reached by its name or through a link, and the save fails.
// Root could rename over a device node; the node test needs root to make one.
TEST_F(SettingsOnDisk, ASaveReplacesOnlyARegularFile) {
    struct Target {
        const char* name;
        bool (*make)(const std::string& path);
        bool (*still)(const fs::path& path);
    } targets[] = {
        {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; },
         [](const fs::path& p) { return fs::is_fifo(p); }},
        {"folder", [](const std::string& p) { return fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(p); }},
        {"socket",
         [](const std::string& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             p.copy(address.sun_path, sizeof address.sun_path - 1);
             const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         [](const fs::path& p) { return fs::is_socket(p); }},
        {"device node",
         [](const std::string& p) { return ::geteuid() == 0 && ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
         [](const fs::path& p) { return fs::is_character_file(p); }},
    };
    const std::string paths[] = {std::string(kSettingsPath), std::string(kOptionsPath), std::string(kHistoryPath)};
    for (const Target& t : targets) {
        for (const bool throughLink : {false, true}) {
            for (const std::string& path : paths) {
                SCOPED_TRACE(std::string(t.name) + (throughLink ? " behind a link at " : " at ") + path);
                fs::remove_all("data");
                fs::remove_all("other");
                fs::create_directories("data");
                fs::create_directories("other");
                const std::string target = throughLink ? "other/target" : path;
                if (!t.make(target)) {
                    std::cout << t.name << " cannot be made here (not root): skipped\n";
                    continue;
                }
                if (throughLink) fs::create_symlink(fs::absolute(target), path);
                EXPECT_EQ(m_files.replaceFile(path, bytesOf("4\r\n3\r\n0\r\n0\r\n")), SaveResult::CannotCreate);
                EXPECT_TRUE(t.still(target));
                EXPECT_EQ(fs::is_symlink(path), throughLink);
                for (const char* folder : {"data", "other"})
                    for (const auto& name : entries(folder)) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << folder;
            }
        }
    }
    // The save of cfg.px says so, as any other failure to create it.
    fs::remove_all("data");
    fs::create_directories("data");
    ASSERT_EQ(::mkfifo(std::string(kSettingsPath).c_str(), 0666), 0);
    EXPECT_EQ(saveSettings(DiceSettings{}, {}, m_files), SaveResult::CannotCreate);
}

// A file its owner could not read would lose every choice at the next start: a save leaves it
// readable by its owner, whichever way it is written, and keeps the rest of its permissions.
TEST_F(SettingsOnDisk, ASaveNeverLeavesAFileItsOwnerCannotRead) {
    for (const bool inPlace : {false, true}) {
        for (const fs::perms mode : {fs::perms::none, fs::perms::owner_write, fs::perms::owner_write | fs::perms::group_read}) {
            SCOPED_TRACE(std::string(inPlace ? "in place, " : "renamed, ") + std::to_string(static_cast<int>(mode)));
            fs::remove_all("data");
            fs::create_directories("data");
            writeText(kSettingsPath, "1\r\n");
            fs::permissions(kSettingsPath, mode);
            if (inPlace) fs::create_directory(temporaryName());
            EXPECT_EQ(saveSettings(DiceSettings{}, {}, m_files), SaveResult::Saved);
            EXPECT_EQ(fs::status(kSettingsPath).permissions(), mode | fs::perms::owner_read);
            EXPECT_EQ(load(m_files), (Loaded{0, 1, 0, 0}));
        }
    }
}

// An options file its owner cannot read (mode 000) is told at the start and kept aside by the
// first save, whose new file its owner can read. Run as another user when the tests run as root,
// who reads any file.
TEST_F(SettingsOnDisk, AnUnreadableOptionsFileIsToldAndTheSaveCanBeReadBack) {
    fs::create_directory("data");
    writeText(kOptionsPath, "size=huge\n# mine\n");
    fs::permissions(kOptionsPath, fs::perms::none);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            // nobody, with the folders given to it.
            if (::chown(".", 65534, 65534) != 0 || ::chown("data", 65534, 65534) != 0 ||
                ::chown(std::string(kOptionsPath).c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 ||
                ::setuid(65534) != 0)
                ::_exit(2);
        }
        PosixFileSystem files;
        const Options loaded = loadOptions(files);
        if (loaded.file != OptionsFile::Unreadable || optionsFileProblem(loaded).empty()) ::_exit(3);
        Options changed = loaded;
        changed.soundOn = false;
        if (saveOptions(changed, loaded, files) != SaveResult::Saved) ::_exit(4);
        const Options again = loadOptions(files);
        ::_exit(again.file == OptionsFile::Read && !again.soundOn ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::permissions(std::string(kOptionsPath) + ".unusable", fs::perms::owner_read);
    EXPECT_EQ(readText(std::string(kOptionsPath) + ".unusable"), "size=huge\n# mine\n");
}

// An options file the program cannot take is renamed beside where it lies, never written over.
TEST_F(SettingsOnDisk, AnOptionsFileItCannotTakeIsKeptAsideWhereItLies) {
    fs::create_directories("data");
    fs::create_directories("synced");
    const std::string binary("sound=off\n\0\x01\x02", 13);
    writeText("synced/options.txt", binary);
    fs::create_symlink("../synced/options.txt", kOptionsPath);
    const Options loaded = loadOptions(m_files);
    EXPECT_EQ(loaded.file, OptionsFile::NotText);
    Options changed = loaded;
    changed.soundOn = false;
    std::vector<std::string> told;
    EXPECT_EQ(saveOptions(changed, loaded, m_files, [&](std::string_view line) { told.emplace_back(line); }), SaveResult::Saved);
    EXPECT_EQ(readText("synced/options.txt.unusable"), binary);
    EXPECT_EQ(readText("synced/options.txt"), "sound=off\nsize=normal\nlanguage=\n");
    EXPECT_TRUE(fs::is_symlink(kOptionsPath));
    EXPECT_EQ(told.size(), 1u);
    // One kept aside before is not written over either.
    writeText("synced/options.txt", binary);
    const Options again = loadOptions(m_files);
    EXPECT_EQ(saveOptions(changed, again, m_files), SaveResult::Saved);
    EXPECT_EQ(readText("synced/options.txt.unusable-2"), binary);
    EXPECT_EQ(readText("synced/options.txt.unusable"), binary);
}

// What killed saves of any of the program's files left is removed by its name, a live run's not.
TEST_F(SettingsOnDisk, TheTemporaryFilesOfKilledSavesAreRemovedByName) {
    fs::create_directory("data");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    for (const std::string_view path : {kSettingsPath, kOptionsPath, kHistoryPath}) {
        SCOPED_TRACE(path);
        const std::string dead = std::string(path) + ".tmp-" + std::to_string(child);
        const std::string alive = std::string(path) + ".tmp-" + std::to_string(::getppid());
        const std::string other = std::string(path) + ".tmp-mine";
        for (const std::string& name : {dead, alive, other}) writeText(name, "x");
        m_files.removeStaleTemporaries(std::string(path));
        EXPECT_FALSE(fs::exists(dead));
        EXPECT_TRUE(fs::exists(alive));
        EXPECT_TRUE(fs::exists(other));
    }
}

}  // namespace
}  // namespace plomvex
