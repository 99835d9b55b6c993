#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "dice/catalogue.h"
#include "settings/translations.h"

namespace plomvex {

// Standard input is read when --check-dice is given this for its file, or none.
inline constexpr std::string_view kStandardInputName = "-";
// A file of results far larger than years of rolls is no file of results.
inline constexpr std::size_t kMaxOwnRollsBytes = 64 * 1024 * 1024;

// Answers --check-dice KIND: the results a player's own dice showed, read from `input` (named
// `inputName` in messages; none when it could not be read, and read up to one byte past
// kMaxOwnRollsBytes, so that a larger one is told as such), judged as the History window judges the program's rolls, in the
// player's language: each face's count, the figures, the verdict and what the rolls could find.
// The exit code: 0 once judged, 2 for a kind that is no die or any result it cannot show, each
// named on err with its line and column, 1 for an input that could not be read.
int answerCheckDice(std::string_view kindText, std::string_view inputName, std::optional<std::string_view> input,
                    const DiceCatalogue& catalogue, const Translations& translations, std::ostream& out,
                    std::ostream& err);

}  // namespace plomvex
