#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/history.h"
#include "app/keys.h"
#include "app/strip.h"
#include "dice/history.h"
#include "platform/placement.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using testing::FakePlatform;

const std::string kPath(kHistoryPath);

// Built anew on each call, so no test can change the catalogue another one uses.
DiceCatalogue catalogue() {
    DiceCatalogue c;
    buildDiceCatalogue(c);
    return c;
}

// Faces given as offsets in the kind (0 = its first face), held dice by position.
HistoryRoll roll(DiceKind kind, std::vector<int> offsets, std::vector<int> held = {},
                 LocalTime time = {2026, 12, 15, 14, 3, 7}) {
    // A roll stores face numbers that run through all kinds, so each offset is added to the first
    // face of its kind. Kind 4 starts at 28, so offset 16 becomes face 44, whose label is 17.
    // Offsets and held positions must stay within the ten slots of a roll.
    const DiceCatalogue c = catalogue();
    RollResults faces{};
    for (std::size_t i = 0; i < offsets.size(); ++i)
        faces[i] = c.kindRanges[static_cast<std::size_t>(kind)].first + offsets[i];
    HoldState holds;
    for (const int die : held) holds.held[static_cast<std::size_t>(die)] = 1;
    return settledRoll(time, kind, static_cast<int>(offsets.size()), faces, holds);
}

// Takes a roll of each kind to text and back. A line that reads back must give the same kind,
// count and holds, and must produce the same text when written again.
TEST(HistoryLine, EveryKindWrittenAndReadBack) {
    // Held dice are part of the total: 17 + 3 + 20 = 40 with the 3 held. Kinds whose faces are
    // words, such as Coin, have no total at all.
    struct Case {
        HistoryRoll roll;
        const char* line;
    } cases[] = {
        {roll(4, {16, 2, 19}, {1}), "2026-12-15 14:03:07  Dice D20: 17, 3 (held), 20 = 40"},
        {roll(0, {5}, {}, {2027, 1, 2, 3, 4, 5}), "2027-01-02 03:04:05  Classic: 6 = 6"},
        {roll(1, {0, 1, 1}, {2}), "2026-12-15 14:03:07  Coin: Орёл, Решка, Решка (held)"},
        {roll(2, {7, 0}), "2026-12-15 14:03:07  Dice D8: 8, 1 = 9"},
        {roll(3, {11, 11, 11, 11, 11, 11, 11, 11, 11, 11}, {0, 9}),
         "2026-12-15 14:03:07  Dice D12: 12 (held), 12, 12, 12, 12, 12, 12, 12, 12, 12 (held) = 120"},
        {roll(5, {0, 7}), "2026-12-15 14:03:07  Compass: Север, СВ"},
        {roll(6, {2, 7}), "2026-12-15 14:03:07  Zodiac: Близ-цы, Скорп-н"},
        {roll(7, {3}, {0}), "2026-12-15 14:03:07  Suit D4: Бубны (held)"},
        {roll(8, {2, 4}), "2026-12-15 14:03:07  Patch D5: Развилка, Поворот"},
        {roll(9, {0, 1, 2, 3}), "2026-12-15 14:03:07  Elements: Вода, Огонь, Земля, Воздух"},
    };
    const DiceCatalogue c = catalogue();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        EXPECT_EQ(historyLine(k.roll, c), k.line);
        const auto back = parseHistoryLine(k.line, c);
        ASSERT_TRUE(back);
        // The time is not compared as a field. Writing the parsed roll again and getting the same
        // text covers it, together with the labels and the total.
        EXPECT_EQ(historyLine(*back, c), k.line);
        EXPECT_EQ(back->kind, k.roll.kind);
        EXPECT_EQ(back->count, k.roll.count);
        EXPECT_EQ(back->holds.held, k.roll.holds.held);
        // The fairness counts leave held dice out, since they were not rolled. In the first case
        // 17 and 20 are counted and the held 3 is not.
        FaceCounts counted{}, expected{};
        countRoll(*back, counted);
        for (int i = 0; i < k.roll.count; ++i)
            if (!isHeld(k.roll.holds, i)) ++expected[static_cast<std::size_t>(k.roll.faces[static_cast<std::size_t>(i)])];
        EXPECT_EQ(counted, expected);
    }
}

// One wrong detail is enough for parseHistoryLine to return nothing; no part of the roll is kept.
// The total works as a check on the labels before it: 17 and 3 make 20, so a line that ends in 21
// is refused. Eleven dice are refused because a roll has ten slots.
TEST(HistoryLine, WhatIsNotAWholeLineOfOursIsNotRead) {
    const DiceCatalogue c = catalogue();
    const char* lines[] = {
        "",
        "2026-12-15 14:03:07 Dice D20: 17 = 17",         // one space
        "2026-13-15 14:03:07  Dice D20: 17 = 17",        // month 13
        "2026-12-15 14:03:07  Dice D30: 17 = 17",        // no such kind
        "2026-12-15 14:03:07  Dice D20: 21 = 21",        // no such face
        "2026-12-15 14:03:07  Dice D20: 17, 3 = 21",     // a wrong total: cut short after a label
        "2026-12-15 14:03:07  Dice D20: 17, 3",          // no total
        "2026-12-15 14:03:07  Coin: Орёл = 1",           // a total where there is none
        "2026-12-15 14:03:07  Coin: Орёл, ",             // an empty label
        "2026-12-15 14:03:07  Coin: Орёл (held) (held)",
        "2026-12-15 14:03:07  Coin: Орёл, Орёл, Орёл, Орёл, Орёл, Орёл, Орёл, Орёл, Орёл, Орёл, Орёл",  // 11 dice
        "2026-12-15 14:03:07  Classic: \xff = 1",
    };
    for (const char* line : lines) EXPECT_FALSE(parseHistoryLine(line, c)) << line;
}

// The lines kept are moved up over those skipped, in the file's own bytes: each comes back whole
// and in its place, without the CR of a line an editor ended with CR LF, whatever came before it.
TEST(HistoryFile, LinesAfterSkippedOnesReadBackWhole) {
    const DiceCatalogue c = catalogue();
    const std::vector<std::string> whole = {
        historyLine(roll(4, {16, 2, 19}, {1}), c),
        historyLine(roll(6, {2, 7, 11}), c),
        historyLine(roll(3, {9, 10, 0}), c),
    };
    const std::string file = "not a roll\n" + whole[0] + "\r\n" + whole[0].substr(0, 25) + "\n\n" + whole[1] + "\n" +
                             "2026-12-15 14:03:07  Dice D30: 17 = 17\n" + whole[2] + "\n" + whole[2].substr(0, 30);
    const HistoryContents read = readHistory(std::vector<std::uint8_t>(file.begin(), file.end()), c);
    EXPECT_EQ(testing::linesOf(read.lines), whole);
    EXPECT_EQ(read.lines.bytes.size(), whole[0].size() + whole[1].size() + whole[2].size());
}

// A crash or a full disk can stop a write anywhere in the last line: whatever is left of it is
// skipped and every whole line before it is read.
TEST(HistoryFile, TornAtEveryByteOfItsLastLineReadsBackEveryWholeLine) {
    const DiceCatalogue c = catalogue();
    const std::vector<std::string> whole = {
        historyLine(roll(4, {16, 2, 19}, {1}), c),
        historyLine(roll(6, {2, 7, 11}), c),
    };
    const std::string last = historyLine(roll(3, {9, 10, 0}), c) + "\n";
    std::string before;
    for (const auto& line : whole) before += line + "\n";
    for (std::size_t cut = 0; cut < last.size(); ++cut) {
        SCOPED_TRACE(cut);
        const HistoryContents read = readHistory(before + last.substr(0, cut), c);
        EXPECT_EQ(testing::linesOf(read.lines), whole);
    }
    EXPECT_EQ(lineCount(readHistory(before + last, c).lines), 3u);
    // A torn line that a later append ended: skipped, and the lines after it read.
    const std::string torn = before + last.substr(0, 30) + "\n" + whole[0] + "\n";
    EXPECT_EQ(lineCount(readHistory(torn, c).lines), 3u);
}

// newestHalf keeps whole lines from the end that fit in half the cap. With cap 10 the last 5 bytes
// of "aaaaaa\nbb\ncc\n" are "b\ncc\n"; the broken "b" is dropped and "cc\n" stays. A last line
// longer than the half leaves nothing.
TEST(HistoryFile, NewestHalfStartsAtALine) {
    struct Case {
        const char* name;
        std::string text;
        std::uint64_t cap;
        std::string kept;
    } cases[] = {
        {"under half: all of it", "aaa\nbbb\n", 20, "aaa\nbbb\n"},
        {"half begins a line", "aaaa\nbbbb\n", 10, "bbbb\n"},
        {"half in the middle of a line", "aaaaaa\nbb\ncc\n", 10, "cc\n"},
        {"one line longer than half", "aaaaaaaaaaaaaaa\n", 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(newestHalf(c.text, c.cap), c.kept);
    }
}

// Three dice of twenty sides, the start-up roll on the strip.
struct Running {
    FakePlatform fake;
    Program program;
    Running(std::string history = {}) {
        // Without a history the file does not exist at all, which is how a first run starts.
        if (!history.empty()) fake.files.files[kPath].assign(history.begin(), history.end());
        // The second value in the settings is the number of dice, while the list selection counts
        // from 0, so 3 here goes with selection 2 below.
        fake.files.files["data/cfg.px"] = {'4', '\r', '\n', '3', '\r', '\n', '0', '\r', '\n', '0', '\r', '\n'};
        startUp(program, fake.platform);
        // The lists must agree with the settings before the first pass. A different kind in the
        // list counts as a change and rolls at once, which would put an extra line in the history.
        fake.windows.selection[ListId::Kind] = 4;
        fake.windows.selection[ListId::Count] = 2;
        pass();
    }
    // Replaces the waiting keys and runs one pass. The check sits in this void method because a
    // gtest ASSERT cannot be used in a constructor; when it fails it leaves this method, not the
    // calling test.
    void pass(std::vector<KeyEvent> keys = {}) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(program, fake.platform));
    }
    // Press, release and settling each get their own pass. The dice shake while the key is down,
    // and the line is written after it is let go, so a test that looks sooner could miss it.
    void rollByKey() {
        pass({{kKeyEnter, 0, true, false, false, {}}});
        pass({{kKeyEnter, 0, false, false, false, {}}});
        pass();
    }
    // Text after the last line break is left out, so a half-written line would not be counted as a
    // line.
    std::vector<std::string> fileLines() const {
        std::vector<std::string> lines;
        const std::string text = fake.files.text(kPath);
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }
    // Copied into a string before the local buffer goes away.
    std::string strip() const {
        DescriptionBuffer buffer{};
        return std::string(describeStrip(program, buffer));
    }
};

KeyEvent press(int key, int modifiers = 0) { return {key, modifiers, true, false, false, {}}; }

// Compares the number of lines in the file after each way of starting, or not starting, a roll.
// The roll made at start-up and a press of Return with every die held must leave no line.
TEST(HistoryKeeping, EverySettledRollIsOneLineAndNothingElseIs) {
    struct Case {
        const char* name;
        std::function<void(Running&)> act;
        int lines;
    } cases[] = {
        {"start-up's roll is nobody's", [](Running&) {}, 0},
        {"Return held three passes, then let go",
         [](Running& r) {
             r.pass({press(kKeyEnter)});
             r.pass();
             r.pass();
             // Checked in the middle of the shake: three passes with the key down have drawn
             // faces, but none of them is the result yet.
             EXPECT_EQ(r.fileLines().size(), 0u) << "written while shaking";
             r.pass({{kKeyEnter, 0, false, false, false, {}}});
             r.pass();
             r.pass();
         },
         1},
        {"the menu's Roll",
         [](Running& r) {
             r.fake.windows.menuChoice = MenuRoll;
             r.pass({press(kKeyMenu)});
             r.pass();
             r.pass();
         },
         1},
        {"every die held: not a roll",
         [](Running& r) {
             // Sets the holds directly in the program, so the case tests the history and not the
             // ways of holding a die.
             for (int die = 0; die < 3; ++die) r.program.holds.held[static_cast<std::size_t>(die)] = 1;
             r.rollByKey();
         },
         0},
        {"another kind rolls at once",
         [](Running& r) {
             // Kind 6 has words for faces, so this case also covers a line without a total.
             r.fake.windows.selection[ListId::Kind] = 6;
             r.pass();
             r.pass();
         },
         1},
        {"two rolls", [](Running& r) { r.rollByKey(); r.rollByKey(); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Running r;
        c.act(r);
        const auto lines = r.fileLines();
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        // The strip as it settled, held dice marked, and the total of the numbered kinds.
        std::string shown = r.strip();
        // The strip's text has no total, so it is added here for the kinds whose faces are numbers
        // before comparing with the line.
        if (facesAreNumbers(r.program.settings.kind))
            shown += " = " + std::to_string(diceTotal(r.program.rollResults, 3, r.program.settings.kind, r.program.catalogue));
        if (!lines.empty()) {
            EXPECT_EQ(lines.back(), "2026-12-15 14:03:07  " + shown);
        }
        // Keeping a history must not touch the settings file. Even the case that selects kind 6
        // still finds kind 4 in it.
        EXPECT_EQ(r.fake.files.text("data/cfg.px"), std::string("4\r\n3\r\n0\r\n0\r\n"));
    }
}

// Two rolls of an earlier run in the file, one of them with a held die.
std::string earlierRun() {
    // The first roll has three D20 dice with the third held, so it adds two dice to the fairness
    // of that kind. The second is Classic and adds none to it.
    const DiceCatalogue c = catalogue();
    return historyLine(roll(4, {0, 1, 2}, {2}, {2026, 12, 14, 9, 0, 0}), c) + "\n" +
           historyLine(roll(0, {5, 5}, {}, {2026, 12, 14, 9, 0, 1}), c) + "\n";
}

TEST(HistoryWindowRules, TheFileIsReadOnlyWhenTheWindowFirstOpens) {
    Running r(earlierRun());
    r.rollByKey();
    EXPECT_EQ(r.fake.files.readCaps.count(kPath), 0u) << "read before the window opened";
    EXPECT_TRUE(r.fake.history.lines.empty());

    r.pass({press('H', kModCtrl)});
    EXPECT_EQ(r.fake.history.opens, 1);
    ASSERT_EQ(r.fake.history.lines.size(), 3u);
    // Newest first: this run's roll, then the earlier run's from the last.
    EXPECT_EQ(r.fake.history.lines[0], r.fileLines()[2]);
    EXPECT_EQ(r.fake.history.lines[2], r.fileLines()[0]);
    ASSERT_TRUE(r.fake.history.fairness);
    // Dice D20: the earlier run's two free dice and this run's three.
    const FairnessChart& chart = *r.fake.history.fairness;
    EXPECT_EQ(chart.faces.size(), 20u);
    EXPECT_EQ(chart.faces.front(), "1");
    std::int64_t total = 0;
    for (const auto count : chart.counts) total += count;
    EXPECT_EQ(total, 5);
    EXPECT_EQ(chart.counts[0], 1 + (r.program.rollResults[0] == 28) + (r.program.rollResults[1] == 28) +
                                   (r.program.rollResults[2] == 28));
    EXPECT_DOUBLE_EQ(chart.expected, 0.25);
    EXPECT_EQ(chart.title, "Dice D20: 5 dice rolled");
    EXPECT_EQ(chart.figures, (std::vector<std::string>{"Expected per face: 0.2",
                                                       "Chi-square: " + chart.figures[1].substr(12),
                                                       "p = " + chart.figures[2].substr(4)}));
    // The verdict as it always was, then what rolls of this kind can find.
    EXPECT_EQ(chart.verdict,
              "Not enough rolls to judge yet: 95 more rolls of this kind needed.\n"
              "Until then no die is called unusual; about 2258 rolls find a face that comes up 1.5 times as often as "
              "it should 8 times in 10 (called unusual below p = 0.01).");

    // The menu opens it too; it is read once.
    r.fake.windows.menuChoice = MenuHistory;
    r.pass({press(kKeyMenu)});
    EXPECT_EQ(r.fake.history.opens, 2);
    EXPECT_EQ(r.fake.history.lines.size(), 3u);
}

TEST(HistoryWindowRules, ANewRollJoinsTheTopAndTheCountsWithoutItsHeldDice) {
    Running r(earlierRun());
    r.pass({press('H', kModCtrl)});
    r.program.holds.held[1] = 1;
    r.rollByKey();
    ASSERT_EQ(r.fake.history.lines.size(), 3u);
    EXPECT_EQ(r.fake.history.lines[0], r.fileLines().back());
    EXPECT_NE(r.fake.history.lines[0].find(" (held), "), std::string::npos);
    std::int64_t total = 0;
    for (const auto count : r.fake.history.fairness->counts) total += count;
    EXPECT_EQ(total, 2 + 2);

    // Another kind: the fairness follows the kind the main window shows.
    r.fake.windows.selection[ListId::Kind] = 1;
    r.pass();
    r.pass();
    EXPECT_EQ(r.fake.history.fairness->faces, (std::vector<std::string>{"Орёл", "Решка"}));
    EXPECT_EQ(r.fake.history.fairness->title, "Coin: 3 dice rolled");
}

// The player's own dice in the file show in the list, marked, and the check counts them only when
// asked to: by default it judges the program's rolls as it always has.
TEST(HistoryWindowRules, OwnDiceLinesAreListedAndCountedOnlyWhenChosen) {
    Running r("2027-01-02 14:03:07  Dice D20: 17 (own dice)\n"
              "2027-01-02 14:03:08  Dice D20: 17, 3 = 20\n"
              "2027-01-02 14:03:09  Dice D20: 20 (own dice)\n"
              "2027-01-02 14:03:10  Dice D20: 20 (own dice)\n");
    r.pass({press('H', kModCtrl)});
    ASSERT_EQ(r.fake.history.lines.size(), 4u);
    EXPECT_EQ(r.fake.history.lines[0], "2027-01-02 14:03:10  Dice D20: 20 (own dice)");
    struct Case {
        FairnessSource source;
        const char* title;
        std::int64_t seventeens;
        std::int64_t twenties;
    } cases[] = {
        {FairnessSource::ProgramRolls, "Dice D20: 2 dice rolled", 1, 0},
        {FairnessSource::OwnDice, "Dice D20: 3 dice rolled", 1, 2},
        {FairnessSource::Both, "Dice D20: 5 dice rolled", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        r.program.history.source = c.source;
        showHistoryTexts(r.program, r.fake.platform);
        const FairnessChart& chart = *r.fake.history.fairness;
        EXPECT_EQ(chart.title, c.title);
        EXPECT_EQ(chart.counts.at(16), c.seventeens);
        EXPECT_EQ(chart.counts.at(19), c.twenties);
    }
    // Cleared, nothing of either is left.
    r.fake.history.answer = true;
    clearHistory(r.program, r.fake.platform);
    EXPECT_EQ(r.fake.history.fairness->title, "Dice D20: 0 dice rolled");
}

// What the player typed for the kind shown becomes one marked line each, at the top of the list
// and in the player's own counts; one result the kind cannot show keeps nothing.
TEST(HistoryWindowRules, OwnDiceEnteredAreKeptOneLineEachOrNotAtAll) {
    Running r(earlierRun());
    r.pass({press('H', kModCtrl)});
    const std::size_t before = r.fileLines().size();
    const auto program = r.program.history.dice.kinds;

    const OwnRolls wrong = keepOwnDiceRolls(r.program, r.fake.platform, "17 3\n21\n");
    ASSERT_EQ(wrong.errors.size(), 1u);
    EXPECT_EQ(wrong.errors[0].line, 2u);
    EXPECT_EQ(wrong.errors[0].entry, "21");
    EXPECT_EQ(r.fileLines().size(), before);

    const OwnRolls kept = keepOwnDiceRolls(r.program, r.fake.platform, "17\t3\r\n# pasted\r\n20\r\n");
    EXPECT_EQ(kept.errorCount, 0u);
    const std::vector<std::string> lines = r.fileLines();
    ASSERT_EQ(lines.size(), before + 3);
    EXPECT_EQ(lines[before], "2026-12-15 14:03:07  Dice D20: 17 (own dice)");
    EXPECT_EQ(lines[before + 2], "2026-12-15 14:03:07  Dice D20: 20 (own dice)");
    EXPECT_EQ(r.fake.history.lines.front(), lines.back());
    EXPECT_EQ(r.program.history.dice.kinds, program);
    EXPECT_EQ(r.program.history.ownCounts[28 + 16], 1);
    EXPECT_EQ(r.program.history.ownCounts[28 + 2], 1);
    EXPECT_EQ(r.program.history.ownCounts[28 + 19], 1);
    // The file read again gives the same.
    EXPECT_EQ(readHistory(r.fake.files.text(kPath), r.program.catalogue).ownCounts, r.program.history.ownCounts);
}

// The window's button asks for the entries; what it is answered decides what is kept and told.
TEST(HistoryWindowRules, TheOwnDiceButtonKeepsWhatWasEnteredOrTellsWhereToMendIt) {
    struct Case {
        const char* name;
        std::optional<std::string> typed;
        std::size_t added;
        std::vector<std::string> told;
    } cases[] = {
        {"cancelled", std::nullopt, 0, {}},
        {"OK on nothing", "", 0, {}},
        {"two, pasted from a spreadsheet column", "17\r\n3\r\n", 2, {}},
        {"a face the kind cannot show",
         "17, 3\n4 0\n",
         0,
         {"Rolls Not Added: Nothing was added. Mend these results and add them again:\n"
          "Line 2, column 3: Dice D20 cannot show '0'."}},
        {"more faults than are told one by one",
         "0 0 0 0 0 0 0 0 0 0 0 0\n",
         0,
         {"Rolls Not Added: Nothing was added. Mend these results and add them again:\n"
          "Line 1, column 1: Dice D20 cannot show '0'.\nLine 1, column 3: Dice D20 cannot show '0'.\n"
          "Line 1, column 5: Dice D20 cannot show '0'.\nLine 1, column 7: Dice D20 cannot show '0'.\n"
          "Line 1, column 9: Dice D20 cannot show '0'.\nLine 1, column 11: Dice D20 cannot show '0'.\n"
          "Line 1, column 13: Dice D20 cannot show '0'.\nLine 1, column 15: Dice D20 cannot show '0'.\n"
          "Line 1, column 17: Dice D20 cannot show '0'.\nLine 1, column 19: Dice D20 cannot show '0'.\n"
          "… and 2 more results it cannot show."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Running r(earlierRun());
        r.pass({press('H', kModCtrl)});
        r.fake.history.typed = c.typed;
        r.pass({press(kKeyHistoryOwnDice)});
        ASSERT_EQ(r.fake.history.asked.size(), 1u);
        EXPECT_EQ(r.fake.history.asked[0].rfind("Add Rolls of My Own Dice: What your own Dice D20 showed", 0), 0u);
        EXPECT_EQ(r.fileLines().size(), 2 + c.added);
        EXPECT_EQ(r.fake.history.lines.size(), 2 + c.added);
        EXPECT_EQ(r.fake.windows.messages, c.told);
        // The chart counts the program's rolls until the player chooses otherwise.
        EXPECT_EQ(r.fake.history.fairness->title, "Dice D20: 2 dice rolled");
    }
}

// The choice of what the chart counts re-shows it at once, and a new roll keeps to the choice.
TEST(HistoryWindowRules, TheChartCountsWhatThePlayerChose) {
    struct Case {
        int key;
        const char* title;
        const char* afterRoll;
    } cases[] = {
        {kKeyHistoryCountProgram, "Dice D20: 1 die rolled", "Dice D20: 4 dice rolled"},
        {kKeyHistoryCountOwn, "Dice D20: 2 dice rolled", "Dice D20: 2 dice rolled"},
        {kKeyHistoryCountBoth, "Dice D20: 3 dice rolled", "Dice D20: 6 dice rolled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Running r("2027-01-02 14:03:07  Dice D20: 17 (own dice)\n"
                  "2027-01-02 14:03:08  Dice D20: 17 (own dice)\n"
                  "2027-01-02 14:03:09  Dice D20: 5 = 5\n");
        r.pass({press('H', kModCtrl)});
        r.pass({press(c.key)});
        EXPECT_EQ(r.fake.history.fairness->title, c.title);
        r.rollByKey();
        EXPECT_EQ(r.fake.history.fairness->title, c.afterRoll);
    }
    // Chosen before the window was ever open: the file is still unread, the choice is kept.
    Running r("2027-01-02 14:03:07  Dice D20: 17 (own dice)\n");
    r.pass({press(kKeyHistoryCountOwn)});
    EXPECT_EQ(r.fake.files.readCaps.count(kPath), 0u);
    r.pass({press('H', kModCtrl)});
    EXPECT_EQ(r.fake.history.fairness->title, "Dice D20: 1 die rolled");
}

// With nothing selected the clipboard is not touched, not even with an empty text. One line is
// copied without a line break; with two selected, each ends in one.
TEST(HistoryWindowRules, CopyTakesTheSelectedLinesAsShown) {
    struct Case {
        std::vector<std::size_t> rows;
        std::vector<std::string> copied;
    } cases[] = {
        {{}, {}},
        {{1}, {"L1"}},
        {{0, 2}, {"L0\nL2\n"}},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        fake.history.lines = {"L0", "L1", "L2"};
        fake.history.selected = c.rows;
        copyHistorySelection(fake.platform);
        EXPECT_EQ(fake.windows.copied, c.copied);
    }
    // Ctrl+C in the History window reaches the same rule; in the main window it copies the roll.
    Running r;
    // The list is filled in the fake directly, so the key is tested without a roll or a file.
    r.fake.history.lines = {"L0"};
    r.fake.history.selected = {0};
    r.pass({press(kKeyHistoryCopy)});
    EXPECT_EQ(r.fake.windows.copied, std::vector<std::string>{"L0"});
}

// Both answers run from the same start, and a roll afterwards shows that the history goes on:
// after No it is the third line, after Yes the first.
TEST(HistoryWindowRules, ClearAsksFirstThenEmptiesTheListTheCountsAndTheFile) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Running r(earlierRun());
        r.pass({press('H', kModCtrl)});
        r.fake.history.answer = yes;
        r.pass({press(kKeyHistoryClear)});
        // Comparing the whole list of questions also proves that the user was asked exactly once.
        EXPECT_EQ(r.fake.history.questions, std::vector<std::string>{std::string(kClearTitle) + ": " +
                                                                      std::string(kClearQuestion)});
        EXPECT_EQ(r.fake.history.lines.size(), yes ? 0u : 2u);
        EXPECT_EQ(r.fake.files.text(kPath).empty(), yes);
        EXPECT_EQ(r.fake.history.fairness->title, yes ? "Dice D20: 0 dice rolled" : "Dice D20: 2 dice rolled");
        r.rollByKey();
        EXPECT_EQ(r.fileLines().size(), yes ? 1u : 3u);
        EXPECT_EQ(r.fake.history.lines.size(), yes ? 1u : 3u);
    }
}

TEST(HistoryWindowRules, AFileThatCannotBeEmptiedIsToldAndTheListStays) {
    Running r(earlierRun());
    r.pass({press('H', kModCtrl)});
    // Set after the window has read the file, so that just the emptying fails. The list must then
    // still agree with the file, which keeps its two lines.
    r.fake.files.saveResult = SaveResult::CannotCreate;
    r.pass({press(kKeyHistoryClear)});
    EXPECT_EQ(r.fake.windows.messages,
              std::vector<std::string>{std::string(kClearFailedTitle) + ": " + std::string(kClearFailedText)});
    EXPECT_EQ(r.fake.history.lines.size(), 2u);
}

// Two rolls fail to be written, but the user is told once. A third failure below, with the window
// open, adds no message either.
TEST(HistoryKeeping, AHistoryThatCannotBeWrittenIsToldOnceAndCostsNothingElse) {
    Running r(earlierRun());
    r.fake.files.appendable = false;
    r.rollByKey();
    r.rollByKey();
    EXPECT_EQ(r.fake.host.errors, std::vector<std::string>{std::string(kHistoryFailure)});
    EXPECT_EQ(r.fileLines().size(), 2u);
    // The window still shows this run's rolls as they come.
    r.pass({press('H', kModCtrl)});
    r.rollByKey();
    // Opening the window reads the two old lines from the file. The roll made after that is the
    // third, though it could not be written.
    EXPECT_EQ(r.fake.history.lines.size(), 3u);
    EXPECT_EQ(r.fake.host.errors.size(), 1u);
    EXPECT_TRUE(r.fake.windows.messages.empty());
    EXPECT_EQ(r.fake.files.text("data/cfg.px"), std::string("4\r\n3\r\n0\r\n0\r\n"));
}

TEST(HistoryKeeping, AtTheCapTheOldestHalfGoesInOneRewrite) {
    const DiceCatalogue c = catalogue();
    std::string full;
    int written = 0;
    while (full.size() < kHistoryCapBytes - 200) {
        const int n = written++;
        full += historyLine(roll(4, {n % 20, (n / 20) % 20, 1}, {}, {2026, 1 + n % 12, 1 + (n / 12) % 28, (n / 336) % 24, (n / 8064) % 60, 0}), c) + "\n";
    }
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "window open" : "window never opened");
        Running r(full);
        if (shown) r.pass({press('H', kModCtrl)});
        r.fake.files.replaces = 0;
        for (int i = 0; i < 6 && r.fake.files.trims == 0; ++i) r.rollByKey();
        EXPECT_EQ(r.fake.files.trims, 1);
        const std::string after = r.fake.files.text(kPath);
        EXPECT_LE(after.size(), kHistoryCapBytes / 2);
        EXPECT_GT(after.size(), kHistoryCapBytes / 2 - 200);
        // Whole lines, the newest kept, the oldest gone.
        const HistoryContents read = readHistory(after, c);
        EXPECT_EQ(lineCount(read.lines), static_cast<std::size_t>(std::count(after.begin(), after.end(), '\n')));
        EXPECT_EQ(lineAt(read.lines, lineCount(read.lines) - 1), r.fileLines().back());
        EXPECT_GT(full.find(lineAt(read.lines, 0)), full.size() / 2);
        if (shown) {
            EXPECT_EQ(r.fake.history.lines.size(), lineCount(read.lines));
            EXPECT_EQ(r.fake.history.lines.front(), lineAt(read.lines, lineCount(read.lines) - 1));
        }
    }
}

// The places are tried in order with a gap of 8: right, left, below. Right gives 100 + 260 + 8 =
// 368, left 600 - 8 - 500 = 92, below 100 + 150 + 8 = 258. When none fits, the window is pushed
// back onto the screen: 1280 - 900 = 380 and 800 - 600 = 200.
TEST(HistoryWindowPlace, BesideTheMainWindowWhereThereIsRoom) {
    const Rect screen{0, 0, 1280, 800};
    struct Case {
        const char* name;
        Rect main;
        Size size;
        Point expected;
    } cases[] = {
        {"right", {100, 100, 260, 150}, {900, 420}, {368, 100}},
        {"left when the right is short", {600, 100, 260, 150}, {500, 420}, {92, 100}},
        {"below when neither side is wide enough", {300, 100, 260, 150}, {900, 420}, {300, 258}},
        {"as near as the room allows", {400, 300, 260, 150}, {900, 600}, {380, 200}},
        {"a window larger than the screen at its corner", {0, 0, 260, 150}, {1400, 900}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(besideWindow(c.main, c.size, screen, 8), c.expected);
    }
}

// A word kind has no total to give a cut line away: "Coin: Орёл" may be the start of
// "Coin: Орёл, Решка". The next roll ends such a line, marked, and it is never a roll, in the
// window's list or in its chart.
TEST(HistoryKeeping, ALastLineWithoutItsLineFeedIsNeverARoll) {
    const DiceCatalogue c = catalogue();
    const DiceKind coin = 1;
    ASSERT_EQ(kKindNames[coin], "Coin");
    const std::string whole = historyLine(roll(coin, {1}), c);
    const std::string two = historyLine(roll(coin, {0, 1}), c);
    const std::string cut = two.substr(0, two.find(", "));
    ASSERT_TRUE(cut.ends_with("Coin: Орёл")) << cut;
    for (const bool openFirst : {false, true}) {
        SCOPED_TRACE(openFirst ? "window open before the roll" : "window opened after");
        Running r(whole + "\n" + cut);
        r.fake.windows.selection[ListId::Kind] = coin;
        if (openFirst) r.pass({press('H', kModCtrl)});
        r.rollByKey();
        if (!openFirst) r.pass({press('H', kModCtrl)});
        ASSERT_EQ(r.fake.history.lines.size(), 2u);
        EXPECT_EQ(r.fake.history.lines.back(), whole);
        const FaceCounts counts = r.program.history.dice.kinds;
        const auto first = static_cast<std::size_t>(c.kindRanges[coin].first);
        // The whole line's one Решка and the new roll's coins; no Орёл from the cut line.
        EXPECT_EQ(counts[first] + counts[first + 1], 1 + r.program.settings.countIndex + 1);
        Running again(r.fake.files.text(kPath));
        again.pass({press('H', kModCtrl)});
        EXPECT_EQ(again.fake.history.lines.size(), 2u);
    }
}

// One rule for every size: a file grown far past the cap by something else is trimmed at the
// next roll as one just at the cap, to the newest half; a trim that fails is told.
TEST(HistoryKeeping, AFileFarPastTheCapIsTrimmedToo) {
    const std::string line = historyLine(roll(0, {0}), catalogue()) + "\n";
    std::string huge;
    while (huge.size() <= kHistoryMaxReadBytes) huge += line;
    Running r(huge);
    r.rollByKey();
    EXPECT_EQ(r.fake.files.trims, 1);
    EXPECT_LE(r.fake.files.files[kPath].size(), kHistoryCapBytes / 2);
    EXPECT_TRUE(r.fake.host.errors.empty());

    Running failing(huge);
    failing.fake.files.trimmable = false;
    failing.rollByKey();
    EXPECT_EQ(failing.fake.host.errors, std::vector<std::string>{std::string(kHistoryFailure)});
}

}  // namespace
}  // namespace plomvex
