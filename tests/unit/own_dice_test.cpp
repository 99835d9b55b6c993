/*
 * Tests the path a player's own dice results take: a notation is read into one kind of die, a text
 * of results becomes face numbers of that kind, and their counts are judged for fairness. The
 * first tests call readOwnDiceKind and readOwnRolls directly, while the CheckDice tests run the
 * whole path through answerCheckDice and compare its text and exit code. The last test follows own
 * dice into the history, where a mark at the end of the line keeps them apart from the program's
 * rolls. No catalogue is shared between tests, so a kind added in one cannot reach another.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/check_command.h"
#include "dice/custom_kinds.h"
#include "dice/history.h"
#include "dice/own_dice.h"

namespace plomvex {
namespace {

// Builds a new catalogue on each call and hands it over by value, so a test may change its copy,
// as the one with the custom kind does.
DiceCatalogue catalogue() {
    DiceCatalogue c;
    buildDiceCatalogue(c);
    return c;
}

// Names are matched without regard to case or the space in them, and a leading d is allowed: both
// DiceD20 and dDiceD12 find their kind. The name that comes back is the catalogue's own spelling,
// or the notation's short form, so D7 gives d7, d% gives d100 and 1d2 gives d2.
TEST(OwnDiceKind, EveryWayTheNotationNamesOneDie) {
    const DiceCatalogue c = catalogue();
    struct Case {
        const char* text;
        int kind;  // -1: a die the notation alone knows
        const char* name;
        std::size_t faces;
        const char* first;
        const char* last;
        bool numbers;
    } cases[] = {
        {"d20", -1, "d20", 20, "1", "20", true},
        {"D7", -1, "d7", 7, "1", "7", true},
        {"d%", -1, "d100", 100, "1", "100", true},
        {"d1000", -1, "d1000", 1000, "1", "1000", true},
        {"dF", -1, "dF", 3, "-1", "+1", true},
        {"1d2", -1, "d2", 2, "1", "2", true},
        {"Classic", 0, "Classic", 6, "1", "6", true},
        {"DiceD20", 4, "Dice D20", 20, "1", "20", true},
        {"dDiceD12", 3, "Dice D12", 12, "1", "12", true},
        {"compass", 5, "Compass", 8, "Север", "СВ", false},
        {"Suit", 7, "Suit D4", 4, "Трефы", "Бубны", false},
        {"Coin", 1, "Coin", 2, "Орёл", "Решка", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        const auto read = readOwnDiceKind(k.text, c);
        // The streamed message is evaluated only when the assertion fails. On success the variant
        // holds no NotationError, and std::get would throw.
        ASSERT_TRUE(std::holds_alternative<OwnDiceKind>(read)) << std::get<NotationError>(read).message;
        const OwnDiceKind& kind = std::get<OwnDiceKind>(read);
        // The optional is empty for a die that only the notation knows. For the others it is the
        // kind's index in the catalogue, the same number that ownDiceRoll takes further down.
        EXPECT_EQ(kind.kind ? static_cast<int>(*kind.kind) : -1, k.kind);
        EXPECT_EQ(kind.name, k.name);
        // This must be an ASSERT: front() and back() below are undefined on an empty vector.
        ASSERT_EQ(kind.faces.size(), k.faces);
        EXPECT_EQ(kind.faces.front(), k.first);
        EXPECT_EQ(kind.faces.back(), k.last);
        EXPECT_EQ(kind.numbers, k.numbers);
    }
}

// Only one die with nothing done to it has faces to count.
TEST(OwnDiceKind, WhatIsNoOneDieIsTold) {
    const DiceCatalogue c = catalogue();
    struct Case {
        const char* text;
        // Counted from 0, unlike the columns told to the player. A number out of range is pointed
        // at itself, so d1 gives 1, the place after the d; a notation refused as a whole gives 0.
        std::size_t offset;
        const char* message;
    } cases[] = {
        {"", 0, "no dice to roll"},
        {"2d6", 0, "one die of one kind is counted"},
        {"d20!", 0, "one die of one kind is counted"},
        {"d20+1", 0, "one die of one kind is counted"},
        {"adv", 0, "one die of one kind is counted"},
        {"d1", 1, "a die has 2 to 1000 sides"},
        {"d1001", 1, "a die has 2 to 1000 sides"},
        {"Dungeon", 0, "no kind of die is called 'Dungeon'"},
        {"Dice", 0, "'Dice' could be"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        const auto read = readOwnDiceKind(k.text, c);
        ASSERT_TRUE(std::holds_alternative<NotationError>(read));
        EXPECT_EQ(std::get<NotationError>(read).offset, k.offset);
        // Only the start is compared, so the names offered for an ambiguous 'Dice' may change with
        // the catalogue without breaking the test.
        EXPECT_TRUE(std::get<NotationError>(read).message.starts_with(k.message)) << std::get<NotationError>(read).message;
    }
}

// A few of the German and English words, as the catalogues give them.
std::string_view playersWords(std::string_view text) {
    // The views point at string literals, so a word found here stays valid after the call. A text
    // that is not in the map comes back as the caller's own view, which lives only as long as the
    // caller's string.
    static const std::map<std::string_view, std::string_view> words = {
        {"Север", "Nord"}, {"Юг", "Süd"}, {"Тупик", "Dead end"}, {"Коридор", "Corridor"}, {"Зал", "Hall"}};
    const auto found = words.find(text);
    return found == words.end() ? text : found->second;
}

// Results come back as indexes into the kind's faces, not as the numbers written: 17 on a d20 is
// face 16, and Fudge's -1, 0 and +1 are faces 0, 1 and 2. A word is tried both as the program
// writes it and as the translator gives it, so Тупик and Dead end are both face 3 of Patch.
TEST(OwnRolls, EntriesAsPlayersWriteThemDown) {
    const DiceCatalogue c = catalogue();
    struct Case {
        const char* name;
        const char* kind;
        // The byte order mark below is a literal of its own because a hex escape takes every hex
        // digit after it: joined to the text, \xBF would swallow the 6.
        std::string text;
        std::vector<int> faces;
    } cases[] = {
        {"one a line, comments and blank lines", "d20", "# session 1\n17\n\n  3  # a low one\n20\n", {16, 2, 19}},
        {"spaces, tabs, commas and semicolons", "d6", "1 2,3\t4;5 ,6", {0, 1, 2, 3, 4, 5}},
        {"a spreadsheet's CR LF and byte order mark", "Classic", "\xEF\xBB\xBF" "6\r\n1\r\n", {5, 0}},
        {"no line feed at the end", "d8", "8", {7}},
        {"leading zeros", "d100", "007 100", {6, 99}},
        {"Fudge dice by number or sign", "dF", "-1 0 +1 1 + -", {0, 1, 2, 2, 2, 0}},
        {"the program's words, in either case", "Compass", "Север север СЕВЕР ЮВ юв", {0, 0, 0, 4, 4}},
        {"the player's words, in either case", "Compass", "Nord, nord, SÜD, süd", {0, 0, 1, 1}},
        {"a word with a space, the longest first", "Patch", "Dead end, corridor hall Тупик", {3, 1, 0, 3}},
        {"nothing at all", "d20", "\n# none yet\n\n", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const OwnDiceKind kind = std::get<OwnDiceKind>(readOwnDiceKind(k.kind, c));
        const OwnRolls rolls = readOwnRolls(k.text, kind, playersWords);
        EXPECT_EQ(rolls.faces, k.faces);
        // Reading errors.front() is possible here because the message is evaluated only on
        // failure, when at least one error was counted.
        EXPECT_EQ(rolls.errorCount, 0u) << rolls.errors.front().entry;
    }
}

// Lines and columns count from 1, and comment lines count as lines while CR LF ends just one.
// Columns count characters: in "Север Юг Нигде" the last word starts at 5 + 1 + 2 + 1 + 1 = 10,
// where counting UTF-8 bytes would give 17.
TEST(OwnRolls, AResultTheKindCannotShowIsNamedWhereItStands) {
    const DiceCatalogue c = catalogue();
    struct Case {
        const char* name;
        const char* kind;
        std::string text;
        std::size_t line;
        std::size_t column;
        const char* entry;
    } cases[] = {
        {"past the last face", "d20", "1 2\n20, 21\n", 2, 5, "21"},
        {"below the first", "d6", "0", 1, 1, "0"},
        {"no number", "d6", "1 two 3", 1, 3, "two"},
        {"a fraction", "d6", "2.5", 1, 1, "2.5"},
        {"Fudge has no 2", "dF", "+1 +2", 1, 4, "+2"},
        {"a word a numbered die has not", "Classic", "six", 1, 1, "six"},
        {"columns count characters, not bytes", "Compass", "Север Юг Нигде", 1, 10, "Нигде"},
        {"a word of another kind", "Compass", "Hall", 1, 1, "Hall"},
        {"half of a word with a space", "Patch", "Dead", 1, 1, "Dead"},
        {"after a comment line and CR LF", "d4", "# d4\r\n4\r\n5\r\n", 3, 1, "5"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const OwnDiceKind kind = std::get<OwnDiceKind>(readOwnDiceKind(k.kind, c));
        const OwnRolls rolls = readOwnRolls(k.text, kind, playersWords);
        ASSERT_EQ(rolls.errorCount, 1u);
        EXPECT_EQ(rolls.errors.front().line, k.line);
        EXPECT_EQ(rolls.errors.front().column, k.column);
        EXPECT_EQ(rolls.errors.front().entry, k.entry);
    }
    // A file of nothing but faults is told in part and counted whole.
    const OwnDiceKind d6 = std::get<OwnDiceKind>(readOwnDiceKind("d6", c));
    // Without a separator the 5000 digits are one entry, hence one fault. The number is far beyond
    // what an int holds, so it has to be refused and must not wrap round to a face.
    const OwnRolls rolls = readOwnRolls(std::string(5000, '7'), d6);
    EXPECT_EQ(rolls.errorCount, 1u);
    // The numbers 7 to 18 are twelve faults. errorCount counts them all while errors stops at its
    // limit, and the valid 1 after them is still read, as face 0.
    const OwnRolls many = readOwnRolls("7 8 9 10 11 12 13 14 15 16 17 18 1", d6);
    EXPECT_EQ(many.errorCount, 12u);
    EXPECT_EQ(many.errors.size(), kMaxOwnRollErrorsTold);
    EXPECT_EQ(many.faces, std::vector<int>{0});
}

struct Answer {
    // 0 when the dice were judged, 1 when the input could not be read, 2 when the notation or the
    // input was refused.
    int exitCode;
    std::string out;
    std::string err;
};

// An empty optional stands for an input that could not be read, which differs from an empty text.
// The name only says in messages where the results came from.
Answer check(std::string_view kind, std::optional<std::string_view> input, const Translations& t = {},
             std::string_view name = kStandardInputName) {
    std::ostringstream out, err;
    // The input's name comes before the input here, the other way round from check's own
    // parameters.
    const int exitCode = answerCheckDice(kind, name, input, catalogue(), t, out, err);
    return {exitCode, out.str(), err.str()};
}

TEST(CheckDice, CountsFiguresVerdictAndWhatTheRollsCouldFind) {
    std::string rolls;
    for (int i = 0; i < 10; ++i) rolls += "1 2 3 4 5 6\n";
    rolls += "6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6\n";
    const Answer a = check("d6", rolls);
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.err, "");
    EXPECT_EQ(a.out,
              "d6: 80 dice rolled\n"
              "  1  10\n  2  10\n  3  10\n  4  10\n  5  10\n  6  30\n"
              "Expected per face: 13.3\n"
              "Chi-square: 25.00 with 5 degrees of freedom\n"
              "p = 0.0001\n"
              "Unusual: fair dice give counts this uneven about once in 7177 tries.\n"
              "What 80 rolls can find: a die whose one face comes up 1.5 times as often as it should is called "
              "unusual (p below 0.01) 13 times in 100, one whose face comes up twice as often 67 times in 100. About "
              "388 rolls find the 1.5-times face 8 times in 10.\n"
              "Fair dice are called unusual once in 100 checks; checking again after every roll makes that many "
              "times more often, so decide how many rolls to make and judge them once.\n");
}

// The input mixes a translated word with one of the program's, and ЮВ, which has no translation
// here, is printed as it is. Counts line up by characters, not bytes: Nord is followed by four
// spaces and Юг by six, though both take four bytes.
TEST(CheckDice, InThePlayersLanguageWordsToTheLeft) {
    Translations german;
    // Texts are looked up by the program's own wording, placeholders included, so a key here must
    // match it exactly.
    german.texts = {{"Compass", "Kompass"},
                    {"Север", "Nord"},
                    {"{kind}: {count} dice rolled", "{kind}: {count} Würfel geworfen"},
                    {std::string(kVerdictTooFew), "Noch zu wenige Würfe für ein Urteil: {count} weitere Würfe dieser Art nötig."}};
    const Answer a = check("Compass", "Nord Nord ЮВ\n", german);
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_TRUE(a.out.starts_with("Kompass: 3 Würfel geworfen\n"
                                  "  Nord    2\n"
                                  "  Юг      0\n")) << a.out;
    EXPECT_NE(a.out.find("\n  ЮВ      1\n"), std::string::npos) << a.out;
    // Three rolls and the 37 still wanted make 40, which is five for each of the compass's eight
    // faces.
    EXPECT_NE(a.out.find("\nNoch zu wenige Würfe für ein Urteil: 37 weitere Würfe dieser Art nötig.\n"), std::string::npos)
        << a.out;
}

// A kind from a file with a face written twice is judged, and what its rolls can find worked out,
// at its own odds.
TEST(CheckDice, AKindWithAFaceWrittenTwiceAtItsOwnOdds) {
    // check() always uses the plain catalogue, so this test adds its kind to a copy and calls
    // answerCheckDice itself.
    DiceCatalogue c = catalogue();
    c.customKinds = acceptKinds({{"data/dice/Hit.txt", "name=Hit\nHead\nArms\nArms\nTorso\n"}}, notationNameTaken).kinds;
    std::string rolls;
    // This gives Head 25, Arms 50 and Torso 25, exactly what odds of 1/4, 2/4 and 1/4 expect.
    // Taken as three equal faces, the same counts would have a chi-square of 12.5 with 2 degrees
    // of freedom, p about 0.002, and would be called unusual.
    for (int i = 0; i < 25; ++i) rolls += "Head Arms Arms Torso\n";
    std::ostringstream out, err;
    EXPECT_EQ(answerCheckDice("Hit", kStandardInputName, rolls, c, {}, out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(out.str().ends_with(
        "Consistent with fair dice.\n"
        "What 100 rolls can find: a die whose one face comes up 1.5 times as often as it should is called unusual "
        "(p below 0.01) 50 times in 100, one whose face comes up twice as often 99 times in 100. About 178 rolls find "
        "the 1.5-times face 8 times in 10.\n"))
        << out.str();
}

// A refusal leaves the output stream empty and puts its message on the error stream alone. The
// input past the limit is one byte too long and holds nothing but spaces, so its size is the only
// reason to refuse it.
TEST(CheckDice, WhatCannotBeJudgedIsToldAndNothingElse) {
    struct Case {
        const char* name;
        const char* kind;
        std::optional<std::string> input;
        std::string_view inputName;
        int exitCode;
        const char* err;
    } cases[] = {
        {"a face the die has not", "d20", "3\n  21\n", "rolls.txt", 2,
         "plomvex: 'rolls.txt', line 2, column 3: '21' is no face of d20, which shows 1 to 20\n"},
        {"on the standard input", "Coin", "Орёл Ребро", kStandardInputName, 2,
         "plomvex: the standard input, line 1, column 6: 'Ребро' is no face of Coin, which shows Орёл, Решка\n"},
        {"no die", "2d6", "1", kStandardInputName, 2,
         "plomvex: --check-dice: column 1: one die of one kind is counted, such as d20, d6, dF or Compass\n  2d6\n  ^\n"},
        {"an input that cannot be read", "d6", std::nullopt, "missing.txt", 1,
         "plomvex: cannot read the dice's results from 'missing.txt'\n"},
        {"an input past the limit", "d6", std::string(kMaxOwnRollsBytes + 1, ' '), kStandardInputName, 2,
         "plomvex: the dice's results in the standard input take more than 64 MiB\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Answer a = check(k.kind, k.input ? std::optional<std::string_view>(*k.input) : std::nullopt, {}, k.inputName);
        EXPECT_EQ(a.exitCode, k.exitCode);
        EXPECT_EQ(a.out, "");
        EXPECT_EQ(a.err, k.err);
    }
    // Past ten faults the rest are counted.
    const Answer many = check("d4", "5 6 7 8 9 10 11 12 13 14 15 16");
    EXPECT_EQ(many.exitCode, 2);
    EXPECT_TRUE(many.err.ends_with("plomvex: the standard input: 2 more results that d4 cannot show\n")) << many.err;
}

// The player's own dice in the history: one line each, marked, read back apart from the
// program's rolls, so that the window's check of the program's own rolls stays as it was.
TEST(OwnDiceHistory, MarkedLinesReadBackApartFromTheProgramsRolls) {
    const DiceCatalogue c = catalogue();
    const LocalTime time{2027, 1, 2, 14, 3, 7};
    // Faces are numbered through all kinds in a row. The D20's start at 28, so index 16, its 17,
    // is face 44, and the compass begins at 28 + 20 = 48.
    EXPECT_EQ(historyLine(ownDiceRoll(time, 4, 28 + 16), c), "2027-01-02 14:03:07  Dice D20: 17 (own dice)");
    EXPECT_EQ(historyLine(ownDiceRoll(time, 5, 48), c), "2027-01-02 14:03:07  Compass: Север (own dice)");
    // The translator is asked for the mark as well as for the face. The mark carries its own
    // leading space, so a translation must bring one too.
    EXPECT_EQ(historyLine(ownDiceRoll(time, 5, 48), c,
                          [](std::string_view t) { return t == kOwnDiceMark ? std::string_view(" (eigene Würfel)") : playersWords(t); }),
              "2027-01-02 14:03:07  Compass: Nord (eigene Würfel)");

    // The first four lines are read and the last five dropped. The final one differs from the
    // first only by a space after the mark, which has to end the line. In the second line the
    // total of 40 includes the held 3, though that die is not counted as rolled.
    const std::string file =
        "2027-01-02 14:03:07  Dice D20: 17 (own dice)\n"
        "2027-01-02 14:03:08  Dice D20: 17, 3 (held), 20 = 40\n"
        "2027-01-02 14:03:09  Dice D20: 20 (own dice)\n"
        "2027-01-02 14:03:10  Compass: Север (own dice)\n"
        // Not ours: two dice, a total, a hold, or a face the kind has not.
        "2027-01-02 14:03:11  Dice D20: 17, 3 (own dice)\n"
        "2027-01-02 14:03:12  Dice D20: 17 = 17 (own dice)\n"
        "2027-01-02 14:03:13  Dice D20: 17 (held) (own dice)\n"
        "2027-01-02 14:03:14  Dice D20: 21 (own dice)\n"
        "2027-01-02 14:03:15  Dice D20: 17 (own dice) \n";
    const HistoryContents read = readHistory(file, c);
    ASSERT_EQ(read.lines.size(), 4u);
    EXPECT_EQ(read.lines[0], "2027-01-02 14:03:07  Dice D20: 17 (own dice)");
    const auto roll = parseHistoryLine(read.lines[0], c);
    ASSERT_TRUE(roll);
    EXPECT_TRUE(roll->ownDice);
    EXPECT_EQ(roll->count, 1);
    // Writing the parsed roll gives the same line again, so the mark survives a read and a write.
    EXPECT_EQ(historyLine(*roll, c), read.lines[0]);
    EXPECT_FALSE(parseHistoryLine(read.lines[1], c)->ownDice);

    // Face 44 is the D20's 17, 47 its 20, 30 its 3 (held, so not counted), 48 the compass's north.
    const FaceCounts program = countsOf(read, FairnessSource::ProgramRolls);
    // The own dice add one 17, one 20 and one north. Both is the sum of the two sources, so faces
    // 44 and 47 reach 2 there while 48 stays at 1.
    const FaceCounts own = countsOf(read, FairnessSource::OwnDice);
    const FaceCounts both = countsOf(read, FairnessSource::Both);
    EXPECT_EQ(program[44], 1);
    EXPECT_EQ(program[47], 1);
    EXPECT_EQ(program[30], 0);
    EXPECT_EQ(own[44], 1);
    EXPECT_EQ(own[47], 1);
    EXPECT_EQ(own[48], 1);
    EXPECT_EQ(both[44], 2);
    EXPECT_EQ(both[47], 2);
    EXPECT_EQ(both[48], 1);
    // read.counts holds the program's rolls alone: the 17 and the 20 from the second line. With
    // the own dice mixed in, this would be 4.
    EXPECT_EQ(judgeFairness(kindCounts(read.counts, 4, c)).rolls, 2);
}

}  // namespace
}  // namespace plomvex
