#pragma once

// The exact chances of what an expression rolls, worked out from its tree under the same rules
// as the roller: rerolls and explosions with their caps, keep and drop, successes, Fudge dice,
// arithmetic with division toward zero. One repeat's distribution for a repeated expression.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dice/catalogue.h"
#include "dice/notation.h"

namespace plomvex {

// What --odds says besides the notation's own messages, each a text for the catalogues.
inline constexpr std::string_view kTooLargeToWorkOut = "too large to work out exactly";
inline constexpr std::string_view kTooMuchInOneRun = "too much to work out in one run";
inline constexpr std::string_view kPenetratingKept = "penetrating dice that are kept or dropped cannot be worked out exactly";

// Chances below this are left out of the answer; doubles cannot hold them well.
constexpr double kLeastShownChance = 1e-300;

// The work one expression may take, in multiply-adds of the convolutions: well inside 100 ms.
constexpr double kMaxOddsWork = 1.5e8;
// And all the expressions of one run together, so that a thousand costly ones take no minutes.
constexpr double kMaxRunOddsWork = 3 * kMaxOddsWork;

struct OddsOutcome {
    std::int64_t value = 0;
    double p = 0;        // exactly this value
    double atLeast = 0;  // this value or more
};

// For dice with words: how many of the pool show this face.
struct FaceChances {
    std::int16_t face = 0;
    std::vector<double> counts;  // counts[c]: exactly c dice show it, c from 0 to the pool's size
};

// For a kind of symbols: how many of one symbol a pool's tally shows, or of a cancelled pair the
// one that is left: net = the kept symbol's count less the cancelling one's.
struct SymbolChances {
    // Each as the first kind (a place in DiceCatalogue::customKinds) that shows it names it.
    int kind = 0;
    int symbol = 0;
    int againstKind = 0;
    int against = -1;  // the symbol that cancels it, or -1
    std::int64_t lowest = 0;
    std::vector<double> p;  // p[i]: the net is lowest + i
};

struct NotationOdds {
    std::string canonical;
    std::string label;
    std::string comment;
    bool words = false;
    std::vector<OddsOutcome> outcomes;  // in order of value, each at least kLeastShownChance
    double mean = 0;
    double stddev = 0;
    // What the chances as worked out added up to, before the rounding was spread over them:
    // one, but for rounding and the chances too small to keep.
    double workedTotal = 1;
    std::vector<FaceChances> faces;  // words only
    // A kind from a file: faces[].face is then a place in its faces, the first of those that
    // show the face, and symbols hold its tally's chances.
    int customKind = -1;
    std::vector<SymbolChances> symbols;
};

// The error, at the place --roll would name, when the expression could fail to roll (more dice
// than it allows, a division by zero, a result too large) or is too large to work out exactly.
// The work it takes is taken from runWorkLeft, also when it fails.
std::variant<NotationOdds, NotationError> notationOdds(const ParsedNotation& parsed, const DiceCatalogue& catalogue);
std::variant<NotationOdds, NotationError> notationOdds(const ParsedNotation& parsed, const DiceCatalogue& catalogue,
                                                       double& runWorkLeft);

}  // namespace plomvex
