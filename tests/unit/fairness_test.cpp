/*
 * Checks the judgement of whether dice counts look fair, from bare counts up to the printed table.
 * The path under test is the same throughout: faces are counted, kindCounts takes out one kind's
 * counts, judgeFairness turns them into chi-square, degrees of freedom and p, and fairnessVerdict
 * words the result. The tests enter that path at different points: with fixed counts, with history
 * text, with generated rolls and with the finished table. A catalogue has to be filled by
 * buildDiceCatalogue before anything reads it, and each random engine gets a fixed seed so that a
 * failure can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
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
    // Only text ended by a newline becomes a row, so a last line without one would be missing from
    // the count below.
    for (std::size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(table.substr(at, end - at));
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_TRUE(rows[0].starts_with("kind")) << rows[0];
    // Indexed by kind number, so a new or reordered kind needs its entry here and a new row total
    // above.
    const int faces[] = {6, 2, 8, 12, 20, 8, 12, 4, 5, 4};
    for (int k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(rows[static_cast<std::size_t>(k) + 1]);
        int faceCount = 0, df = 0;
        long long rolls = 0, smallest = 0, largest = 0;
        double chi = 0, p = 0;
        const std::string row = rows[static_cast<std::size_t>(k) + 1];
        const std::string_view kind = kKindNames[static_cast<std::size_t>(k)];
        ASSERT_TRUE(row.starts_with(kind));
        // Parsing starts behind the name so that nothing in it can be read as a figure.
        ASSERT_EQ(std::sscanf(row.c_str() + kind.size(), "%d %lld %lld %lld %lf %d %lf", &faceCount, &rolls, &smallest,
                              &largest, &chi, &df, &p),
                  7);
        EXPECT_EQ(faceCount, faces[k]);
        EXPECT_EQ(rolls, 1000);
        // The smallest count cannot exceed the average nor the largest fall below it: with 12
        // faces 1000 / 12 is 83.3, so at most 83 and at least 84.
        EXPECT_LE(smallest, 1000 / faceCount);
        EXPECT_GE(largest, (1000 + faceCount - 1) / faceCount);
        EXPECT_EQ(df, faceCount - 1);
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 1);
    }
}

}  // namespace
}  // namespace plomvex
