#pragma once

// What a player's own dice showed, written down by the player and read back for the fairness
// check: one result a line or several parted by spaces or commas, in numbers or face words.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dice/catalogue.h"
#include "dice/fairness.h"
#include "dice/notation.h"
#include "dice/roll.h"

namespace plomvex {

// A kind of die as the notation names it ("d20", "Compass", "DiceD20", "dF"): one die with
// nothing done to it, whose faces are then counted.
struct OwnDiceKind {
    // The window's kind, or none for a die the notation alone knows (d7, d100, dF).
    std::optional<DiceKind> kind;
    // A window's kind by its name, the others as the notation writes them ("d100", "dF").
    std::string name;
    // Each face as the program writes it, in face order.
    std::vector<std::string> faces;
    // A kind from a file, its place in DiceCatalogue::customKinds; -1 for any other.
    int customKind = -1;
    // How many of the die's equally likely sides show each face; empty when one each.
    std::vector<int> weights;
    bool numbers = true;
};

std::variant<OwnDiceKind, NotationError> readOwnDiceKind(std::string_view text, const DiceCatalogue& catalogue);
// One of the window's kinds.
OwnDiceKind ownDiceKind(DiceKind kind, const DiceCatalogue& catalogue);
// A kind from a file, by its place in DiceCatalogue::customKinds.
OwnDiceKind ownFileDiceKind(std::int32_t customKind, const DiceCatalogue& catalogue);

// A result the kind cannot show: where it stands (both from 1, columns in characters) and what
// it says.
struct OwnRollError {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string entry;
};

struct OwnRolls {
    // The results read, each a face's place in OwnDiceKind::faces, in the order written.
    std::vector<int> faces;
    // Past a few, the rest of the faults only counted.
    std::vector<OwnRollError> errors;
    std::size_t errorCount = 0;
};

inline constexpr std::size_t kMaxOwnRollErrorsTold = 10;

// Blank lines and everything from '#' to the end of a line are skipped; a face word is taken in
// the program's words or through `translate` in the player's, in either case of its letters.
OwnRolls readOwnRolls(std::string_view text, const OwnDiceKind& kind, const TextTranslator& translate = nullptr);

// The count of each face, in face order.
std::vector<std::int64_t> countOwnRolls(const OwnRolls& rolls, const OwnDiceKind& kind);

}  // namespace plomvex
