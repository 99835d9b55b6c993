#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/check_command.h"
#include "app/command_line.h"
#include "app/kind_files.h"
#include "app/odds_command.h"
#include "settings/options.h"
#include "settings/translations.h"
#include "app/roll_command.h"
#include "dice/fairness.h"
#include "platform/linux/posix_files.h"
#include "platform/linux/posix_host.h"

namespace {

// Installed, this program is the launcher in bin/ (or games/): the window's program and the
// pictures lie in the folders named at build time below the prefix above it, so that a moved
// prefix works as well as /usr, and the window runs in a folder of the player's own. In the
// build folder both are empty and everything is relative to the working folder.
constexpr std::string_view kProgramFolder = PLOMVEX_PROGRAM_DIR;
constexpr std::string_view kDataFolder = PLOMVEX_DATA_DIR;

// Where the program's parts are, and where it keeps the player's choices.
struct Folders {
    std::string programs;  // the window's program lies here
    std::string home;      // the per-user folder with data/, where the window runs; empty: here
    std::string assets;    // the installed image/, sound/ and locale/; empty: here
    // Why there is no home: told only when the window needs one.
    std::string noHome;
};

// This program's own folder, links followed, with its trailing '/'.
std::string ownFolder() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    std::string folder(self, static_cast<std::size_t>(length));
    folder.resize(folder.rfind('/') + 1);
    return folder;
}

Folders findFolders() {
    Folders folders;
    folders.programs = ownFolder();
    if (kProgramFolder.empty() || folders.programs.empty()) return folders;
    const std::string prefix = folders.programs + "../";
    folders.programs = prefix + std::string(kProgramFolder) + "/";
    char resolved[PATH_MAX];
    const std::string assets = prefix + std::string(kDataFolder);
    // Canonical, so that the links made to it name the place itself.
    folders.assets = realpath(assets.c_str(), resolved) ? resolved : assets;
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules ask.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && dataHome[0] == '/') folders.home = std::string(dataHome) + "/plomvex";
    else if (home && *home) folders.home = std::string(home) + "/.local/share/plomvex";
    else folders.noHome = "HOME is not set";
    return folders;
}

// The program's own data/ and locale/ looked up in the launcher's folders; any other path (one
// the player gave) as it stands.
class LauncherFiles final : public plomvex::FileSystem {
public:
    explicit LauncherFiles(const Folders& folders) : m_folders(folders) {}

    std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t maxBytes) override {
        return m_files.readWholeFile(where(path), maxBytes);
    }
    plomvex::SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        return m_files.replaceFile(where(path), bytes);
    }
    plomvex::FileKind fileKind(const std::string& path) override { return m_files.fileKind(where(path)); }
    std::optional<plomvex::AppendedLine> appendLine(const std::string& path, std::string_view line,
                                                    std::uint64_t capBytes) override {
        return m_files.appendLine(where(path), line, capBytes);
    }
    bool moveAside(const std::string& path, std::string_view suffix) override {
        return m_files.moveAside(where(path), suffix);
    }
    void removeStaleTemporaries(const std::string& path) override { m_files.removeStaleTemporaries(where(path)); }
    std::optional<std::vector<std::string>> folderEntries(const std::string& path) override {
        return m_files.folderEntries(where(path));
    }

private:
    std::string where(const std::string& path) const {
        if (m_folders.assets.empty()) return path;
        if (path.starts_with("locale/") || path.starts_with("dice/")) return m_folders.assets + "/" + path;
        // Without a home there are no choices: the defaults.
        if (path.starts_with("data/")) return m_folders.home.empty() ? std::string() : m_folders.home + "/" + path;
        return path;
    }

    const Folders& m_folders;
    plomvex::PosixFileSystem m_files;
};

int failed(const char* what, const std::string& path) {
    std::fprintf(stderr, "plomvex: cannot %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    return 1;
}

// The per-user folder the installed program runs in: a writable data/ and links to the
// installed pictures, sound and catalogues. A link left by an older or moved install points
// elsewhere, or nowhere: it is pointed here. A real folder the player put in its place is theirs
// and stays.
int prepareHome(const Folders& folders) {
    std::string made;
    for (std::size_t at = 0; at != std::string::npos;) {
        at = folders.home.find('/', at + 1);
        made = folders.home.substr(0, at);
        if (!made.empty() && mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) return failed("make", made);
    }
    const std::string data = folders.home + "/data";
    if (mkdir(data.c_str(), 0777) != 0 && errno != EEXIST) return failed("make", data);
    for (const char* name : {"image", "sound", "locale", "dice"}) {
        const std::string link = folders.home + "/" + name;
        const std::string target = folders.assets + "/" + name;
        struct stat status {};
        const bool exists = lstat(link.c_str(), &status) == 0;
        if (exists && !S_ISLNK(status.st_mode)) continue;
        if (exists) {
            char current[PATH_MAX];
            const ssize_t length = readlink(link.c_str(), current, sizeof current);
            if (length >= 0 && std::string_view(current, static_cast<std::size_t>(length)) == target) continue;
            if (unlink(link.c_str()) != 0) return failed("replace", link);
        }
        if (symlink(target.c_str(), link.c_str()) != 0) return failed("link", link);
    }
    if (chdir(folders.home.c_str()) != 0) return failed("enter", folders.home);
    return 0;
}

// Everything else is the window's, a program of its own that takes over this process with the
// same arguments.
int startWindow(const Folders& folders, char** arguments) {
    if (!folders.assets.empty()) {
        if (!folders.noHome.empty()) {
            std::fprintf(stderr, "plomvex: %s\n", folders.noHome.c_str());
            return 1;
        }
        if (const int code = prepareHome(folders)) return code;
    }
    if (folders.programs.empty()) return failed("find", "/proc/self/exe");
    const std::string window = folders.programs + "plomvex-window";
    execv(window.c_str(), arguments);
    return failed("start", window);
}

// The ten kinds and those of the kind files, in the player's language; a file left out is told
// on stderr.
plomvex::DiceCatalogue terminalCatalogue(plomvex::FileSystem& files, const plomvex::Translations& translations) {
    plomvex::DiceCatalogue catalogue;
    plomvex::buildDiceCatalogue(catalogue);
    plomvex::loadCustomKinds(
        catalogue, files, [](std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); },
        [&translations](std::string_view text) { return plomvex::translate(translations, text); });
    catalogue.customLanguage = translations.language;
    return catalogue;
}

// Dice rolled in the terminal: no display is needed, none is opened.
int rollInTerminal(const plomvex::CommandLine& commandLine, plomvex::FileSystem& files,
                   const plomvex::Translations& translations) {
    const plomvex::DiceCatalogue catalogue = terminalCatalogue(files, translations);
    plomvex::RandomEngine random = plomvex::seededRandomEngine(commandLine.seed);
    plomvex::RollRequest request;
    request.json = commandLine.json;
    request.total = commandLine.total;
    request.translate = [&translations](std::string_view text) { return plomvex::translate(translations, text); };
    const int exitCode =
        plomvex::answerRolls(commandLine.rolls, request, catalogue, random, std::cin, std::cout, std::cerr);
    // A full disk or a closed pipe must not pass for rolled dice.
    if (!std::cout.flush()) {
        std::fprintf(stderr, "plomvex: %s\n", std::string(plomvex::translate(translations, plomvex::kCannotWrite)).c_str());
        return 1;
    }
    return exitCode;
}

// A player's own dice judged in the terminal, from a file or the standard input.
int checkInTerminal(const plomvex::CommandLine& commandLine, plomvex::FileSystem& kindFiles, plomvex::FileSystem& files,
                    const plomvex::Translations& translations) {
    const plomvex::DiceCatalogue catalogue = terminalCatalogue(kindFiles, translations);
    std::optional<std::string> input;
    if (commandLine.checkDiceFile == plomvex::kStandardInputName) {
        std::string text;
        char buffer[65536];
        while (text.size() <= plomvex::kMaxOwnRollsBytes) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
            text.append(buffer, n);
            if (n < sizeof buffer) break;
        }
        if (!std::ferror(stdin)) input = std::move(text);
    } else if (const auto bytes = files.readWholeFile(commandLine.checkDiceFile, plomvex::kMaxOwnRollsBytes + 1)) {
        input.emplace(bytes->begin(), bytes->end());
    }
    const int exitCode = plomvex::answerCheckDice(*commandLine.checkDiceKind, commandLine.checkDiceFile, input,
                                                  catalogue, translations, std::cout, std::cerr);
    if (!std::cout.flush()) {
        std::fprintf(stderr, "plomvex: %s\n",
                     std::string(plomvex::translate(translations, plomvex::kCannotWriteOutput)).c_str());
        return 1;
    }
    return exitCode;
}

// The help, the version or the fairness table on stdout; a full disk or a closed pipe is told.
int printAnswer(const std::string& text, const plomvex::Translations& translations, int exitCode) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "plomvex: %s\n",
                     std::string(plomvex::translate(translations, plomvex::kCannotWriteOutput)).c_str());
        return 1;
    }
    return exitCode;
}

// The chances of dice in the terminal, with no display either.
int oddsInTerminal(const plomvex::CommandLine& commandLine, plomvex::FileSystem& files,
                   const plomvex::Translations& translations) {
    const plomvex::DiceCatalogue catalogue = terminalCatalogue(files, translations);
    const int exitCode =
        plomvex::answerOdds(commandLine.odds, commandLine.json, catalogue, translations, std::cout, std::cerr);
    if (!std::cout.flush()) {
        std::fprintf(stderr, "plomvex: %s\n", std::string(plomvex::translate(translations, plomvex::kCannotWrite)).c_str());
        return 1;
    }
    return exitCode;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    const std::vector<std::string> words(arguments, arguments + argumentCount);
    const Folders folders = findFolders();
    LauncherFiles files(folders);
    plomvex::PosixHostSystem host;
    // The terminal speaks the player's language: the one chosen in the menu, else the system's.
    const plomvex::Translations translations =
        plomvex::chosenTranslations(plomvex::loadOptions(files), host.uiLanguages(), files);
    const plomvex::CommandLine commandLine = plomvex::readCommandLine(words, translations, plomvex::kHelpLauncherFolder,
                                                                           [&files] { return plomvex::fileKindNames(files); });
    if (commandLine.exitCode) {
        std::fputs(commandLine.err.c_str(), stderr);
        return commandLine.out.empty() ? *commandLine.exitCode : printAnswer(commandLine.out, translations, *commandLine.exitCode);
    }
    if (!commandLine.rolls.empty()) return rollInTerminal(commandLine, files, translations);
    if (!commandLine.odds.empty()) return oddsInTerminal(commandLine, files, translations);
    if (commandLine.checkDiceKind) {
        // The player's file as named, not looked up in the launcher's folders.
        plomvex::PosixFileSystem given;
        return checkInTerminal(commandLine, files, given, translations);
    }
    if (commandLine.fairnessRolls) {
        const plomvex::DiceCatalogue catalogue = terminalCatalogue(files, translations);
        plomvex::RandomEngine random = plomvex::seededRandomEngine(commandLine.seed);
        const std::string table = plomvex::fairnessTable(*commandLine.fairnessRolls, catalogue, random,
                                                         [&translations](std::string_view text) {
                                                             return plomvex::translate(translations, text);
                                                         });
        return printAnswer(table, translations, 0);
    }
    return startWindow(folders, arguments);
}
