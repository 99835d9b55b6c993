#pragma once

// The player's saved rolls (data/rolls.txt, one "name=expression" a line, written by hand or by
// the entry's Save) and the last typed rolls that Up and Down step through
// (data/recent-rolls.txt). Both are read and saved as data/options.txt is: every other line kept
// as it stands, a file the program cannot take gives none and is kept aside before a save.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "settings/options.h"

namespace plomvex {

inline constexpr std::string_view kSavedRollsPath = "data/rolls.txt";
inline constexpr std::string_view kRecentRollsPath = "data/recent-rolls.txt";
// Up and Down reach this many of the last typed rolls.
inline constexpr std::size_t kRecentRollsKept = 20;
// A name fits a menu entry.
inline constexpr std::size_t kMaxRollNameBytes = 64;

struct SavedRoll {
    std::string name;
    std::string expression;
    // Its line among SavedRolls::lines.
    std::size_t line = 0;
};

struct SavedRolls {
    // Every line as read, in order, the rolls' own among them.
    std::vector<std::string> lines;
    // In the file's order: the menu lists them so and Alt+1 rolls the first.
    std::vector<SavedRoll> rolls;
    OptionsFile file = OptionsFile::Missing;
};

// A name a roll can be saved and rolled under: it shows as the roll's label, "2d6+3 [damage]",
// so no brackets, no '=' (which ends the name in the file), no control characters, UTF-8, not
// blank and not beginning with '#' (a comment).
bool isRollName(std::string_view name);

// A line "name=expression" with a name of that kind and an expression is a roll; blank lines,
// comments (#) and anything else are kept as they are. A name given twice: the first one counts.
SavedRolls parseSavedRolls(std::string_view text);
std::string savedRollsText(const SavedRolls& rolls);
SavedRolls loadSavedRolls(FileSystem& files);
// The roll saved under a name, replacing the expression of a roll of that name in its line.
void putSavedRoll(SavedRolls& rolls, std::string_view name, std::string_view expression);
// The whole file, or nothing of it; afterwards the file is one the program wrote.
SaveResult saveSavedRolls(SavedRolls& rolls, FileSystem& files, const std::function<void(std::string_view)>& tell = nullptr);

struct RecentRolls {
    // Oldest first, at most kRecentRollsKept.
    std::vector<std::string> rolls;
    // Comments and lines that are no text, written back first.
    std::vector<std::string> keptLines;
    OptionsFile file = OptionsFile::Missing;
};

RecentRolls parseRecentRolls(std::string_view text);
std::string recentRollsText(const RecentRolls& recent);
RecentRolls loadRecentRolls(FileSystem& files);
// A roll typed again moves to the newest place; the oldest beyond the limit go.
void rememberRoll(RecentRolls& recent, std::string_view expression);
SaveResult saveRecentRolls(RecentRolls& recent, FileSystem& files, const std::function<void(std::string_view)>& tell = nullptr);

}  // namespace plomvex
