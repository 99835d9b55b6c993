#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "dice/fairness.h"
#include "dice/history.h"

namespace plomvex {
namespace {

// Expected p-values from the closed forms of the chi-square tail for odd degrees of freedom
// (df 1: erfc(sqrt(x/2)); df 3 and 5 add the terms of the series), worked out apart from the code.
TEST(FairnessVerdict, EachCaseFromFixedCounts) {
    // The cases pin two limits. Judging starts at five rolls per face on average, so six faces
    // need 30 and a coin 10, which leaves {9, 0} one short. The coins at 62 and 63 heads lie on
    // either side of the threshold for p: (12² + 12²) / 50 = 5.76 still passes, (13² + 13²) / 50 =
    // 6.76 does not.
    struct Case {
        const char* name;
        std::vector<std::int64_t> counts;
        double chiSquare;
        int df;
        double p;
        const char* verdict;
    } cases[] = {
        {"nothing rolled yet", {0, 0, 0, 0, 0, 0}, 0, 5, 1,
         "Not enough rolls to judge yet: 30 more rolls of this kind needed."},
        {"six dice of thirty", {1, 1, 1, 1, 1, 1}, 0, 5, 1,
         "Not enough rolls to judge yet: 24 more rolls of this kind needed."},
        {"a coin one short", {9, 0}, 9, 1, 0.0026997960632601913,
         "Not enough rolls to judge yet: 1 more rolls of this kind needed."},
        {"perfectly even", {5, 5, 5, 5, 5, 5}, 0, 5, 1, "Consistent with fair dice."},
        {"uneven but common", {10, 10, 10, 10, 10, 20}, 7.142857142857143, 5, 0.21023080886348552,
         "Consistent with fair dice."},
        {"a coin 62 to 38", {62, 38}, 5.76, 1, 0.016395071849192262, "Consistent with fair dice."},
        {"a coin 63 to 37", {63, 37}, 6.76, 1, 0.009322376047437502,
         "Unusual: fair dice give counts this uneven about once in 107 tries."},
        {"suits, one three times the rest", {10, 10, 10, 30}, 20, 3, 0.00016974243555282643,
         "Unusual: fair dice give counts this uneven about once in 5891 tries."},
        {"a six every other roll", {20, 20, 20, 20, 20, 50}, 30, 5, 1.4748581038443052e-05,
         "Unusual: fair dice give counts this uneven about once in 67803 tries."},
        {"a coin that never lands tails", {100, 0}, 100, 1, 1.5239706048320995e-23,
         "Unusual: fair dice give counts this uneven about once in more than 1000000000000000 tries."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Fairness f = judgeFairness(c.counts);
        EXPECT_NEAR(f.chiSquare, c.chiSquare, 1e-9);
        EXPECT_EQ(f.degreesOfFreedom, c.df);
        // The tolerance scales with p because the smallest expected value is about 1.5e-23; a
        // fixed one such as 1e-9 would accept zero there.
        EXPECT_NEAR(f.p, c.p, c.p * 1e-6);
        EXPECT_EQ(fairnessVerdict(f), c.verdict);
    }
}

// A die that shows its last face half again as often as a fair one, written to the history and
// read back as the window reads it.
TEST(FairnessVerdict, ABiasedDieIsCalledUnusual) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    const DiceKind classic = 0;
    const KindRange range = catalogue.kindRanges[classic];
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> chance(0, 1);
    std::uniform_int_distribution<std::int32_t> fair(range.first, range.last);
    std::string file;
    for (int roll = 0; roll < 100; ++roll) {
        RollResults faces{};
        // The last face comes up by force in 1/12 of the throws and by fair chance in 1/6 of the
        // others: 6/72 + 11/72 = 17/72, so about 142 of the 600 dice instead of 100.
        for (int die = 0; die < 6; ++die)
            faces[static_cast<std::size_t>(die)] = chance(engine) < 0.25 / 3 ? range.last : fair(engine);
        file += historyLine(settledRoll({2026, 12, 15, 20, 0, 0}, classic, 6, faces, HoldState{}), catalogue) + "\n";
    }
    const HistoryContents read = readHistory(file, catalogue);
    ASSERT_EQ(read.lines.size(), 100u);
    const Fairness f = judgeFairness(kindCounts(read.counts, classic, catalogue));
    EXPECT_EQ(f.rolls, 600);
    EXPECT_LT(f.p, kUnusualBelow);
    EXPECT_TRUE(fairnessVerdict(f).starts_with("Unusual: ")) << fairnessVerdict(f);
}

// The window's own roll and generator: over many seeds "Unusual" comes about once in a hundred,
// as it should for fair dice, neither never nor often. 2000 seeds give 20 on average; the bounds
// hold for a fair die with a chance of failing below one in ten thousand.
TEST(FairnessVerdict, TheRealGeneratorIsUnusualAboutAsOftenAsTheThresholdSays) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    struct Case {
        DiceKind kind;
        // Each kind gets well over five rolls per face (50, 20 and 50), so the verdict is never
        // the one about too few rolls.
        std::int64_t rolls;
    } cases[] = {{0, 300}, {4, 400}, {1, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(kKindNames[static_cast<std::size_t>(c.kind)]);
        int unusual = 0;
        for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
            RandomEngine random(seed);
            // Counts start at zero for each seed, so every verdict rests on that seed's rolls
            // alone.
            FaceCounts counts{};
            rollForFairness(c.kind, c.rolls, catalogue, random, counts);
            const Fairness f = judgeFairness(kindCounts(counts, c.kind, catalogue));
            ASSERT_EQ(f.rolls, c.rolls);
            if (fairnessVerdict(f).starts_with("Unusual")) ++unusual;
        }
        // At a chance of 0.01 the standard deviation is sqrt(2000 * 0.01 * 0.99), about 4.4, which
        // puts both bounds more than three deviations from 20.
        EXPECT_GE(unusual, 5);
        EXPECT_LE(unusual, 40);
    }
}

TEST(FairnessTable, OneRowPerKindWithItsFacesRollsAndFigures) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    RandomEngine random(3);
    const std::string table = fairnessTable(1000, catalogue, random);
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(table.substr(at, end - at));
    // The table, a blank line, then what so many rolls of each kind could find.
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_TRUE(rows[0].starts_with("kind")) << rows[0];
    EXPECT_TRUE(rows[0].ends_with(" p verdict")) << rows[0];
    EXPECT_EQ(rows[11], "");
    const int faces[] = {6, 2, 8, 12, 20, 8, 12, 4, 5, 4};
    for (int k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(rows[static_cast<std::size_t>(k) + 1]);
        int faceCount = 0, df = 0;
        long long rolls = 0, smallest = 0, largest = 0;
        double chi = 0, p = 0;
        const std::string row = rows[static_cast<std::size_t>(k) + 1];
        const std::string_view kind = kKindNames[static_cast<std::size_t>(k)];
        ASSERT_TRUE(row.starts_with(kind));
        ASSERT_EQ(std::sscanf(row.c_str() + kind.size(), "%d %lld %lld %lld %lf %d %lf", &faceCount, &rolls, &smallest,
                              &largest, &chi, &df, &p),
                  7);
        EXPECT_EQ(faceCount, faces[k]);
        EXPECT_EQ(rolls, 1000);
        EXPECT_LE(smallest, 1000 / faceCount);
        EXPECT_GE(largest, (1000 + faceCount - 1) / faceCount);
        EXPECT_EQ(df, faceCount - 1);
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 1);
        // Every column lines up under its heading; the verdict is the window's sentence.
        EXPECT_EQ(row.find(p < kUnusualBelow ? " Unusual: " : " Consistent with fair dice."), rows[0].find(" verdict"));
        EXPECT_TRUE(rows[12 + static_cast<std::size_t>(k)].starts_with(std::string(kind) + ": What 1000 rolls can find: "))
            << rows[12 + static_cast<std::size_t>(k)];
    }
}

// What the sentence after an "Unusual" verdict says: fair dice, looked at after every roll from
// the first that can be judged, are called unusual at some point many times more often than
// once in a hundred. 400 runs of a d6 to 300 rolls, the window's own draw and verdict.
TEST(FairnessVerdict, LookingAfterEveryRollCallsFairDiceUnusualManyTimesMoreOften) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    int calledUnusual = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        RandomEngine random(seed);
        FaceCounts counts{};
        for (int roll = 1; roll <= 300; ++roll) {
            rollForFairness(0, 1, catalogue, random, counts);
            if (fairnessVerdict(judgeFairness(kindCounts(counts, 0, catalogue))).starts_with("Unusual")) {
                ++calledUnusual;
                break;
            }
        }
    }
    // About 9 in 100 do; even a third of that is three times the threshold's one in a hundred.
    EXPECT_GE(calledUnusual, 12);
    EXPECT_LE(calledUnusual, 70);
}

// One roll of each kind judges nothing: the verdict says so, in the player's words, and the
// table stays in columns whatever their width.
TEST(FairnessTable, TooFewRollsAreSaidSoInThePlayersWords) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    RandomEngine random(3);
    const std::map<std::string_view, std::string_view> german = {
        {"kind", "Art"},
        {"chi-square", "Chi-Quadrat"},
        {"verdict", "Urteil"},
        {"Dice D20", "Würfel W20"},
        {kVerdictTooFew, "Noch zu wenige Würfe für ein Urteil: {count} weitere Würfe dieser Art nötig."},
    };
    const std::string table = fairnessTable(1, catalogue, random, [&](std::string_view text) {
        const auto found = german.find(text);
        return found == german.end() ? text : found->second;
    });
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(table.substr(at, end - at));
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_TRUE(rows[0].starts_with("Art       ")) << rows[0];
    EXPECT_NE(rows[0].find(" Chi-Quadrat "), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].find(" Noch zu wenige Würfe für ein Urteil: 29 weitere Würfe dieser Art nötig."),
              rows[0].find(" Urteil"));
    EXPECT_TRUE(rows[5].starts_with("Würfel W20 ")) << rows[5];
    EXPECT_NE(rows[5].find(" 99 weitere "), std::string::npos) << rows[5];
    EXPECT_TRUE(rows[16].starts_with("Würfel W20: Until then no die is called unusual; about 2258 rolls ")) << rows[16];
}

// A die of `faces` faces whose first face comes up `bias` times as often as it should, the rest
// evenly: how often `rolls` rolls of it are called unusual over many tries with a fixed seed.
double simulatedChance(int faces, std::int64_t rolls, double bias, int tries, std::uint64_t seed) {
    std::vector<double> weights(static_cast<std::size_t>(faces), (1 - bias / faces) / (faces - 1));
    weights[0] = bias / faces;
    std::mt19937_64 engine(seed);
    std::discrete_distribution<int> die(weights.begin(), weights.end());
    int unusual = 0;
    for (int t = 0; t < tries; ++t) {
        std::vector<std::int64_t> counts(static_cast<std::size_t>(faces), 0);
        for (std::int64_t r = 0; r < rolls; ++r) ++counts[static_cast<std::size_t>(die(engine))];
        if (fairnessVerdict(judgeFairness(counts)).starts_with("Unusual")) ++unusual;
    }
    return static_cast<double>(unusual) / tries;
}

// The figures worked out from the non-central chi-square distribution are what loaded dice do:
// each case rolled 4000 times; the bound is four standard errors of so many tries, and a little
// for the distribution being the test's large-sample form.
TEST(FairnessPower, TheFiguresAreWhatASimulatedLoadedDieDoes) {
    struct Case {
        const char* name;
        int faces;
        std::int64_t rolls;
        double bias;
    } cases[] = {
        {"a d6, 60 rolls, one face at 1.5 times", 6, 60, 1.5},
        {"a d6, 120 rolls, one face twice as often", 6, 120, 2},
        {"a coin, 100 tosses, 75 to 25", 2, 100, 1.5},
        {"a coin that always lands one way, 10 tosses", 2, 10, 2},
        {"a d20, 100 rolls, one face twice as often", 20, 100, 2},
        {"a d20, 1000 rolls, one face at 1.5 times", 20, 1000, 1.5},
        {"a d8, 400 rolls, one face at 1.5 times", 8, 400, 1.5},
    };
    std::uint64_t seed = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kTries = 4000;
        const double figured = chanceCalledUnusual(c.rolls, c.faces, c.bias);
        const double simulated = simulatedChance(c.faces, c.rolls, c.bias, kTries, seed++);
        const double standardError = std::sqrt(figured * (1 - figured) / kTries);
        EXPECT_NEAR(simulated, figured, 4 * standardError + 0.01) << "figured " << figured;
    }
}

// The rolls said to find the 1.5-times face 8 times in 10 do so, and one roll fewer would not.
TEST(FairnessPower, TheRollsNeededFindTheWeakBiasEightTimesInTen) {
    for (const int faces : {2, 4, 6, 12, 20}) {
        SCOPED_TRACE(faces);
        const FairnessPower power = fairnessPower(0, faces);
        const std::int64_t n = power.rollsForWeak;
        EXPECT_GE(chanceCalledUnusual(n, faces, kWeakBias), kPowerWanted);
        EXPECT_LT(chanceCalledUnusual(n - 1, faces, kWeakBias), kPowerWanted);
        const double simulated = simulatedChance(faces, n, kWeakBias, 2000, 40 + static_cast<std::uint64_t>(faces));
        EXPECT_NEAR(simulated, kPowerWanted, 4 * std::sqrt(0.8 * 0.2 / 2000) + 0.01);
    }
    // Below the rolls the check needs, it calls nothing unusual, however loaded the die.
    EXPECT_EQ(chanceCalledUnusual(29, 6, kStrongBias), 0);
    EXPECT_GT(chanceCalledUnusual(30, 6, kStrongBias), kUnusualBelow);
    // Far more rolls than needed: a certainty, found without a long sum.
    EXPECT_EQ(chanceCalledUnusual(1'000'000'000'000, 1000, kWeakBias), 1);
}

// A die whose faces are written `weights` times, its rarest face (the first of them) coming up
// `bias` times as often as it should and the others sharing the rest in their proportions: how
// often `rolls` rolls of it are called unusual, judged at the kind's weights.
double simulatedWeightedChance(const std::vector<double>& weights, std::int64_t rolls, double bias, int tries,
                               std::uint64_t seed) {
    double total = 0;
    for (const double w : weights) total += w;
    const std::size_t rarest = static_cast<std::size_t>(std::min_element(weights.begin(), weights.end()) - weights.begin());
    const double high = bias * weights[rarest] / total;
    std::vector<double> loaded;
    for (std::size_t i = 0; i < weights.size(); ++i)
        loaded.push_back(i == rarest ? high : weights[i] / total * (1 - high) / (1 - weights[rarest] / total));
    std::mt19937_64 engine(seed);
    std::discrete_distribution<int> die(loaded.begin(), loaded.end());
    int unusual = 0;
    for (int t = 0; t < tries; ++t) {
        std::vector<std::int64_t> counts(weights.size(), 0);
        for (std::int64_t r = 0; r < rolls; ++r) ++counts[static_cast<std::size_t>(die(engine))];
        if (fairnessVerdict(judgeFairness(counts, weights)).starts_with("Unusual")) ++unusual;
    }
    return static_cast<double>(unusual) / tries;
}

// For a kind from a file with a face written more than once, what the check can find is worked
// out at the kind's own odds, not as if every face were equally likely: the figures are what a
// simulated die of those odds does, with its rarest face loaded.
TEST(FairnessPower, WeightedFacesAreWorkedOutAtTheirOwnOdds) {
    struct Case {
        const char* name;
        std::vector<double> weights;
        std::int64_t rolls;
        double bias;
    } cases[] = {
        {"a hit location, arms written twice, 100 rolls", {1, 2, 1}, 100, 1.5},
        {"the same, 60 rolls, its head twice as often", {1, 2, 1}, 60, 2},
        {"one face in four, 200 rolls", {1, 3}, 200, 1.5},
        {"a d10 of body parts, 400 rolls", {1, 2, 2, 3, 2}, 400, 1.5},
        {"a rare face among many, 300 rolls", {1, 4, 4, 4, 4, 4}, 300, 2},
    };
    std::uint64_t seed = 71;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kTries = 4000;
        const double figured = chanceCalledUnusual(c.rolls, c.weights, c.bias);
        const double simulated = simulatedWeightedChance(c.weights, c.rolls, c.bias, kTries, seed++);
        const double standardError = std::sqrt(figured * (1 - figured) / kTries);
        EXPECT_NEAR(simulated, figured, 4 * standardError + 0.01) << "figured " << figured;
        // As if the faces were even, the figure is another one.
        EXPECT_GT(std::abs(chanceCalledUnusual(c.rolls, static_cast<int>(c.weights.size()), c.bias) - figured), 0.03);
    }
    // The rolls said to find the 1.5-times face 8 times in 10 do so, and one fewer would not.
    for (const std::vector<double>& weights : {std::vector<double>{1, 2, 1}, std::vector<double>{1, 2, 2, 3, 2}}) {
        const std::int64_t n = fairnessPower(0, weights).rollsForWeak;
        EXPECT_GE(chanceCalledUnusual(n, weights, kWeakBias), kPowerWanted);
        EXPECT_LT(chanceCalledUnusual(n - 1, weights, kWeakBias), kPowerWanted);
        EXPECT_NEAR(simulatedWeightedChance(weights, n, kWeakBias, 2000, 90 + weights.size()), kPowerWanted,
                    4 * std::sqrt(0.8 * 0.2 / 2000) + 0.01);
    }
    // Nothing is called unusual before 5 of the rarest face are expected: 20 rolls of 1, 2, 1.
    EXPECT_EQ(chanceCalledUnusual(19, std::vector<double>{1, 2, 1}, kStrongBias), 0);
    EXPECT_GT(chanceCalledUnusual(20, std::vector<double>{1, 2, 1}, kStrongBias), kUnusualBelow);
}

// With even odds the worked-out moments are the closed forms, and the figures are the ones the
// even faces always had.
TEST(FairnessPower, EvenWeightsGiveTheFiguresOfEvenFaces) {
    struct Case {
        int faces;
        std::int64_t rolls;
        double bias;
    } cases[] = {{2, 10, 2}, {2, 100, 1.5}, {6, 60, 1.5}, {6, 120, 2}, {20, 1000, 1.5}, {100, 5000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.faces << " faces, " << c.rolls << " rolls, bias " << c.bias);
        const std::vector<double> even(static_cast<std::size_t>(c.faces), 2);
        EXPECT_NEAR(chanceCalledUnusual(c.rolls, even, c.bias), chanceCalledUnusual(c.rolls, c.faces, c.bias), 1e-9);
    }
    const FairnessPower weighted = fairnessPower(60, std::vector<double>(6, 1));
    const FairnessPower even = fairnessPower(60, 6);
    EXPECT_EQ(weighted.weak, even.weak);
    EXPECT_EQ(weighted.strong, even.strong);
    EXPECT_EQ(weighted.rollsForWeak, even.rollsForWeak);
}

TEST(FairnessPower, PlainWordsBesideEachVerdict) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> counts;
        const char* judgement;
    } cases[] = {
        {"too few", {1, 1, 1, 1, 1, 1},
         "Not enough rolls to judge yet: 24 more rolls of this kind needed.\n"
         "Until then no die is called unusual; about 388 rolls find a face that comes up 1.5 times as often as it "
         "should 8 times in 10 (called unusual below p = 0.01)."},
        {"judged, and little to find", {10, 10, 10, 10, 10, 10},
         "Consistent with fair dice.\n"
         "What 60 rolls can find: a die whose one face comes up 1.5 times as often as it should is called unusual (p "
         "below 0.01) 9 times in 100, one whose face comes up twice as often 51 times in 100. About 388 rolls find the "
         "1.5-times face 8 times in 10."},
        {"so many rolls that either is found", {2000, 2000, 2000, 2000, 2000, 2000},
         "Consistent with fair dice.\n"
         "What 12000 rolls can find: a die whose one face comes up 1.5 times as often as it should is called unusual "
         "(p below 0.01) more than 99 times in 100, one whose face comes up twice as often more than 99 times in 100. "
         "About 388 rolls find the 1.5-times face 8 times in 10."},
        {"unusual: one look of many is no proof", {63, 37},
         "Unusual: fair dice give counts this uneven about once in 107 tries.\n"
         "What 100 rolls can find: a die whose one face comes up 1.5 times as often as it should is called unusual (p "
         "below 0.01) more than 99 times in 100, one whose face comes up twice as often more than 99 times in 100. "
         "About 44 rolls find the 1.5-times face 8 times in 10.\n"
         "Fair dice are called unusual once in 100 checks; checking again after every roll makes that many times "
         "more often, so decide how many rolls to make and judge them once."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fairnessJudgement(judgeFairness(c.counts), static_cast<int>(c.counts.size())), c.judgement);
    }
}

}  // namespace
}  // namespace plomvex
