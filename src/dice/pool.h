#pragma once

// A roll of any expression as the strip shows it: each die drawn as its own kind, with what the
// roll did to it. The typed rolls, the saved rolls and the players' own kinds all reach the strip
// through this one record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/dice_kind.h"
#include "dice/notation.h"

namespace plomvex {

// Dice a strip draws at most; past them it says how many more there are.
inline constexpr int kMaxStripPoolDice = 100;

// Which pictures a die's face comes from.
enum class DieLook : std::uint8_t {
    Kind,   // one of the kind list's kinds: `kind` and its catalogue `face`
    Sides,  // a numbered die dM: `sides` and `value` (d4 and d10 have sheets, the rest a drawn body)
    Tens,   // the tens die of d%: `value` 0, 10, ... 90
    Fudge,  // dF: `value` -1, 0 or 1
    Custom, // a kind from a file: `customKind` and its `face` in the file's order
};

struct PoolDie {
    DieLook look = DieLook::Kind;
    DiceKind kind;
    std::int16_t face = -1;
    std::int32_t sides = 0;
    std::int32_t value = 0;
    std::int32_t customKind = -1;
    bool dropped = false;    // kept out by keep or drop: dimmed
    bool rerolled = false;   // a face a reroll replaced: crossed
    bool explodes = false;   // showed an exploding face: marked, its extra die follows
    bool explosion = false;  // the extra die an explosion added
    bool success = false;    // counted as a success: marked
};

struct StripPool {
    std::vector<PoolDie> dice;  // at most kMaxStripPoolDice
    int notShown = 0;           // dice of the roll past those
    // Where the total shows for the kind list's rolls: "= 16", "3 successes", or the word faces.
    std::string result;
};

// Where a pool's result is the number of dice that met its mark: {count} is that number.
inline constexpr std::string_view kPoolSuccesses = "successes: {count}";
// After the dice a strip draws, for those of the roll it has no room for: {count} is a number.
inline constexpr std::string_view kPoolMore = "{count} more";

// The first repeat of a rolled expression as the strip shows it, its result in the player's words
// (the program's own without a translator). d% shows as its tens die (0, 10, ... 90) and its units
// die (a d10 showing 0 to 9), each of them marked as the d100 was.
StripPool poolFromRoll(const ParsedNotation& parsed, const RolledNotation& rolled, const DiceCatalogue& catalogue,
                       const TextTranslator& translate = nullptr);

// The pattern's {count} replaced by the number.
std::string withCount(std::string_view pattern, std::int64_t count);

}  // namespace plomvex
