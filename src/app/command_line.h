#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <array>
#include <string_view>
#include <string>
#include <vector>

#include "settings/translations.h"

namespace plomvex {

struct CommandLine {
    bool quiet = false;
    // --fairness [N]: roll every kind N times and print the counts' fairness, without a window.
    std::optional<std::int64_t> fairnessRolls;
    // --check-dice KIND [FILE]: judge what a player's own dice showed, read from FILE or, for "-"
    // or none, from standard input.
    std::optional<std::string> checkDiceKind;
    std::string checkDiceFile = "-";
    // Set when the command line is answered without a window: the exit code and what to print.
    std::optional<int> exitCode;
    std::string out;
    std::string err;
    // Dice to roll in the terminal, each as given to --roll or as a plain argument, in the
    // order given ("-" reads them from the standard input); none opens the window.
    std::vector<std::string> rolls;
    // Dice whose chances to print, each as given to --odds.
    std::vector<std::string> odds;
    bool json = false;
    bool total = false;
    std::optional<std::uint64_t> seed;
};

// How --help ends on each system: where the system's own way of starting the program starts it,
// which is where its settings are.
extern const std::string_view kHelpLauncherFolder;
extern const std::string_view kHelpStartMenuFolder;

// The names of the kinds from files (dice/ and data/dice/), in the catalogue's order; asked for
// only when the help is shown, which then lists them.
using FileKindNames = std::function<std::vector<std::string>()>;

// The program's options, read before anything opens a display; arguments include the name.
// --help speaks the given language, names the kinds from files after the ten where there are any,
// and ends with the start folder's sentence.
CommandLine readCommandLine(std::span<const std::string> arguments, const Translations& translations = {},
                            std::string_view startFolder = kHelpLauncherFolder, const FileKindNames& fileKinds = nullptr);

// The parts of --help, each a text for the catalogues, and the whole in a language.
extern const std::array<std::string_view, 7> kHelpParts;
// The line of --help under the ten kinds' names that names the kinds from files, a text for the
// catalogues; the names are parted by ", " and go on on further lines as the ten's do.
extern const std::string_view kHelpFileKinds;
// What the command line says when it is wrong or cannot be answered, each a text for the
// catalogues.
extern const std::array<std::string_view, 11> kCommandLineMessages;
// Told when the help, the version or the fairness table cannot be written.
extern const std::string_view kCannotWriteOutput;
std::string helpText(const Translations& translations, std::string_view startFolder = kHelpLauncherFolder,
                     std::span<const std::string> fileKinds = {});

}  // namespace plomvex
