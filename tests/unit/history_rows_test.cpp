#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <variant>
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
    // Ctrl+R, the expression typed into the entry's field, Return.
    void roll(std::string expression) {
        pass({{'R', kModCtrl, true, false, false, {}}});
        fake.windows.entry = std::move(expression);
        KeyEvent enter{kKeyEnter, 0, true, false, false, {}};
        enter.inEntry = true;
        pass({enter});
        pass();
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

// The first pool of an expression, as the typed roll on the strip begins.
DicePool firstPool(std::string_view expression, const DiceCatalogue& catalogue) {
    const auto parsed = parseNotation(expression, catalogue);
    const auto* notation = std::get_if<ParsedNotation>(&parsed);
    return notation && !notation->pools.empty() ? notation->pools.front() : DicePool{};
}

TEST(HistoryChartRow, TheFirstDieOfATypedRollElseTheKindList) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    catalogue.customKinds = hitKind();
    DieCounts counts;
    ASSERT_TRUE(countTypedRoll("1d4+1d100+1dF: [1] + [50] + [0] = 51", catalogue, counts));
    const std::vector<FairnessRow> rows = fairnessRows(counts, catalogue);
    struct Case {
        const char* typed;  // none: the kind list's dice on the strip
        const char* row;
        std::int32_t listFileKind = -1;
    } cases[] = {
        {nullptr, "Dice D8"},
        {nullptr, "Hit", 0},
        // A kind from a file gone from the list's choice: the ten's kind it keeps.
        {nullptr, "Dice D8", 5},
        {"4dF+1d6", "dF", 0},
        {"1d4+adv", "d4"},
        {"2d6+1d8+3", "Classic"},
        {"adv+5", "Dice D20"},
        {"2dCompass", "Compass"},
        {"d%", "d100"},
        {"3dHit", "Hit"},
        // No such row (never rolled): the chart stays on the kind list's.
        {"1d7", "Dice D8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "the list");
        const DicePool first = c.typed ? firstPool(c.typed, catalogue) : DicePool{};
        const std::size_t row = chartRow(rows, *DiceKind::of(2), c.listFileKind, c.typed ? &first : nullptr);
        ASSERT_LT(row, rows.size());
        EXPECT_EQ(rows[row].name, c.row);
    }
}

TEST(HistoryChartRow, TheChartFollowsTheTypedRollAndTheOwnDiceChoiceOnlyTheTen) {
    Running r(kMixed + "2027-01-02 14:03:11  Dice D20: 5 (own dice)\n");
    r.pass({{'H', kModCtrl, true, false, false, {}}});
    struct Case {
        const char* what;
        const char* typed;
        FairnessSource source;
        const char* title;
        std::size_t faces;
    } cases[] = {
        // A player of the ten sees what they always saw; the d20s of adv are counted with them.
        {"the kind list's", nullptr, FairnessSource::ProgramRolls, "Dice D20: 4 dice rolled", 20},
        {"the own dice of the ten", nullptr, FairnessSource::OwnDice, "Dice D20: 1 die rolled", 20},
        {"both", nullptr, FairnessSource::Both, "Dice D20: 5 dice rolled", 20},
        {"a typed d4", "1d4", FairnessSource::ProgramRolls, "d4: 3 dice rolled", 4},
        // Nobody enters rolls of their own d4: there are none.
        {"own d4s", "1d4", FairnessSource::OwnDice, "d4: 0 dice rolled", 4},
        {"both for a d4", "1d4", FairnessSource::Both, "d4: 3 dice rolled", 4},
        {"a kind from a file", "2dHit", FairnessSource::ProgramRolls, "Hit: 3 dice rolled", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.program.typed.reset();
        if (c.typed) {
            TypedRoll typed;
            typed.expression = c.typed;
            r.program.typed = typed;
        }
        r.program.history.source = c.source;
        showStripFairness(r.program, r.fake.platform);
        ASSERT_TRUE(r.fake.history.fairness);
        EXPECT_EQ(r.fake.history.fairness->title, c.title);
        EXPECT_EQ(r.fake.history.fairness->faces.size(), c.faces);
    }
}

// A kind with a face written twice: what its check can find is worked out at its own odds, the
// head and the torso half as likely as the arms, not as if its three faces were even (which would
// say 72 times in 100 and 116 rolls).
TEST(HistoryChart, WhatAWeightedKindsCheckCanFindIsWorkedOutAtItsOwnOdds) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    catalogue.customKinds = hitKind();
    DieCounts counts;
    counts.custom["Hit"] = {25, 50, 25};
    EXPECT_EQ(fileKindFairnessChart(counts, 0, catalogue).verdict,
              "Consistent with fair dice.\n"
              "What 100 rolls can find: a die whose one face comes up 1.5 times as often as it should is called unusual "
              "(p below 0.01) 50 times in 100, one whose face comes up twice as often 99 times in 100. About 178 rolls "
              "find the 1.5-times face 8 times in 10.");
}

// "Add Rolls of My Own Dice…" while the kind list shows a kind from a file: it asks for that
// kind, keeps each result as that kind's own die, in the player's words too, and the kind's chart
// counts them when asked to, each face at its weight; a face it does not have keeps nothing.
TEST(HistoryOwnDice, OfTheKindFromAFileTheListShows) {
    Running r(kMixed);
    r.program.translations.language = "de";
    r.fake.windows.selection[ListId::Kind] = kKindCount;
    r.fake.windows.pollResults.push_back(WindowEvent::ListChosen);
    r.pass();
    ASSERT_EQ(r.program.fileKind, 0);
    r.pass({{'H', kModCtrl, true, false, false, {}}});
    const DieCounts program = r.program.history.dice;
    const std::size_t before = r.fake.history.lines.size();

    r.fake.history.typed = "Head, Arms\nArme  # German, as the list shows it\nLegs\n";
    r.pass({{kKeyHistoryOwnDice, 0, true, false, false, {}}});
    ASSERT_EQ(r.fake.history.asked.size(), 1u);
    EXPECT_TRUE(r.fake.history.asked[0].starts_with("Add Rolls of My Own Dice: What your own Treffer showed"))
        << r.fake.history.asked[0];
    EXPECT_EQ(r.fake.windows.messages,
              std::vector<std::string>{"Rolls Not Added: Nothing was added. Mend these results and add them again:\n"
                                       "Line 3, column 1: Treffer cannot show 'Legs'."});
    EXPECT_EQ(r.fake.history.lines.size(), before);

    r.fake.history.typed = "Head, Arms\nArme\ntorso\n";
    r.pass({{kKeyHistoryOwnDice, 0, true, false, false, {}}});
    const std::string file = r.fake.files.text(kPath);
    EXPECT_TRUE(file.ends_with("2026-12-15 14:03:07  Hit: Head (own dice)\n2026-12-15 14:03:07  Hit: Arms (own dice)\n"
                               "2026-12-15 14:03:07  Hit: Arms (own dice)\n2026-12-15 14:03:07  Hit: Torso (own dice)\n"))
        << file;
    EXPECT_EQ(r.fake.history.lines.size(), before + 4);
    // Apart from the program's rolls, as a fresh read of the file counts them.
    EXPECT_EQ(r.program.history.dice.custom, program.custom);
    EXPECT_EQ(r.program.history.ownFiles, (CustomCounts{{"Hit", {1, 2, 1}}}));
    EXPECT_EQ(readHistory(file, r.program.catalogue).ownFiles, r.program.history.ownFiles);

    // The program's rolls: the file's three and the roll the choice of the kind made.
    const std::vector<std::int64_t> rolled = program.custom.at("Hit");
    ASSERT_EQ(rolled.size(), 3u);
    const std::int64_t rolledDice = rolled[0] + rolled[1] + rolled[2];
    const std::vector<std::int64_t> own = {1, 2, 1};
    struct Case {
        int key;
        std::int64_t dice;
        std::vector<std::int64_t> counts;
    } cases[] = {
        {kKeyHistoryCountProgram, rolledDice, rolled},
        {kKeyHistoryCountBoth, rolledDice + 4, {rolled[0] + 1, rolled[1] + 2, rolled[2] + 1}},
        {kKeyHistoryCountOwn, 4, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dice);
        r.pass({{c.key, 0, true, false, false, {}}});
        ASSERT_TRUE(r.fake.history.fairness);
        EXPECT_EQ(r.fake.history.fairness->title, "Treffer: " + std::to_string(c.dice) + " dice rolled");
        EXPECT_EQ(r.fake.history.fairness->counts, c.counts);
    }
    // Arms is written twice: the own dice's 1, 2, 1 are just what a fair die shows.
    EXPECT_EQ(r.fake.history.fairness->expectedPerFace, (std::vector<double>{1, 2, 1}));

    // Back on one of the ten, the button asks for it again.
    r.fake.windows.selection[ListId::Kind] = 4;
    r.fake.windows.pollResults.push_back(WindowEvent::ListChosen);
    r.pass();
    r.fake.history.typed.reset();
    r.pass({{kKeyHistoryOwnDice, 0, true, false, false, {}}});
    EXPECT_TRUE(r.fake.history.asked.back().starts_with("Add Rolls of My Own Dice: What your own Dice D20 showed"));
}

// As a player meets it: a typed roll shows its first die's row, and the kind list chosen again
// (nothing rolled) brings the list's kind back, as does another number of dice.
TEST(HistoryChartRow, TypedInTheEntryAndBackToTheList) {
    Running r(kMixed);
    r.pass({{'H', kModCtrl, true, false, false, {}}});
    ASSERT_EQ(r.fake.history.fairness->title, "Dice D20: 4 dice rolled");
    r.roll("1d4+adv");
    ASSERT_TRUE(r.program.typed);
    EXPECT_TRUE(r.fake.history.lines.front().find("1d4+2d20kh1: [") != std::string::npos) << r.fake.history.lines.front();
    EXPECT_EQ(r.fake.history.fairness->title, "d4: 4 dice rolled");
    r.fake.windows.pollResults.push_back(WindowEvent::ListChosen);
    r.pass();
    EXPECT_FALSE(r.program.typed);
    // adv's two d20s joined the strip's.
    EXPECT_EQ(r.fake.history.fairness->title, "Dice D20: 6 dice rolled");
    r.roll("4dF");
    EXPECT_EQ(r.fake.history.fairness->title, "dF: 4 dice rolled");
    r.fake.windows.selection[ListId::Count] = 0;
    r.pass();
    EXPECT_EQ(r.fake.history.fairness->title, "Dice D20: 6 dice rolled");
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
