#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/random.h"
#include "base/text.h"
#include "dice/catalogue.h"

namespace plomvex {

// How often each face came up, by face number. The kinds' face ranges do not overlap, so one
// table holds every kind: kind k's counts are those of kindRanges[k].first..last.
using FaceCounts = std::array<std::int64_t, kFaceCount>;

// Below this p the counts are called unusual: fair dice do it once in a hundred tries.
inline constexpr double kUnusualBelow = 0.01;
// The chi-square test's approximation holds once every face is expected this often.
inline constexpr std::int64_t kMinimumExpected = 5;

struct Fairness {
    std::int64_t rolls = 0;
    double expected = 0;
    double chiSquare = 0;
    int degreesOfFreedom = 0;
    // The chance that fair dice give counts at least this uneven.
    double p = 1;
    // More rolls before the counts can be judged at all; 0 once they can.
    std::int64_t rollsNeeded = 0;
};

// Pearson's chi-square test of the counts of one kind's faces against even odds.
Fairness judgeFairness(std::span<const std::int64_t> counts);

// The one plain sentence a player reads, its words through `translate` (as they stand without).
using TextTranslator = std::function<std::string_view(std::string_view)>;
std::string fairnessVerdict(const Fairness& fairness, const TextTranslator& translate = nullptr);

inline constexpr std::string_view kVerdictTooFew = "Not enough rolls to judge yet: {count} more rolls of this kind needed.";
inline constexpr std::string_view kVerdictFair = "Consistent with fair dice.";
inline constexpr std::string_view kVerdictBeyond =
    "Unusual: fair dice give counts this uneven about once in more than {tries} tries.";
inline constexpr std::string_view kVerdictUnusual = "Unusual: fair dice give counts this uneven about once in {tries} tries.";

std::span<const std::int64_t> kindCounts(const FaceCounts& counts, DiceKind kind, const DiceCatalogue& catalogue);

// One die of the kind rolled `rolls` times with the given generator, drawing exactly what the
// window's own roll (rollDice) draws for one free die; the counts are added to `counts`.
void rollForFairness(DiceKind kind, std::int64_t rolls, const DiceCatalogue& catalogue, RandomSource& random,
                     FaceCounts& counts);

// The table `plomvex --fairness N` prints: a heading, then per kind its faces, rolls, the
// smallest and the largest face count, chi-square, degrees of freedom and p. The heading's words
// in the player's language.
std::string fairnessTable(std::int64_t rollsPerKind, const DiceCatalogue& catalogue, RandomSource& random,
                          const TextTranslator& translate = nullptr);
// The heading's words, each a text for the catalogues.
inline constexpr std::string_view kFairnessHeadings[] = {"kind",    "faces",      "rolls", "smallest",
                                                         "largest", "chi-square", "df",    "p"};

}  // namespace plomvex
