#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dice/custom_kinds.h"
#include "dice/history.h"
#include "dice/notation.h"

// Every die of a history line counted under its own kind, for the fairness check: the window's
// rolls, the typed ones and the kinds from files, each face at its weight.

namespace plomvex {
namespace {

using ::testing::ElementsAre;
using Counts = std::vector<std::int64_t>;

DiceCatalogue withKinds() {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    const ReadKinds kinds = acceptKinds({{"dice/Oracle.txt", "name=Oracle\nyes, and\nyes\nno\nno, and\n"},
                                         {"dice/Hit.txt", "name=Hit\nHead\nArms\nArms\nTorso\n"},
                                         {"dice/Fate.txt", "name=Fate\n+ = 1\n0 = 0\n− = -1\n"},
                                         {"dice/Narr.txt", "name=Narr\nblank\nS : Success\nF : Failure\ncancel=Success/Failure\n"}},
                                        notationNameTaken);
    catalogue.customKinds = kinds.kinds;
    return catalogue;
}

// A row's counts by its name.
std::map<std::string, Counts> rowsOf(const DieCounts& counts, const DiceCatalogue& catalogue) {
    std::map<std::string, Counts> rows;
    for (const FairnessRow& row : fairnessRows(counts, catalogue)) {
        std::int64_t rolls = 0;
        for (const std::int64_t c : row.counts) rolls += c;
        if (rolls > 0) rows[row.name] = row.counts;
    }
    return rows;
}

TEST(HistoryCounts, EachDieOfALineUnderItsOwnKind) {
    const DiceCatalogue catalogue = withKinds();
    const std::string t = "2027-01-02 14:03:07  ";
    struct Case {
        std::string line;
        std::map<std::string, Counts> rows;
    } cases[] = {
        // The d6 is Classic's, the d8 Dice D8's; the number adds nothing.
        {t + "2d6+1d8+3: [4, 2] + [7] + 3 = 16",
         {{"Classic", {0, 1, 0, 1, 0, 0}}, {"Dice D8", {0, 0, 0, 0, 0, 0, 1, 0}}}},
        // Both d20s of adv were rolled, the one kept out as well.
        {t + "2d20kh1+5: [17, ~3~] + 5 = 22", {{"Dice D20", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}}}},
        {t + "1d4+1d10: [3] + [10] = 13", {{"d4", {0, 0, 1, 0}}, {"d10", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}}},
        {t + "4dF: [+1, 0, -1, +1] = 1", {{"dF", {1, 1, 2}}}},
        // A rerolled face counts, and the face that replaced it; an exploded die and its extra one.
        {t + "3d6r1!: [~1~, 6!, 2, 3] = 11", {{"Classic", {1, 1, 1, 0, 0, 1}}}},
        // A compounded die's faces are not on the line.
        {t + "2d6!!: [14!!, 2] = 16", {{"Classic", {0, 1, 0, 0, 0, 0}}}},
        {t + "3dCompass [way]: [Север, Юг, Север]", {{"Compass", {2, 1, 0, 0, 0, 0, 0, 0}}}},
        // Labels with ", " in them, and a label's faces written twice counted once each.
        {t + "3dOracle: [yes, and, no, yes, and]", {{"Oracle", {2, 0, 1, 0}}}},
        {t + "3dHit: [Arms, Head, Arms]", {{"Hit", {1, 2, 0}}}},
        {t + "2dFate+1: [+, −] + 1 = 1", {{"Fate", {1, 0, 1}}}},
        {t + "2dNarr: [S, F] \xE2\x80\x94 nothing", {{"Narr", {0, 1, 1}}}},
        // The window's own lines, the ten's and a file's.
        {t + "Dice D20: 17, 3 (held), 20 = 40", {{"Dice D20", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}}}},
        {t + "Hit: Arms, Torso (held), Head", {{"Hit", {1, 1, 0}}}},
        {t + "Fate: +, 0, + = 2", {{"Fate", {2, 1, 0}}}},
    };
    for (const Case& c : cases) {
        DieCounts counts;
        EXPECT_TRUE(countHistoryLine(c.line, catalogue, counts)) << c.line;
        EXPECT_EQ(rowsOf(counts, catalogue), c.rows) << c.line;
    }
}

TEST(HistoryCounts, LinesThatAreNoRollCountNothing) {
    const DiceCatalogue catalogue = withKinds();
    const std::string t = "2027-01-02 14:03:07  ";
    for (const std::string& line : {t + "2d6: [4, 2", t + "2d6: [4, 9] = 13", t + "3dOracle: [maybe]", t + "2d6: 4, 2 = 6",
                                    t + "Fate: +, 0 = 2", t + "Hit: Arms, Leg", t + "Weather: Rain",
                                    t + "Dice D20: 17 (own dice)", std::string("2d6: [4, 2] = 6")}) {
        DieCounts counts;
        EXPECT_FALSE(countHistoryLine(line, catalogue, counts)) << line;
        EXPECT_TRUE(rowsOf(counts, catalogue).empty()) << line;
    }
}

TEST(HistoryCounts, AFileKindsLineIsWrittenAndReadBack) {
    const DiceCatalogue catalogue = withKinds();
    RollResults faces{};
    faces[0] = 2;  // the second "Arms"
    faces[1] = 0;
    HoldState holds;
    holds.held[1] = 1;
    const HistoryRoll hit = settledCustomRoll({2026, 12, 15, 14, 3, 7}, 1, 2, faces, holds);
    EXPECT_EQ(historyLine(hit, catalogue), "2026-12-15 14:03:07  Hit: Arms, Head (held)");
    faces = {1, 2, 2};
    EXPECT_EQ(historyLine(settledCustomRoll({2026, 12, 15, 14, 3, 7}, 2, 3, faces, {}), catalogue),
              "2026-12-15 14:03:07  Fate: 0, −, − = -2");
    faces = {1, 1, 2};
    const std::string narr = historyLine(settledCustomRoll({2026, 12, 15, 14, 3, 7}, 3, 3, faces, {}), catalogue);
    EXPECT_EQ(narr, "2026-12-15 14:03:07  Narr: S, S, F \xE2\x80\x94 Success 1");
    const auto back = parseHistoryLine(narr, catalogue);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->customKind, 3);
    EXPECT_EQ(back->count, 3);
    EXPECT_EQ(historyLine(*back, catalogue), narr);
}

// A player's own die of a kind from a file: one face and the mark, whatever the kind's faces
// mean, read back as that kind's own dice and counted apart from the program's rolls, a face
// written twice under its one face.
TEST(HistoryCounts, OwnDiceOfAFileKindAreWrittenReadBackAndCountedApart) {
    const DiceCatalogue catalogue = withKinds();
    struct Case {
        std::int32_t kind;
        std::int32_t face;
        const char* line;
        const char* row;
        Counts counts;
    } cases[] = {
        {1, 2, "2026-12-15 14:03:07  Hit: Arms (own dice)", "Hit", {0, 1, 0}},
        {0, 0, "2026-12-15 14:03:07  Oracle: yes, and (own dice)", "Oracle", {1, 0, 0, 0}},
        // No total nor tally: one die of the player's own is no roll to add up.
        {2, 2, "2026-12-15 14:03:07  Fate: − (own dice)", "Fate", {0, 0, 1}},
        {3, 1, "2026-12-15 14:03:07  Narr: S (own dice)", "Narr", {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(historyLine(ownFileDiceRoll({2026, 12, 15, 14, 3, 7}, c.kind, c.face), catalogue), c.line);
        const auto back = parseHistoryLine(c.line, catalogue);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->ownDice);
        EXPECT_EQ(back->customKind, c.kind);
        EXPECT_EQ(historyLine(*back, catalogue), c.line);
        DieCounts program;
        EXPECT_FALSE(countHistoryLine(c.line, catalogue, program));
        const HistoryContents read = readHistory(std::string(c.line) + "\n", catalogue);
        EXPECT_EQ(read.lines.size(), 1u);
        EXPECT_TRUE(read.dice.custom.empty());
        EXPECT_EQ(read.ownFiles, (CustomCounts{{c.row, c.counts}}));
    }
    // Marked where its kind has no such face, or after a whole roll of the strip, it is no line.
    for (const char* line : {"2026-12-15 14:03:07  Hit: Legs (own dice)", "2026-12-15 14:03:07  Hit: Arms, Head (own dice)",
                             "2026-12-15 14:03:07  Fate: + = 1 (own dice)", "2026-12-15 14:03:07  Weather: Rain (own dice)"})
        EXPECT_FALSE(parseHistoryLine(line, catalogue)) << line;
}

// What the check counts of a kind from a file: the program's rolls, the player's own or both.
TEST(HistoryCounts, TheRowOfAFileKindCountsTheRollsChosen) {
    const DiceCatalogue catalogue = withKinds();
    DieCounts program;
    program.custom["Hit"] = {1, 4, 0};
    FaceCounts ownTen{};
    ownTen[static_cast<std::size_t>(catalogue.kindRanges[4].first)] = 7;
    const CustomCounts ownFiles{{"Hit", {0, 2, 3}}, {"Fate", {1, 1, 1}}};
    struct Case {
        FairnessSource source;
        const char* row;
        Counts counts;
    } cases[] = {
        {FairnessSource::ProgramRolls, "Hit", {1, 4, 0}},
        {FairnessSource::OwnDice, "Hit", {0, 2, 3}},
        {FairnessSource::Both, "Hit", {1, 6, 3}},
        {FairnessSource::OwnDice, "Oracle", {0, 0, 0, 0}},
        {FairnessSource::Both, "Fate", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::vector<FairnessRow> rows = fairnessRows(program, catalogue);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const FairnessRow& r) { return r.name == c.row; });
        ASSERT_NE(row, rows.end());
        chooseRowCounts(*row, ownTen, ownFiles, c.source, catalogue);
        EXPECT_EQ(row->counts, c.counts);
    }
}

TEST(HistoryCounts, AFaceWrittenTwiceIsExpectedTwiceAsOften) {
    const DiceCatalogue catalogue = withKinds();
    DieCounts counts;
    counts.custom["Hit"] = {25, 50, 25};
    const std::vector<FairnessRow> rows = fairnessRows(counts, catalogue);
    const auto hit = std::find_if(rows.begin(), rows.end(), [](const FairnessRow& r) { return r.name == "Hit"; });
    ASSERT_NE(hit, rows.end());
    EXPECT_THAT(hit->weights, ElementsAre(1, 2, 1));
    const Fairness even = judgeRow(*hit);
    EXPECT_NEAR(even.chiSquare, 0, 1e-12);
    EXPECT_EQ(even.rollsNeeded, 0);
    // Judged as if every face were equally likely, the same counts would be far off.
    EXPECT_GT(judgeFairness(hit->counts).chiSquare, 10);
    // The rarest face expects 5 once 20 dice are rolled.
    EXPECT_EQ(judgeFairness(Counts{1, 2, 1}, std::vector<double>{1, 2, 1}).rollsNeeded, 16);
}

TEST(HistoryCounts, ReadHistoryKeepsTypedLinesAndCountsTheirDice) {
    const DiceCatalogue catalogue = withKinds();
    const std::string text =
        "2027-01-02 14:03:07  Classic: 6, 6 = 12\n"
        "2027-01-02 14:03:08  adv: [20, ~1~] = 20\n"
        "2027-01-02 14:03:08  2d20kh1: [20, ~1~] = 20\n"
        "2027-01-02 14:03:09  1d6: [3] = 3\n"
        "2027-01-02 14:03:10  2d6: [1";
    const HistoryContents contents = readHistory(text, catalogue);
    EXPECT_EQ(contents.lines.size(), 4u);
    const auto rows = rowsOf(contents.dice, catalogue);
    EXPECT_EQ(rows.at("Classic"), (Counts{0, 0, 1, 0, 0, 2}));
    EXPECT_EQ(rows.at("Dice D20")[0], 2);
    EXPECT_EQ(rows.at("Dice D20")[19], 2);
    // The window's own counts stay those of its own lines.
    EXPECT_EQ(contents.counts[5], 2);
    EXPECT_EQ(contents.counts[2], 0);
}

}  // namespace
}  // namespace plomvex
