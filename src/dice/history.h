#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/local_time.h"
#include "base/text.h"
#include "dice/catalogue.h"
#include "dice/fairness.h"
#include "dice/hold.h"
#include "dice/roll.h"

namespace plomvex {

inline constexpr std::string_view kHistoryPath = "data/history.txt";
// At this size the oldest half of the history goes, whatever the size it reached meanwhile.
inline constexpr std::uint64_t kHistoryCapBytes = 1024 * 1024;
// The file is kept near the cap; anything far beyond it was not written by us, and a read of it
// for the window must not take the program's memory.
inline constexpr std::size_t kHistoryMaxReadBytes = 16 * kHistoryCapBytes;

// One settled roll as the history keeps it.
struct HistoryRoll {
    LocalTime time;
    DiceKind kind;
    // Dice shown, 1..10.
    int count = 1;
    RollResults faces{};
    HoldState holds;
    // A roll of the player's own dice, entered by hand: one die, never held.
    bool ownDice = false;
    // A roll of a kind from a file, its place in DiceCatalogue::customKinds; `faces` then hold
    // places in its faces, and `kind` means nothing. -1 for the ten.
    std::int32_t customKind = -1;
};

// The mark of a line of the player's own dice.
inline constexpr std::string_view kOwnDiceMark = " (own dice)";

// Which rolls the fairness check counts.
enum class FairnessSource { ProgramRolls, OwnDice, Both };

// The dice on the strip as they settled.
HistoryRoll settledRoll(const LocalTime& time, DiceKind kind, int count, const RollResults& faces,
                        const HoldState& holds);

// One face a player's own die showed, as the history keeps it.
HistoryRoll ownDiceRoll(const LocalTime& time, DiceKind kind, std::int32_t face);
// The same for a die of a kind from a file, `face` a place in its faces: "2027-01-02 14:03:07
// Weather: Rain (own dice)", the name and the label as the strip's rolls of it write them, with
// no total nor tally, as for the ten.
HistoryRoll ownFileDiceRoll(const LocalTime& time, std::int32_t customKind, std::int32_t face);

// "2026-12-15 14:03:07  Dice D20: 17, 3 (held), 20 = 40": the labels in strip order, held dice
// marked, and the total of all shown for the kinds whose faces are numbers; a roll of the
// player's own dice is its one label and the mark, "... Dice D20: 17 (own dice)". No line feed. The file
// takes it in the program's own words; shown, its words go through `translate`.
std::string historyLine(const HistoryRoll& roll, const DiceCatalogue& catalogue, const TextTranslator& translate = nullptr);

// "2027-01-02 14:03:07  2d6+1d8+3: [4, 2] + [7] + 3 = 16": a typed or saved roll, its line as the
// terminal writes it after the time.
std::string typedHistoryLine(const LocalTime& time, std::string_view rolledLine);
// A whole line of that form: the time, then an expression the notation reads and what it rolled.
bool isTypedHistoryLine(std::string_view line, const DiceCatalogue& catalogue);

// A line read back; nothing for one that is not a whole line of this form.
std::optional<HistoryRoll> parseHistoryLine(std::string_view line, const DiceCatalogue& catalogue);

// The dice of a kind from a file on the strip as they settled: faces are places in its faces.
// Its line is "2026-12-15 14:03:07  Weather: Rain, Sun (held), Sun", with " = 2" after a
// numbered kind's faces and the tally after a symbol kind's ("Narr: SA, F — Success 1"). A
// face read back is the first of the kind's faces with its label.
HistoryRoll settledCustomRoll(const LocalTime& time, std::int32_t customKind, int count, const RollResults& faces,
                              const HoldState& holds);

// Every die a history's lines rolled, each under its own kind: the ten's by their faces, the
// numbered dice no kind of the list has (d4, d10, d100) by their sides, Fudge dice, and the kinds
// from files by their names (a file gone since is no row). A d6, d8, d12 or d20 of a typed roll
// counts as Classic or the Dice kind with its faces, the d20s of adv and dis as Dice D20.
// The dice of the kinds from files by their names, per different face of the kind in the order
// of distinctFaces.
using CustomCounts = std::map<std::string, std::vector<std::int64_t>, std::less<>>;

struct DieCounts {
    FaceCounts kinds{};
    std::map<int, std::vector<std::int64_t>> sides;  // counts[value - 1]
    std::array<std::int64_t, 3> fudge{};             // -1, 0, +1
    CustomCounts custom;
};

// The dice of a typed or saved roll's line, in the terminal's form after the time
// ("2d6+1d8+3: [4, 2] + [7] + 3 = 16", "3dWeather: [Rain, Sun, Sun]"), added to counts. Every
// die shown was rolled, those dropped and rerolled too, but for a compounded one (whose faces the
// line does not show) and the dice of a penetrating pool (whose extra dice show one less than
// they rolled). False, and nothing added, for a line not of this form.
bool countTypedRoll(std::string_view rolled, const DiceCatalogue& catalogue, DieCounts& counts);

// One row of the fairness check: a kind, its faces, how often each came up and how many of the
// die's equally likely sides show it.
struct FairnessRow {
    // The ten's and a file kind's by their names in the program's words ("Dice D20", "Weather"),
    // the others as notation writes them ("d4", "dF").
    std::string name;
    std::optional<DiceKind> kind;    // one of the ten
    std::int32_t customKind = -1;    // one from a file
    std::vector<std::string> faces;  // in the program's words
    std::vector<std::int64_t> counts;
    std::vector<double> weights;
};

// The rows the History window may show: the ten in list order, then the numbered dice by their
// sides and dF where any was rolled, then every kind from a file in the catalogue's order.
std::vector<FairnessRow> fairnessRows(const DieCounts& counts, const DiceCatalogue& catalogue);
// Its chi-square against its weights.
Fairness judgeRow(const FairnessRow& row);

// The row's counts of the rolls `source` names: the program's, as fairnessRows gave them, the
// player's own dice of its kind, or both. Only the ten and the kinds from files have own dice.
void chooseRowCounts(FairnessRow& row, const FaceCounts& ownTen, const CustomCounts& ownFiles, FairnessSource source,
                     const DiceCatalogue& catalogue);

// Every die that was rolled counts once for its face; a held die was not rolled. A roll of a
// kind from a file counts in DieCounts only.
void countRoll(const HistoryRoll& roll, FaceCounts& counts);
void countRoll(const HistoryRoll& roll, const DiceCatalogue& catalogue, DieCounts& counts);

// A roll of the player's own dice, counted under its kind: one of the ten in `ten`, one from a
// file in `files`.
void countOwnRoll(const HistoryRoll& roll, const DiceCatalogue& catalogue, FaceCounts& ten, CustomCounts& files);

// What a history line counts: a roll of the window's (the ten's or a file's) or a typed one.
// False for a line that is neither, or the player's own dice (counted in FaceCounts apart).
bool countHistoryLine(std::string_view line, const DiceCatalogue& catalogue, DieCounts& counts);

struct HistoryContents {
    // Oldest first, as in the file.
    std::vector<std::string> lines;
    // Every die of the program's rolls, the window's and the typed ones, under its own kind.
    DieCounts dice;
    // The program's rolls.
    FaceCounts counts{};
    // The player's own dice of the ten, and of the kinds from files.
    FaceCounts ownCounts{};
    CustomCounts ownFiles;
};

// The counts the fairness check takes, of the program's rolls, the player's own dice or both.
FaceCounts countsOf(const FaceCounts& programRolls, const FaceCounts& ownDice, FairnessSource source);
FaceCounts countsOf(const HistoryContents& contents, FairnessSource source);

// The whole lines of a history file. A line is whole when its line feed is there and it reads
// back as a roll: what a crash or a full disk cut short, and anything else, is skipped.
HistoryContents readHistory(std::string_view text, const DiceCatalogue& catalogue);

// What is kept when the file reaches the cap: the newest lines that fit in half of it, from the
// start of a line.
std::string_view newestHalf(std::string_view text, std::uint64_t capBytes = kHistoryCapBytes);

}  // namespace plomvex
