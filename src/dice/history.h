#pragma once

#include <array>
#include <cstddef>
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

// Every die that was rolled counts once for its face; a held die was not rolled.
void countRoll(const HistoryRoll& roll, FaceCounts& counts);

struct HistoryContents {
    // Oldest first, as in the file.
    std::vector<std::string> lines;
    // The program's rolls.
    FaceCounts counts{};
    // The player's own dice.
    FaceCounts ownCounts{};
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
