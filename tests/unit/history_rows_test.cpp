#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/history.h"
#include "app/keys.h"
#include "app/strip.h"
#include "dice/custom_kinds.h"
#include "dice/history.h"
#include "dice/notation.h"
#include "platform_fakes.h"

// The History window's check of every kind of die: the counts it keeps as rolls are made, the row
// its chart shows, and that row's chart.

namespace plomvex {
namespace {

using testing::FakePlatform;
using Rolls = std::map<std::string, std::int64_t>;

const std::string kPath(kHistoryPath);

// "Arms" written twice: it comes up twice as often as the others.
std::vector<CustomKind> hitKind() {
    return acceptKinds({{"dice/Hit.txt", "name=Hit\nHit [de]=Treffer\nHead\nArms\nArms\nTorso\nArms [de]=Arme\n"}},
                       notationNameTaken)
        .kinds;
}

// A D20 player's history with a typed d4 and adv among the window's rolls, and a hit location.
const std::string kMixed =
    "2027-01-02 14:03:07  Dice D20: 17, 3 = 20\n"
    "2027-01-02 14:03:08  1d4+adv: [3] + [20, ~1~] = 23\n"
    "2027-01-02 14:03:09  Hit: Arms, Head, Arms\n"
    "2027-01-02 14:03:10  2d4: [4, 4] = 8\n";

struct Running {
    FakePlatform fake;
    Program program;
    Running(const std::string& history) {
        fake.files.files[kPath].assign(history.begin(), history.end());
        // Dice D20, three of them.
        fake.files.files["data/cfg.px"] = {'4', '\r', '\n', '2', '\r', '\n', '0', '\r', '\n', '0', '\r', '\n'};
        startUp(program, fake.platform);
        program.catalogue.customKinds = hitKind();
        fake.windows.selection[ListId::Kind] = 4;
        fake.windows.selection[ListId::Count] = 2;
        pass();
    }
    void pass(std::vector<KeyEvent> keys = {}) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(program, fake.platform));
    }
    void rollByKey() {
        pass({{kKeyEnter, 0, true, false, false, {}}});
        pass({{kKeyEnter, 0, false, false, false, {}}});
        pass();
    }
};

// The dice of each row that has any.
Rolls rollsOf(const DieCounts& counts, const DiceCatalogue& catalogue) {
    Rolls rolls;
    for (const FairnessRow& row : fairnessRows(counts, catalogue)) {
        std::int64_t sum = 0;
        for (const std::int64_t c : row.counts) sum += c;
        if (sum > 0) rolls[row.name] = sum;
    }
    return rolls;
}

// Whatever was rolled, the counts the window keeps are those a fresh read of the file gives: the
// chart never jumps when the window reads the file again (another language, a trim at the cap).
TEST(HistoryRowsKept, EveryRollKeepsTheCountsOfTheFile) {
    Running r(kMixed);
    struct Step {
        const char* what;
        std::function<void(Running&)> act;
        Rolls rows;
    } steps[] = {
        // Before the window opens nothing is counted: the file is read once, when it does.
        {"a typed roll before the window opens",
         [](Running& r) { keepHistoryLine(r.program, r.fake.platform, "2027-01-02 14:04:00  1d10: [7] = 7"); },
         {}},
        {"the window opens",
         [](Running& r) { r.pass({{'H', kModCtrl, true, false, false, {}}}); },
         {{"Dice D20", 4}, {"d4", 3}, {"d10", 1}, {"Hit", 3}}},
        {"a roll of the strip settles", [](Running& r) { r.rollByKey(); },
         {{"Dice D20", 7}, {"d4", 3}, {"d10", 1}, {"Hit", 3}}},
        {"a typed roll",
         [](Running& r) {
             keepHistoryLine(r.program, r.fake.platform, "2027-01-02 14:04:01  1d4+dis+4dF: [2] + [~9~, 5] + [+1, 0, -1, +1] = 8");
         },
         {{"Dice D20", 9}, {"d4", 4}, {"d10", 1}, {"dF", 4}, {"Hit", 3}}},
        {"a roll of a kind from a file",
         [](Running& r) { keepHistoryLine(r.program, r.fake.platform, "2027-01-02 14:04:02  Hit: Torso"); },
         {{"Dice D20", 9}, {"d4", 4}, {"d10", 1}, {"dF", 4}, {"Hit", 4}}},
        {"the history cleared",
         [](Running& r) {
             r.fake.history.answer = true;
             clearHistory(r.program, r.fake.platform);
         },
         {}},
        {"a typed roll after clearing",
         [](Running& r) { keepHistoryLine(r.program, r.fake.platform, "2027-01-02 14:04:03  adv: [4, 12] = 12"); },
         {{"Dice D20", 2}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(r);
        EXPECT_EQ(rollsOf(r.program.history.dice, r.program.catalogue), step.rows);
        if (r.program.history.loaded) {
            EXPECT_EQ(rollsOf(r.program.history.dice, r.program.catalogue),
                      rollsOf(readHistory(r.fake.files.text(kPath), r.program.catalogue).dice, r.program.catalogue));
        }
    }
    // The typed line is listed as the file keeps it, at the top.
    ASSERT_FALSE(r.fake.history.lines.empty());
    EXPECT_EQ(r.fake.history.lines.front(), "2027-01-02 14:04:03  adv: [4, 12] = 12");
}

PoolDie die(DieLook look, int kindOrSides = 0) {
    PoolDie d;
    d.look = look;
    if (look == DieLook::Kind) d.kind = *DiceKind::of(kindOrSides);
    if (look == DieLook::Sides) d.sides = kindOrSides;
    if (look == DieLook::Custom) d.customKind = kindOrSides;
    return d;
}

TEST(HistoryChartRow, TheFirstDieOfATypedRollElseTheKindList) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    catalogue.customKinds = hitKind();
    DieCounts counts;
    ASSERT_TRUE(countTypedRoll("1d4+1d100+1dF: [1] + [50] + [0] = 51", catalogue, counts));
    const std::vector<FairnessRow> rows = fairnessRows(counts, catalogue);
    struct Case {
        const char* what;
        std::vector<PoolDie> typed;
        bool shown;
        const char* row;
        std::int32_t listFileKind = -1;
    } cases[] = {
        {"no typed roll: the kind list's", {}, false, "Dice D8"},
        {"a kind from a file in the kind list", {}, false, "Hit", 0},
        {"a kind from a file gone from the list's", {}, false, "Dice D8", 5},
        {"a typed roll over the list's kind from a file", {die(DieLook::Fudge)}, true, "dF", 0},
        {"a typed roll of no dice", {}, true, "Dice D8"},
        {"d4", {die(DieLook::Sides, 4), die(DieLook::Kind, 4)}, true, "d4"},
        {"a d6 counts as Classic", {die(DieLook::Sides, 6)}, true, "Classic"},
        {"d20", {die(DieLook::Sides, 20)}, true, "Dice D20"},
        {"the ten by their kind", {die(DieLook::Kind, 5)}, true, "Compass"},
        {"d% is one die of a hundred sides", {die(DieLook::Tens), die(DieLook::Sides, 10)}, true, "d100"},
        {"dF", {die(DieLook::Fudge)}, true, "dF"},
        {"a kind from a file", {die(DieLook::Custom, 0)}, true, "Hit"},
        // No such row (never rolled, or its file gone): the chart stays on the kind list's.
        {"a d7 with no row", {die(DieLook::Sides, 7)}, true, "Dice D8"},
        {"a file kind gone", {die(DieLook::Custom, 3)}, true, "Dice D8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StripPool pool;
        pool.dice = c.typed;
        const std::size_t row = chartRow(rows, *DiceKind::of(2), c.listFileKind, c.shown ? &pool : nullptr);
        ASSERT_LT(row, rows.size());
        EXPECT_EQ(rows[row].name, c.row);
    }
}

TEST(HistoryChartRow, TheChartFollowsTheTypedRollAndTheOwnDiceChoiceOnlyTheTen) {
    Running r(kMixed + "2027-01-02 14:03:11  Dice D20: 5 (own dice)\n");
    r.pass({{'H', kModCtrl, true, false, false, {}}});
    struct Case {
        const char* what;
        std::vector<PoolDie> typed;
        FairnessSource source;
        const char* title;
        std::size_t faces;
    } cases[] = {
        // A player of the ten sees what they always saw; the d20s of adv are counted with them.
        {"the kind list's", {}, FairnessSource::ProgramRolls, "Dice D20: 4 dice rolled", 20},
        {"the own dice of the ten", {}, FairnessSource::OwnDice, "Dice D20: 1 die rolled", 20},
        {"both", {}, FairnessSource::Both, "Dice D20: 5 dice rolled", 20},
        {"a typed d4", {die(DieLook::Sides, 4)}, FairnessSource::ProgramRolls, "d4: 3 dice rolled", 4},
        // Nobody enters rolls of their own d4: there are none.
        {"own d4s", {die(DieLook::Sides, 4)}, FairnessSource::OwnDice, "d4: 0 dice rolled", 4},
        {"both for a d4", {die(DieLook::Sides, 4)}, FairnessSource::Both, "d4: 3 dice rolled", 4},
        {"a kind from a file", {die(DieLook::Custom, 0)}, FairnessSource::ProgramRolls, "Hit: 3 dice rolled", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.program.typed.reset();
        if (!c.typed.empty()) r.program.typed = TypedRoll{"x", "", StripPool{c.typed, 0, ""}};
        r.program.history.source = c.source;
        showStripFairness(r.program, r.fake.platform);
        ASSERT_TRUE(r.fake.history.fairness);
        EXPECT_EQ(r.fake.history.fairness->title, c.title);
        EXPECT_EQ(r.fake.history.fairness->faces.size(), c.faces);
    }
}

// Hit's "Arms" is written twice: 4 dice expect it 2 times and the others once, and the counts
// 1, 2, 1 are exactly fair, where even odds would call them uneven.
TEST(HistoryChart, AKindFromAFileExpectsEachFaceAtItsWeight) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    catalogue.customKinds = hitKind();
    DieCounts counts;
    ASSERT_TRUE(countHistoryLine("2027-01-02 14:03:09  Hit: Arms, Head, Arms, Torso", catalogue, counts));
    const std::vector<FairnessRow> rows = fairnessRows(counts, catalogue);
    const FairnessRow& hit = rows.back();
    ASSERT_EQ(hit.name, "Hit");

    const FairnessChart chart = fairnessChart(hit, catalogue);
    EXPECT_EQ(chart.title, "Hit: 4 dice rolled");
    EXPECT_EQ(chart.faces, (std::vector<std::string>{"Head", "Arms", "Torso"}));
    EXPECT_EQ(chart.counts, (std::vector<std::int64_t>{1, 2, 1}));
    EXPECT_EQ(chart.expectedPerFace, (std::vector<double>{1, 2, 1}));
    ASSERT_EQ(chart.figures.size(), 3u);
    EXPECT_EQ(chart.figures[0], "Expected per face written once: 1.0");
    EXPECT_EQ(chart.figures[1], "Chi-square: 0.00 with 2 degrees of freedom");

    // In German the file's own words for its name and faces.
    Translations german;
    german.language = "de";
    const FairnessChart inGerman = fairnessChart(hit, catalogue, german);
    EXPECT_EQ(inGerman.title, "Treffer: 4 dice rolled");
    EXPECT_EQ(inGerman.faces, (std::vector<std::string>{"Head", "Arme", "Torso"}));

    // Equally likely faces keep the one level and the words they always had.
    const FairnessChart d20 = fairnessChart(rows[4], catalogue);
    EXPECT_TRUE(d20.expectedPerFace.empty());
    EXPECT_EQ(d20.figures[0], "Expected per face: 0.0");
}

}  // namespace
}  // namespace plomvex
