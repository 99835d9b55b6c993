#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dice/catalogue.h"
#include "dice/odds.h"
#include "settings/translations.h"

namespace plomvex {

// The words of --odds's table, each a text for the catalogues.
struct OddsTexts {
    std::string_view value = "value";
    std::string_view exactly = "exactly";
    std::string_view atLeast = "at least";
    std::string_view dice = "dice";
    std::string_view tally = "tally";
    std::string_view summary = "mean {mean}, standard deviation {stddev}";
};
inline constexpr OddsTexts kOddsTexts{};

inline constexpr std::string_view kTooMuchToWorkOut = "the dice to work out take more than 64 KiB";
inline constexpr std::string_view kTooManyOddsExpressions = "more than {most} dice expressions to work out";
// Every message of --odds for the catalogues, the notation's own left to it.
inline constexpr std::array kOddsMessages = {kTooLargeToWorkOut, kTooMuchInOneRun, kPenetratingKept, kTooMuchToWorkOut,
                                             kTooManyOddsExpressions};

// A chance as a percentage, "12.3457 %", with small ones in powers of ten ("1.2e-07 %") so that
// none that is not zero reads as zero.
std::string percentText(double chance);

// The heading, one line for each value (or for each face and count of dice showing it) with a
// bar, and the mean and standard deviation; ends in '\n'.
std::string oddsText(const NotationOdds& odds, const DiceCatalogue& catalogue, const Translations& translations);
// One JSON object on one line, ending in '\n'.
std::string oddsJson(const NotationOdds& odds, const DiceCatalogue& catalogue, const Translations& translations);

// Answers --odds in the terminal, as answerRolls answers --roll: each expression's chances on
// out, in order, or on err what is wrong with it and where, all in the given language. The exit
// code: 0, or 2 when any expression could not be answered.
int answerOdds(const std::vector<std::string>& texts, bool json, const DiceCatalogue& catalogue,
               const Translations& translations, std::ostream& out, std::ostream& err);

}  // namespace plomvex
