#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/random.h"
#include "dice/catalogue.h"
#include "dice/fairness.h"
#include "dice/hold.h"
#include "dice/roll.h"

namespace plomvex {
namespace {

// What a seed rolls is kept from release to release: `--seed` promises that the same seed rolls
// the same dice. These are the dice the seeds rolled when the generator was first written.
TEST(SeededDice, EverySeedRollsTheDiceItAlwaysRolled) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    std::string rolled;
    for (std::uint64_t seed : {1ull, 2027ull, 18446744073709551615ull}) {
        RandomEngine random(seed);
        for (const DiceKind kind : kAllKinds) {
            RollResults results{};
            RollPhase phase = RollRequested;
            rollDice(phase, results, kind, catalogue, random);
            for (std::int32_t face : results) rolled += std::to_string(face) + " ";
            rolled += "\n";
        }
        // Only slots 0 and 3 free.
        HoldState holds;
        for (int die : {1, 2, 4, 5, 6, 7, 8, 9}) holds.held[static_cast<std::size_t>(die)] = true;
        RollResults results{};
        for (int roll = 0; roll < 3; ++roll) {
            RollPhase phase = RollRequested;
            rollDice(phase, results, 4, catalogue, random, holds, 9);
        }
        rolled += std::to_string(results[0]) + " " + std::to_string(results[3]) + "\n";
        rolled += std::to_string(randomInteger(random, INT32_MIN, INT32_MAX)) + " " +
                  std::to_string(randomInteger(random, -1, 1)) + " " + std::to_string(randomInteger(random, 1, 1000000007)) + "\n";
    }
    EXPECT_EQ(rolled,
        "2 0 0 0 0 3 2 3 2 4 \n"
        "6 7 7 7 6 7 7 6 7 6 \n"
        "15 15 12 11 11 10 11 9 8 10 \n"
        "19 17 25 24 18 16 22 19 25 20 \n"
        "32 36 32 45 47 34 47 47 38 30 \n"
        "51 52 52 49 54 55 51 55 54 49 \n"
        "59 63 56 64 63 61 61 63 58 62 \n"
        "68 68 70 71 71 71 69 69 71 69 \n"
        "72 74 74 72 74 72 72 74 72 75 \n"
        "80 80 79 79 80 77 77 79 77 80 \n"
        "35 30\n"
        "-1467761031 1 546282763\n"
        "2 0 5 3 1 0 5 4 4 2 \n"
        "7 7 7 6 6 7 6 6 6 6 \n"
        "8 11 14 15 8 12 13 8 8 10 \n"
        "19 24 27 21 27 17 20 25 23 23 \n"
        "42 29 35 39 38 43 44 42 41 28 \n"
        "55 55 48 49 48 50 49 49 50 53 \n"
        "65 64 62 60 59 64 58 62 64 58 \n"
        "69 70 69 70 68 70 70 70 71 71 \n"
        "72 75 75 73 73 76 73 75 72 76 \n"
        "79 80 79 77 77 78 78 78 77 80 \n"
        "34 39\n"
        "-1817360890 1 641659013\n"
        "2 2 5 4 4 3 4 2 4 1 \n"
        "6 6 7 6 6 7 6 7 6 6 \n"
        "15 14 11 14 14 11 15 12 15 14 \n"
        "27 18 26 26 20 23 16 25 20 25 \n"
        "28 42 32 45 34 41 47 31 32 32 \n"
        "53 51 53 48 51 51 53 53 50 51 \n"
        "60 63 61 66 57 62 63 59 63 57 \n"
        "70 68 68 69 68 71 69 71 71 71 \n"
        "75 74 75 73 76 72 72 75 73 74 \n"
        "79 77 77 77 77 78 77 80 78 80 \n"
        "37 43\n"
        "-507809666 -1 53117890\n");
}

TEST(SeededDice, FairnessCountsAreTheSame) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    RandomEngine random(44);
    std::string counts;
    for (const DiceKind kind : {kAllKinds[0], kAllKinds[1], kAllKinds[4], kAllKinds[9]}) {
        FaceCounts faces{};
        rollForFairness(kind, 5000, catalogue, random, faces);
        for (std::int64_t c : kindCounts(faces, kind, catalogue)) counts += std::to_string(c) + " ";
        counts += "\n";
    }
    EXPECT_EQ(counts,
        "804 813 826 878 841 838 \n"
        "2528 2472 \n"
        "259 275 221 248 267 242 261 237 261 233 264 247 243 261 239 272 250 240 252 228 \n"
        "1241 1283 1265 1211 \n");
}


// The draws below 2^64 mod span are the ones that would make the low values a little likelier:
// they are thrown back and drawn again, and the rest is taken modulo span.
TEST(RandomInteger, ThrowsBackTheDrawsThatWouldBiasTheRange) {
    constexpr std::uint64_t kTop = UINT64_MAX;
    struct Case {
        std::int32_t first, last;
        std::vector<std::uint64_t> script;
        std::int32_t drawn;
        std::size_t taken;
    } cases[] = {
        // 2^64 mod 6 is 4: 0 to 3 are thrown back, 4 is face 4 + 1.
        {1, 6, {0, 3, 4}, 5, 3},
        {1, 6, {kTop}, 4, 1},
        {1, 6, {6}, 1, 1},
        // 2^64 mod 3 is 1.
        {-1, 1, {0, 0, 2}, 1, 3},
        {-1, 1, {1}, 0, 1},
        // 2^64 mod 20 is 16: the d20's faces 28..47.
        {28, 47, {15, 16}, 44, 2},
        {28, 47, {15, 20}, 28, 2},
        // 2^64 mod 1000000007 is 582344008.
        {1, 1000000007, {582344007, 582344008}, 582344009, 2},
        // Spans that divide 2^64 throw nothing back.
        {6, 7, {0}, 6, 1},
        {6, 7, {5}, 7, 1},
        {INT32_MIN, INT32_MAX, {0}, INT32_MIN, 1},
        {INT32_MIN, INT32_MAX, {kTop}, INT32_MAX, 1},
        {5, 5, {0}, 5, 1},
    };
    for (const auto& c : cases) {
        ScriptedRandom random(c.script);
        EXPECT_EQ(randomInteger(random, c.first, c.last), c.drawn) << c.first << ".." << c.last;
        EXPECT_EQ(random.taken(), c.taken) << c.first << ".." << c.last;
    }
}

TEST(RandomInteger, AScriptThatRunsOutSaysSo) {
    ScriptedRandom random({0, 1, 2, 3});
    EXPECT_THROW(randomInteger(random, 1, 6), std::out_of_range);
}

// Every free slot draws in order from the left, each thrown back on its own; held slots draw
// nothing.
TEST(RollDice, EachFreeSlotThrowsBackItsOwnBiasedDraws) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    const KindRange classic = catalogue.kindRanges[0];
    ASSERT_EQ(classic.last - classic.first + 1, 6);
    // Ten slots; slot 0 sees 3 and 2 thrown back, slot 4 sees 0.
    ScriptedRandom all({3, 2, 11, 6, 7, 8, 0, 9, 10, 11, 12, 13, 14});
    RollResults results{};
    RollPhase phase = RollRequested;
    rollDice(phase, results, 0, catalogue, all);
    EXPECT_EQ(all.taken(), 13u);
    EXPECT_EQ(results, (RollResults{5, 0, 1, 2, 3, 4, 5, 0, 1, 2}));

    HoldState holds;
    for (int die : {0, 2, 3, 4, 5, 6, 7, 8, 9}) holds.held[static_cast<std::size_t>(die)] = true;
    ScriptedRandom one({1, 0, 9});
    phase = RollRequested;
    rollDice(phase, results, 0, catalogue, one, holds, 9);
    EXPECT_EQ(one.taken(), 3u);
    EXPECT_EQ(results, (RollResults{5, 3, 1, 2, 3, 4, 5, 0, 1, 2}));
}

// The fairness check counts exactly the faces the window's roll of one free die would show,
// biased draws included, for every kind.
TEST(RollForFairness, CountsWhatTheWindowsRollOfOneDieShows) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    const std::vector<std::uint64_t> script = {0, 1, 2, 3, 4, 5, 6, 7, 15, 16, 17, UINT64_MAX, 41, 1000003, 3, 2, 99};
    for (const DiceKind kind : kAllKinds) {
        SCOPED_TRACE(kind);
        HoldState holds;
        for (int die = 1; die < kMaxDice; ++die) holds.held[static_cast<std::size_t>(die)] = true;
        ScriptedRandom window(script);
        FaceCounts expected{};
        RollResults results{};
        for (int roll = 0; roll < 6; ++roll) {
            RollPhase phase = RollRequested;
            rollDice(phase, results, kind, catalogue, window, holds, 9);
            ++expected[static_cast<std::size_t>(results[0])];
        }
        ScriptedRandom check(script);
        FaceCounts counts{};
        rollForFairness(kind, 6, catalogue, check, counts);
        EXPECT_EQ(counts, expected);
        EXPECT_EQ(check.taken(), window.taken());
    }
}

}  // namespace
}  // namespace plomvex
