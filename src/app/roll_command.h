#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dice/catalogue.h"
#include "dice/notation.h"
#include "platform/platform.h"

namespace plomvex {

// How the terminal answers: JSON or text, only the results, and in which language.
struct RollRequest {
    bool json = false;
    // Each roll's result alone, one a line; JSON shows everything still.
    bool total = false;
    // The player's language for faces and messages; null for the program's own words.
    TextTranslator translate;
};

// The one argument that stands for the standard input: one expression (or several parted by ';')
// a line, each line answered as soon as it is read.
inline constexpr std::string_view kReadInput = "-";

inline constexpr std::string_view kTooMuchToRoll = "the dice to roll take more than 64 KiB";
inline constexpr std::string_view kTooManyExpressions = "more than {most} dice expressions to roll";
inline constexpr std::string_view kCannotWrite = "cannot write the dice to the standard output";
inline constexpr std::array kRollMessages = {kTooMuchToRoll, kTooManyExpressions, kCannotWrite};

// Answers --roll in the terminal: each expression's dice on out, in order, or on err what is
// wrong with it and where. The arguments together are one run of the notation's limits; each
// line read from in is a run of its own, so that a pipe may go on for as long as it likes. The
// exit code: 0, or 2 when any expression could not be rolled.
int answerRolls(const std::vector<std::string>& texts, const RollRequest& request, const DiceCatalogue& catalogue,
                RandomSource& random, std::istream& in, std::ostream& out, std::ostream& err);

// The same with nothing to read, in the program's own words.
int answerRolls(const std::vector<std::string>& texts, bool json, const DiceCatalogue& catalogue,
                RandomSource& random, std::ostream& out, std::ostream& err);

}  // namespace plomvex
