/*
 * Parses fuzz bytes as notation, works out the chances and aborts when the figures contradict each
 * other. Text that does not parse is passed over, and a refusal by notationOdds must explain
 * itself. Answers in words are checked face by face and end there; answers in numbers go on to the
 * sum, the mean and the spread.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "dice/notation.h"
#include "dice/odds.h"

// The chances of any expression that reads. Besides crashes, it stops on answers that break
// their own promises: chances that do not add up to one, a mean outside the values, a chance of
// "at least" that grows with the value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const plomvex::DiceCatalogue catalogue = [] {
        plomvex::DiceCatalogue built;
        plomvex::buildDiceCatalogue(built);
        return built;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = plomvex::parseNotation(text, catalogue);
    if (!std::holds_alternative<plomvex::ParsedNotation>(parsed)) return 0;
    auto result = plomvex::notationOdds(std::get<plomvex::ParsedNotation>(parsed), catalogue);
    if (const auto* error = std::get_if<plomvex::NotationError>(&result)) {
        // An offset equal to size is allowed: it points just past the last byte.
        if (error->message.empty() || error->offset > size) std::abort();
        return 0;
    }
    const plomvex::NotationOdds& odds = std::get<plomvex::NotationOdds>(result);
    if (odds.words) {
        if (odds.faces.empty()) std::abort();
        for (const plomvex::FaceChances& face : odds.faces) {
            long double sum = 0;
            for (double p : face.counts) sum += p;
            if (std::abs(sum - 1) > 1e-9) std::abort();
        }
        return 0;
    }
    if (odds.outcomes.empty()) std::abort();
    long double sum = 0;
    // Starts above any possible chance, so the first outcome passes. For 1d6 the values then go 1,
    // 5/6, 4/6 and so on down to 1/6.
    double atLeast = 2;
    for (const plomvex::OddsOutcome& outcome : odds.outcomes) {
        // Written as a negation so that NaN, which fails every comparison, aborts too.
        if (!(outcome.p > 0) || outcome.p > 1 + 1e-12) std::abort();
        if (outcome.atLeast > atLeast + 1e-12) std::abort();
        atLeast = outcome.atLeast;
        sum += outcome.p;
    }
    if (std::abs(sum - 1) > 1e-9 || std::abs(odds.workedTotal - 1) > 1e-9) std::abort();
    // Front and back serve as the bounds, which needs the outcomes in rising order of value.
    const double lowest = static_cast<double>(odds.outcomes.front().value);
    const double highest = static_cast<double>(odds.outcomes.back().value);
    // Grows with the values to allow for rounding: 1e-9 up to 1, but 1e-6 at 1000.
    const double slack = 1e-9 * std::max({1.0, std::abs(lowest), std::abs(highest)});
    if (!(odds.mean >= lowest - slack && odds.mean <= highest + slack)) std::abort();
    // No spread can exceed half the range: 1d6 has about 1.71 against 2.5.
    if (!(odds.stddev >= 0) || odds.stddev > (highest - lowest) / 2 + slack) std::abort();
    return 0;
}
