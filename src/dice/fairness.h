#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// The same against odds in proportion to the weights, one for each count: a kind from a file
// whose face is written on two lines expects it twice as often. `expected` is then the count
// expected of a face of weight one, and the rolls needed are those that expect 5 of the rarest.
Fairness judgeFairness(std::span<const std::int64_t> counts, std::span<const double> weights);

// The one plain sentence a player reads, its words through `translate` (as they stand without).
using TextTranslator = std::function<std::string_view(std::string_view)>;
std::string fairnessVerdict(const Fairness& fairness, const TextTranslator& translate = nullptr);

inline constexpr std::string_view kVerdictTooFew = "Not enough rolls to judge yet: {count} more rolls of this kind needed.";
inline constexpr std::string_view kVerdictFair = "Consistent with fair dice.";
inline constexpr std::string_view kVerdictBeyond =
    "Unusual: fair dice give counts this uneven about once in more than {tries} tries.";
inline constexpr std::string_view kVerdictUnusual = "Unusual: fair dice give counts this uneven about once in {tries} tries.";

// How much a check of so many rolls can tell: how often it calls unusual a die whose one face
// comes up 1.5 times (weak) or twice (strong) as often as it should, the other faces sharing
// what is left evenly, and how many rolls call the weak one unusual 8 times in 10. From the
// non-central chi-square distribution fitted to the test statistic for such a die.
inline constexpr double kWeakBias = 1.5;
inline constexpr double kStrongBias = 2;
inline constexpr double kPowerWanted = 0.8;

struct FairnessPower {
    double weak = 0;
    double strong = 0;
    std::int64_t rollsForWeak = 0;
};

// The chance that `rolls` rolls of a die of `faces` faces, one of which comes up `bias` times as
// often as it should, are called unusual; 0 below the rolls the check needs to judge at all.
double chanceCalledUnusual(std::int64_t rolls, int faces, double bias);
FairnessPower fairnessPower(std::int64_t rolls, int faces);
// The same for a kind whose faces come up in proportion to `weights` (a kind from a file with a
// face written twice): the loaded face is its rarest, the others sharing what is left in their
// proportions. It is the face a bias is hardest to find on, so that the figures hold whichever
// face is loaded; and none is called unusual below the rolls that expect 5 of the rarest.
double chanceCalledUnusual(std::int64_t rolls, std::span<const double> weights, double bias);
FairnessPower fairnessPower(std::int64_t rolls, std::span<const double> weights);

inline constexpr std::string_view kPowerJudged =
    "What {rolls} rolls can find: a die whose one face comes up 1.5 times as often as it should is called unusual "
    "(p below 0.01) {weak} times in 100, one whose face comes up twice as often {strong} times in 100. About "
    "{needed} rolls find the 1.5-times face 8 times in 10.";
inline constexpr std::string_view kPowerTooFew =
    "Until then no die is called unusual; about {needed} rolls find a face that comes up 1.5 times as often as it "
    "should 8 times in 10 (called unusual below p = 0.01).";
inline constexpr std::string_view kPowerAlmostAlways = "more than 99";
// Why a verdict of "Unusual" is no proof: the threshold holds for one look at the rolls.
inline constexpr std::string_view kRepeatedLooks =
    "Fair dice are called unusual once in 100 checks; checking again after every roll makes that many times more "
    "often, so decide how many rolls to make and judge them once.";

// The plain words on how much the check of `fairness` could tell, for a kind of `faces` faces.
std::string fairnessPowerText(const Fairness& fairness, int faces, const TextTranslator& translate = nullptr);
// The same for faces that come up in proportion to `weights`.
std::string fairnessPowerText(const Fairness& fairness, std::span<const double> weights,
                              const TextTranslator& translate = nullptr);

// The verdict with what the check could tell after it, and for counts called unusual why one such
// verdict of many looks is no proof; parted by line feeds.
std::string fairnessJudgement(const Fairness& fairness, int faces, const TextTranslator& translate = nullptr);
std::string fairnessJudgement(const Fairness& fairness, std::span<const double> weights,
                              const TextTranslator& translate = nullptr);

std::span<const std::int64_t> kindCounts(const FaceCounts& counts, DiceKind kind, const DiceCatalogue& catalogue);

// One die of the kind rolled `rolls` times with the given generator, drawing exactly what the
// window's own roll (rollDice) draws for one free die; the counts are added to `counts`.
void rollForFairness(DiceKind kind, std::int64_t rolls, const DiceCatalogue& catalogue, RandomSource& random,
                     FaceCounts& counts);

// One die of a kind from a file rolled `rolls` times as the roller draws it: the count of each of
// its different faces, in the order of distinctFaces.
std::vector<std::int64_t> rollCustomForFairness(const CustomKind& kind, std::int64_t rolls, RandomSource& random);

// The table `plomvex --fairness N` prints: a heading, then per kind its faces, rolls, the
// smallest and the largest face count, chi-square, degrees of freedom, p and the verdict; after
// it, per kind, what so many rolls could find. Its words through `translate`.
std::string fairnessTable(std::int64_t rollsPerKind, const DiceCatalogue& catalogue, RandomSource& random,
                          const TextTranslator& translate = nullptr);
// The heading's words, each a text for the catalogues.
inline constexpr std::array<std::string_view, 9> kFairnessHeadings = {
    "kind", "faces", "rolls", "smallest", "largest", "chi-square", "df", "p", "verdict"};

}  // namespace plomvex
