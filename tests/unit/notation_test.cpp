/*
 * Checks dice expressions from their text, through parsing and rolling, to the printed text, JSON,
 * totals and error messages. The fixture fills one catalogue of dice, and its helpers chain the
 * steps: parsing gives a value or an error, and rolling takes that value with the catalogue, a
 * random engine and a budget of dice. Expected faces rest on seeded engines whose draws are taken
 * in order, so a roll added before another on the same engine changes what the later one shows.
 * The last tests drive the whole answer to a command line or an input stream, with a stream buffer
 * that notes how much had been answered at each read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>

#include "app/roll_command.h"
#include "dice/notation.h"

namespace plomvex {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own freshly filled
// catalogue and no draws or results carry over from one test to another.
struct NotationTest : ::testing::Test {
    NotationTest() { buildDiceCatalogue(catalogue); }

    // For expressions that must parse. An error is reported as a failure with its caret text, but
    // the test goes on with an empty ParsedNotation, so look for that first message when later
    // checks in the same test fail too.
    ParsedNotation parsed(std::string_view text) {
        auto result = parseNotation(text, catalogue);
        if (const auto* error = std::get_if<NotationError>(&result))
            ADD_FAILURE() << text << ": " << notationErrorText(text, *error);
        return std::get_if<ParsedNotation>(&result) ? std::get<ParsedNotation>(result) : ParsedNotation{};
    }

    // Each call gets a whole run's budget of dice, so several rolls in one test never use up each
    // other's. The engine comes by reference and moves on: a second call with it continues the
    // draws where the first stopped.
    RolledNotation rolled(std::string_view text, RandomEngine& random) {
        int runDiceLeft = kMaxRunDice;
        auto result = rollNotation(parsed(text), catalogue, random, runDiceLeft);
        if (const auto* error = std::get_if<NotationError>(&result))
            ADD_FAILURE() << text << ": " << notationErrorText(text, *error);
        return std::get_if<RolledNotation>(&result) ? std::get<RolledNotation>(result) : RolledNotation{};
    }

    // Seeds a new engine for each expression, so rows of a table don't depend on their order:
    // every one starts from the first draw of its seed.
    std::string text(std::string_view expression, std::uint64_t seed) {
        RandomEngine random(seed);
        return notationText(rolled(expression, random), catalogue);
    }

    // Parsing and rolling as the terminal does: the error, or none.
    std::optional<NotationError> error(std::string_view expression) {
        // Errors from parsing and from rolling come back alike, so a table of errors need not say
        // which step finds them. A text that fails to parse is never rolled.
        auto result = parseNotation(expression, catalogue);
        if (const auto* error = std::get_if<NotationError>(&result)) return *error;
        // The seed is constant so that an expression gives the same outcome in every run of the
        // tests.
        RandomEngine random(1);
        int runDiceLeft = kMaxRunDice;
        auto roll = rollNotation(std::get<ParsedNotation>(result), catalogue, random, runDiceLeft);
        if (const auto* error = std::get_if<NotationError>(&roll)) return *error;
        return std::nullopt;
    }

    DiceCatalogue catalogue;
};

// Each row pairs what a player may type with the one form it is echoed in. Case, blanks and short
// forms vanish, missing counts become 1, and labels and comments are left out, since they are kept
// in fields of their own. Modifiers are put in a set order: 4d10kh3!r1>=8 comes back as reroll,
// explosion, keep, then count.
TEST_F(NotationTest, CanonicalForms) {
    struct Case {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"4d6dl1", "4d6dl1"},
        {"4d6d1", "4d6dl1"},  // the short drop, echoed so that the reading shows
        {"4D6DL1", "4d6dl1"},
        {" 4 d 6  dl 1 ", "4d6dl1"},
        {"4d6 d1", "4d6dl1"},
        {"d20", "1d20"},
        {"d%", "1d100"},
        {"4df", "4dF"},
        {"2d20k", "2d20kh1"},
        {"2d20kl", "2d20kl1"},
        {"4d6dh", "4d6dh1"},
        {"adv", "2d20kh1"},
        {"DIS+5", "2d20kl1+5"},
        {"3d6!", "3d6!"},
        {"3d6!>=5", "3d6!>=5"},
        {"2d6r1", "2d6r1"},
        {"2d6r<3", "2d6r<3"},
        {"2d6ro<3", "2d6ro<3"},
        {"2d6r=2", "2d6r2"},
        {"4d10kh3!r1>=8", "4d10r1!kh3>=8"},  // in the order they act
        {"5d10>7", "5d10>7"},
        {"5d10 <= 2", "5d10<=2"},
        {"5d10=10", "5d10=10"},
        {"1d20 + 5 [ attack ]", "1d20+5"},
        {"6x4d6dl1", "6x4d6dl1"},
        {"6 X 4d6dl1", "6x4d6dl1"},
        {"-(1d4+2)*3/-2", "-(1d4+2)*3/-2"},
        {"3dcompass", "3dCompass"},
        {"2dZODIAC", "2dZodiac"},
        {"dCoin", "1dCoin"},
        {"5dElements", "5dElements"},
        {"2dPatchD5", "2dPatchD5"},
        {"2dpatch", "2dPatchD5"},
        {"4dSuitD4", "4dSuitD4"},
        {"4dsuit", "4dSuitD4"},
        {"3dClassic", "3dClassic"},
        {"3dClassickh2+1", "3dClassickh2+1"},
        {"1dDiceD8+1dDiced12+dDiceD20", "1dDiceD8+1dDiceD12+1dDiceD20"},
        {"3d6!!", "3d6!!"},
        {"3d6!!>=5", "3d6!!>=5"},
        {"3d6!P", "3d6!p"},
        {"3d6 !p >= 5", "3d6!p>=5"},
        {"4d10kh3!!r1", "4d10r1!!kh3"},
        {"advr1", "2d20r1kh1"},
        {"ADVRO1", "2d20ro1kh1"},
        {"disr<3", "2d20r<3kl1"},
        {"1d20+5 # to hit", "1d20+5"},
        {"1d20 [to hit]#with the sword", "1d20"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the text
    // streamed last tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(parsed(c.text).canonical, c.canonical) << c.text;
    // The blanks just inside the brackets are not part of the label.
    EXPECT_EQ(parsed("1d20 + 5 [ attack ]").label, "attack");
    EXPECT_EQ(parsed("6x4d6dl1").repeat, 6);
    // A comment runs to the end, brackets and all, and is kept without its blanks.
    EXPECT_EQ(parsed("1d20+5 #  to hit [sword] ").comment, "to hit [sword]");
    // A label and a comment can stand together, the label first; each ends up in its own field.
    EXPECT_EQ(parsed("1d20 [atk]# roll high").label, "atk");
    EXPECT_EQ(parsed("1d20 [atk]# roll high").comment, "roll high");
    // Inside the brackets '#' is an ordinary character, so it starts no comment and the comment
    // stays empty.
    EXPECT_EQ(parsed("1d20 [a#b]").label, "a#b");
    EXPECT_EQ(parsed("1d20 [a#b]").comment, "");
    // Each explosion is its own kind, written for those who read the tree.
    EXPECT_EQ(parsed("3d6!").pools[0].modifiers.explosion, PoolModifiers::Explosion::Add);
    EXPECT_EQ(parsed("3d6!!").pools[0].modifiers.explosion, PoolModifiers::Explosion::Compound);
    EXPECT_EQ(parsed("3d6!p>=4").pools[0].modifiers.explosion, PoolModifiers::Explosion::Penetrate);
    // The plain flag is set for a penetrating explosion as well, beside the kind, and
    // explodeAtLeast holds the lowest face that explodes.
    EXPECT_TRUE(parsed("3d6!p>=4").pools[0].modifiers.explode);
    EXPECT_EQ(parsed("3d6!p>=4").pools[0].modifiers.explodeAtLeast, 4);
}

// Under a fixed seed, as the terminal prints them. Every line was checked by hand against its
// rules: the dropped die is a lowest one, the extra die follows the one that exploded, the total
// counts only what stays.
TEST_F(NotationTest, RollsUnderAFixedSeed) {
    // In the printed rolls ~n~ is a die that does not count, dropped or rerolled; n! is one that
    // exploded, n!! a compounded one and n* a success. The rows for d6 share one stream, 6 1 4 3 3
    // 4 1 4 1 3 6 2 and so on, which makes them easy to check: 6x4d6dl1 takes it four at a time,
    // while 10d6r<3 goes on until ten dice stand, 6+4+3+3+4+4+3+6+4+5 = 42.
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"4d6dl1", "4d6dl1: [6, ~1~, 4, 3] = 13\n"},
        {"4d6d1", "4d6dl1: [6, ~1~, 4, 3] = 13\n"},
        {"2d20kh1+5", "2d20kh1+5: [2, ~1~] + 5 = 7\n"},
        {"adv", "2d20kh1: [2, ~1~] = 2\n"},
        {"dis-1", "2d20kl1-1: [~2~, 1] - 1 = 0\n"},
        {"3d6!", "3d6!: [6!, 1, 4, 3] = 14\n"},
        {"3d6!>=5", "3d6!>=5: [6!, 1, 4, 3] = 14\n"},
        {"10d6r<3", "10d6r<3: [6, ~1~, 4, 3, 3, 4, ~1~, 4, ~1~, 3, 6, ~2~, ~2~, 4, 5] = 42\n"},
        {"6d6ro1", "6d6ro1: [6, ~1~, 4, 3, 3, 4, ~1~, 4] = 24\n"},
        {"5d10>=7", "5d10>=7: [2, 1, 2, 7*, 5] = 1\n"},
        {"8d10<3", "8d10<3: [2*, 1*, 2*, 7, 5, 2*, 5, 8] = 4\n"},
        {"4dF", "4dF: [+1, -1, -1, +1] = 0\n"},
        {"4dF!", "4dF!: [+1!, -1, -1, +1!, +1!, -1, -1] = -1\n"},
        {"d%", "1d100: [2] = 2\n"},
        {"(1d6+2)*2/3", "(1d6+2)*2/3: ([6] + 2) * 2 / 3 = 5\n"},
        {"-1d4-(2d4)", "-1d4-(2d4): -[2] - ([1, 2]) = -5\n"},
        {"3x4d6dl1", "3x4d6dl1:\n  [6, ~1~, 4, 3] = 13\n  [3, 4, ~1~, 4] = 11\n  [~1~, 3, 6, 2] = 11\n"},
        {"2d6+1d8 [damage]", "2d6+1d8 [damage]: [6, 1] + [2] = 9\n"},
        {"3dCompass", "3dCompass: [ЮЗ, Север, Юг]\n"},
        {"2dZodiac", "2dZodiac: [Дева, Овен]\n"},
        {"dCoin", "1dCoin: [Решка]\n"},
        {"5dElements", "5dElements: [Огонь, Вода, Огонь, Земля, Земля]\n"},
        {"2dPatchD5", "2dPatchD5: [Коридор, Зал]\n"},
        {"4dSuitD4", "4dSuitD4: [Пики, Трефы, Пики, Черви]\n"},
        {"3dClassic+1", "3dClassic+1: [6, 1, 4] + 1 = 12\n"},
        {"2x2dCoin [toss]", "2x2dCoin [toss]:\n  [Решка, Орёл]\n  [Решка, Орёл]\n"},
        {"1dDiceD12*2", "1dDiceD12*2: [6] * 2 = 12\n"},
        {"7", "7: 7 = 7\n"},
        {"6x4d6dl1", "6x4d6dl1:\n  [6, ~1~, 4, 3] = 13\n  [3, 4, ~1~, 4] = 11\n  [~1~, 3, 6, 2] = 11\n  [~2~, 4, 5, 4] = 13\n  [4, ~1~, 4, 5] = 13\n  [4, 5, ~2~, 2] = 11\n"},
        // The six compounds with the 1 after it into one die of 7; with >=3 the second die
        // takes 3, 3, 4 and stops at the 1.
        {"3d6!!", "3d6!!: [7!!, 4, 3] = 14\n"},
        {"2d6!!>=3", "2d6!!>=3: [7!!, 15!!] = 22\n"},
        // The extra die after a penetrating six counts one less; a +1 that came up on an extra
        // Fudge die counts 0 and explodes again.
        {"3d6!p", "3d6!p: [6!, 0, 4, 3] = 13\n"},
        {"4dF!p", "4dF!p: [+1!, -2, -1, +1!, 0!, -2, -1] = -4\n"},
        // Among equal faces the first rolled goes first: kept first by k, dropped first by d.
        {"4dFkh3", "4dFkh3: [+1, -1, ~-1~, +1] = 1\n"},
        {"4dFkl1", "4dFkl1: [~+1~, -1, ~-1~, ~+1~] = -1\n"},
        {"4dFdl1", "4dFdl1: [+1, ~-1~, -1, +1] = 1\n"},
        {"advr1", "2d20r1kh1: [2, ~1~, ~2~] = 2\n"},
        {"1d20+5 # to hit", "1d20+5 # to hit: [2] + 5 = 7\n"},
        {"1d20 [atk] # roll high", "1d20 [atk] # roll high: [2] = 2\n"},
    };
    // The seed is part of the expected text: another one, or a change in how many draws a die
    // takes, alters nearly the whole table.
    for (const auto& c : cases) EXPECT_EQ(text(c.text, 2026), c.printed) << c.text;
}

// Columns may point one past the end, where something is missing: "1d6 +" has five characters and
// its error stands at 6. A control character is pointed at itself, while text that is not UTF-8 is
// reported at the '[' or '#' that opens it. In the product of four millions the first two
// multiplications reach 10^18, which fits in 64 bits; the third, at column 24, would not.
TEST_F(NotationTest, ErrorsNameWhatIsWrongAndWhere) {
    struct Case {
        const char* text;
        std::size_t column;  // 1 for the first character
        const char* message;
    } cases[] = {
        {"4d6x", 4, "unexpected 'x'"},
        {"", 1, "no dice to roll"},
        {"1d6 +", 6, "a number, dice or '(' should come here"},
        {"1d6 1d6", 5, "unexpected '1'"},
        {"0d6", 1, "a pool holds 1 to 1000 dice"},
        {"1001d6", 1, "a pool holds 1 to 1000 dice"},
        {"d1", 2, "a die has 2 to 1000 sides"},
        {"d1001", 2, "a die has 2 to 1000 sides"},
        {"d", 2, "the sides should follow 'd': a number, %, F or a kind such as Compass"},
        {"3dDice", 3, "'Dice' could be DiceD8, DiceD12 or DiceD20"},
        {"3dCo", 3, "no kind of die is called 'Co'; the kinds are Classic, Coin, DiceD8, DiceD12, DiceD20, "
                    "Compass, Zodiac, SuitD4, PatchD5, Elements"},
        {"2dZodiac+1", 1, "Zodiac dice show words, not numbers: they take no part in arithmetic"},
        {"1+(dCoin)", 3, "Coin dice show words, not numbers: they take no part in arithmetic"},
        {"-3dCompass", 2, "Compass dice show words, not numbers: they take no part in arithmetic"},
        {"dCoin kh1", 7, "Coin dice show words: they cannot be kept, dropped, exploded, rerolled or counted"},
        {"4dSuit>=2", 7, "Suit D4 dice show words: they cannot be kept, dropped, exploded, rerolled or counted"},
        {"4d6kh5", 4, "keeps 5 of 4 dice"},
        {"4d6kh0", 4, "keep at least one die"},
        {"4d6dl4", 4, "drops all 4 dice"},
        {"1d6dl1", 4, "drops the only die"},
        {"4d6d", 4, "'d' after dice drops some of them: write dl1 or dh1"},
        {"4d6kh1kl1", 7, "a pool takes one keep or drop"},
        {"3d6! !", 6, "a pool takes one explosion"},
        {"3d6!!!p", 6, "a pool takes one explosion"},
        {"3d6!!>=1", 4, "explodes on every face"},
        {"3d6!p<5", 4, "dice explode on the highest face or with !>=N"},
        {"1d6 # a\tb", 8, "a comment cannot hold control characters"},
        {"1d6 #\xff", 5, "the comment is not UTF-8 text"},
        {"3d6!>=1", 4, "explodes on every face"},
        {"3d6!<5", 4, "dice explode on the highest face or with !>=N"},
        {"3d6r<7", 4, "rerolls every face, so it would never end"},
        {"3dF r<=1", 5, "rerolls every face, so it would never end"},
        {"3d6r", 5, "a number should follow 'r'"},
        {"3d6>=", 6, "a number should follow '>='"},
        {"1+2>=3", 4, "unexpected '>'"},
        {"1/0", 2, "division by zero"},
        {"1000000*1000000*1000000*1000000", 24, "the result is too large"},
        {"1000001", 1, "numbers go up to 1,000,000"},
        {"(1+2", 1, "this '(' is never closed"},
        {"1+2)", 4, "')' without its '('"},
        {"0x1d6", 1, "a repeat goes from 1 to 1000 times"},
        {"1001x1d6", 1, "a repeat goes from 1 to 1000 times"},
        {"1d20 [attack", 6, "the label has no closing ']'"},
        {"1d20 [ ]", 6, "the label is empty"},
        {"1d20 [a] + 1", 10, "only the label may follow the dice"},
        {"1d20 [a\tb]", 8, "a label cannot hold control characters"},
        {"1d20 [\xff]", 6, "the label is not UTF-8 text"},
        {"3dКомпас", 3, "the sides should follow 'd': a number, %, F or a kind such as Compass"},
        {"Кубик", 1, "unexpected 'К'"},
        {"к+1d6", 1, "unexpected 'к'"},
        {"1d6+\x01", 5, "unexpected control character"},
    };
    for (const auto& c : cases) {
        const auto found = error(c.text);
        // ASSERT, because the error is dereferenced just below: an expression that unexpectedly
        // rolls ends the test here instead of reading an empty optional.
        ASSERT_TRUE(found) << c.text;
        EXPECT_EQ(found->message, c.message) << c.text;
        // The column counts characters: the caret stands under the one named.
        const std::string shown = notationErrorText(c.text, *found);
        EXPECT_TRUE(shown.starts_with("column " + std::to_string(c.column) + ": " + c.message + "\n")) << shown;
    }
}

TEST_F(NotationTest, ErrorTextPutsTheCaretUnderTheColumn) {
    // The offset counts from 0 and the column from 1, so offset 3 is column 4. Both lines below
    // the message are indented by two, which puts the caret after 2 + 3 blanks.
    EXPECT_EQ(notationErrorText("4d6x", {3, "unexpected 'x'"}), "column 4: unexpected 'x'\n  4d6x\n     ^\n");
    // Characters, not bytes: two Cyrillic letters before the column take two places.
    EXPECT_EQ(notationErrorText("1d6 [Кб] x", {11, "only the label may follow the dice"}),
              "column 10: only the label may follow the dice\n  1d6 [Кб] x\n           ^\n");
    // A long expression is shown around the column, still with the caret under it.
    std::string longText(5000, '1');
    // The x sits at offset 5000 with 5000 characters on either side, so the excerpt has to be cut
    // at both ends.
    longText += "x";
    longText += std::string(5000, '2');
    const std::string shown = notationErrorText(longText, {5000, "unexpected 'x'"});
    std::istringstream lines(shown);
    std::string message, excerpt, caret;
    std::getline(lines, message);
    std::getline(lines, excerpt);
    std::getline(lines, caret);
    EXPECT_EQ(message, "column 5001: unexpected 'x'");
    // The limit covers the whole line: the indent and the dots at both ends are counted in it.
    EXPECT_LE(excerpt.size(), 100u);
    // The caret line ends at its '^', so its length less one is the caret's index, and the excerpt
    // must show the x at that same index. Comparing bytes works here because the text is plain
    // ASCII.
    EXPECT_EQ(excerpt[caret.size() - 1], 'x');
    // Two blanks of indent, then the dots that mark the cut on the left.
    EXPECT_EQ(excerpt.substr(0, 5), "  ...");
    EXPECT_TRUE(excerpt.ends_with("..."));
}

// Each limit is tried at its edge and one step past it. Dice are counted over all repeats:
// 10x1000d6 is exactly 10,000, and adding 1d6 makes 10 x 1001 = 10,010. Parentheses and minus
// signs share one depth, so 16 signs around 17 parentheses are 33 levels and are refused, though
// neither alone would be.
TEST_F(NotationTest, Limits) {
    struct Case {
        std::string text;
        const char* message;  // empty when it rolls
    } cases[] = {
        {"10x1000d6", ""},
        {"10x1000d6+1", ""},
        {"10x1000d6+1d6", "more than 10,000 dice"},
        {"10x(500d6+500d6)", ""},
        {"1000000", ""},
        {"1000001", "numbers go up to 1,000,000"},
        {std::string(32, '(') + "1" + std::string(32, ')'), ""},
        {std::string(33, '(') + "1" + std::string(33, ')'), "nested more than 32 deep"},
        {std::string(32, '-') + "1", ""},
        {std::string(33, '-') + "1", "nested more than 32 deep"},
        {std::string(16, '-') + std::string(17, '(') + "1" + std::string(17, ')'), "nested more than 32 deep"},
    };
    for (const auto& c : cases) {
        const auto found = error(c.text);
        // No error is turned into an empty message, so rows that should roll and rows that should
        // fail go through the same comparison.
        EXPECT_EQ(found ? found->message : "", c.message) << c.text;
    }
    // Long sums and products do not nest: 64 KiB of them parse and roll.
    std::string sum = "1d6";
    while (sum.size() + 4 <= kMaxNotationBytes) sum += "+1d6";
    // At four bytes a term, 64 KiB hold over 16,000 dice. Getting the error about dice, not one
    // about nesting or length, shows that the whole sum was parsed.
    EXPECT_EQ(error(sum)->message, "more than 10,000 dice");
    std::string ones = "1";
    while (ones.size() + 2 <= kMaxNotationBytes) ones += "*1";
    // A product of ones has no dice and cannot overflow, so only its length could stop it.
    EXPECT_FALSE(error(ones));
    // The loop stops at 65,535 bytes, the longest odd length that fits; two more bytes make
    // 65,537, just over the limit.
    EXPECT_EQ(error(ones + "*1")->message, "longer than 64 KiB");
}

TEST_F(NotationTest, ExplosionsAndRerollsStopAtTheirCaps) {
    // On 2 and above a d1000 explodes nine times in ten, so a chain of a hundred is likely; the
    // seed makes it so.
    RandomEngine random(3);
    // Only a 1 ends the chain, so each draw goes on with a chance of 999 in 1000 and a hundred in
    // a row come about nine times in ten. A change to the engine or to the order of draws may call
    // for another seed. The result is kept in a named variable because the dice are read through a
    // reference into it.
    const RolledNotation exploded = rolled("1d1000!>=2", random);
    const std::vector<RolledDie>& dice = exploded.rolls.front().pools.front().dice;
    // The written die and its extra dice stand in one list. The size must be right before the
    // flags are read by position.
    ASSERT_EQ(dice.size(), 1u + kMaxExtraDicePerDie);
    // Two flags with like names: explosion marks a die that was added by another, explodes one
    // that caused the next. The written die is never an explosion.
    EXPECT_FALSE(dice.front().explosion);
    for (std::size_t i = 0; i + 1 < dice.size(); ++i) EXPECT_TRUE(dice[i].explodes) << i;
    // The die at the cap has nothing after it, so it must not be marked as exploding.
    EXPECT_FALSE(dice.back().explodes);
    EXPECT_TRUE(dice.back().explosion);
    std::int64_t faces = 0;
    // The sum of the plain faces serves as the yardstick for the two other kinds of explosion
    // below.
    for (const RolledDie& d : dice) faces += d.value;
    // The same draws compounded make one die of all the faces, stopped at the same cap; they
    // penetrate as the same dice, each extra one counting one less.
    RandomEngine again(3);
    // The first roll is copied out with auto, not bound by reference through front(), because the
    // RolledNotation it belongs to is gone at the end of the statement.
    const auto compounded = rolled("1d1000!!>=2", again).rolls.front();
    ASSERT_EQ(compounded.pools.front().dice.size(), 1u);
    EXPECT_TRUE(compounded.pools.front().dice.front().compounded);
    EXPECT_EQ(compounded.result, faces);
    RandomEngine third(3);
    const auto penetrated = rolled("1d1000!p>=2", third).rolls.front();
    ASSERT_EQ(penetrated.pools.front().dice.size(), 1u + kMaxExtraDicePerDie);
    // One is taken off each extra die but not off the written one. The chain is as long as before
    // because a die explodes by the face it drew, before the one is taken off.
    EXPECT_EQ(penetrated.result, faces - kMaxExtraDicePerDie);

    // Only a 1000 would stand by itself, so the chain of rerolls runs to its cap. This goes on
    // with the first engine, after the draws of the first roll.
    const RolledNotation rerolled = rolled("1d1000r<1000", random);
    const std::vector<RolledDie>& tries = rerolled.rolls.front().pools.front().dice;
    ASSERT_EQ(tries.size(), 1u + kMaxRerollsPerDie);
    // All tries but the last are marked as rerolled. The last one stands whatever it shows, as no
    // reroll is left, and it alone makes the result.
    EXPECT_EQ(std::count_if(tries.begin(), tries.end(), [](const RolledDie& d) { return d.rerolled; }),
              kMaxRerollsPerDie);
    EXPECT_EQ(rerolled.rolls.front().result, tries.back().value);
}

// Checked over many seeds: what stays, what is dropped and what the result is follow the rules
// whatever comes up.
TEST_F(NotationTest, ResultsFollowTheRulesForAnyDice) {
    // The dice that stand: a rerolled die stays in the list so that it can be shown, but it no
    // longer takes part.
    auto live = [](const RolledPool& pool) {
        std::vector<RolledDie> out;
        for (const RolledDie& d : pool.dice)
            if (!d.rerolled) out.push_back(d);
        return out;
    };
    // What stands and was not dropped, thus the values that make up a sum.
    auto kept = [&](const RolledPool& pool) {
        std::vector<std::int64_t> out;
        for (const RolledDie& d : live(pool))
            if (!d.dropped) out.push_back(d.value);
        return out;
    };
    // One engine serves all the blocks for a seed, in their order, so a block put in between gives
    // those after it other dice. The checks hold for any faces, so that does no harm.
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        RandomEngine random(seed);
        {
            const NotationRoll roll = rolled("4d6dl1", random).rolls.front();
            const auto& dice = roll.pools.front().dice;
            ASSERT_EQ(dice.size(), 4u);
            // Finds the first dropped die; the ASSERT after it keeps the loop below from
            // dereferencing end(). That three dice are left then shows that no second one was
            // dropped.
            const auto dropped = std::find_if(dice.begin(), dice.end(), [](const RolledDie& d) { return d.dropped; });
            ASSERT_NE(dropped, dice.end());
            for (const RolledDie& d : dice) EXPECT_GE(d.value, dropped->value);
            const auto stay = kept(roll.pools.front());
            EXPECT_EQ(stay.size(), 3u);
            // The start value is written as std::int64_t because accumulate sums in the type it is
            // given; a plain 0 would sum in int.
            EXPECT_EQ(roll.result, std::accumulate(stay.begin(), stay.end(), std::int64_t{0}));
        }
        {
            const NotationRoll roll = rolled("2d20kl1", random).rolls.front();
            const auto& dice = roll.pools.front().dice;
            EXPECT_EQ(roll.result, std::min(dice[0].value, dice[1].value));
            // Unequal flags mean exactly one of the two is dropped, also when both show the same
            // face.
            EXPECT_NE(dice[0].dropped, dice[1].dropped);
        }
        {
            const NotationRoll roll = rolled("6d6!kh3", random).rolls.front();
            const auto& dice = roll.pools.front().dice;
            // An exploding six is followed by its extra die; the six dice written are all there.
            int written = 0;
            for (std::size_t i = 0; i < dice.size(); ++i) {
                // Holds in both directions: every six explodes, on extra dice too, and nothing
                // else does.
                EXPECT_EQ(dice[i].explodes, dice[i].value == 6);
                if (dice[i].explodes) {
                    // The size is tested first, so an exploding die at the end of the list fails
                    // here and is not read past.
                    ASSERT_TRUE(i + 1 < dice.size() && dice[i + 1].explosion);
                }
                // Extra dice are left out of this count, so it must come to the six that were
                // asked for however many exploded.
                written += dice[i].explosion ? 0 : 1;
            }
            EXPECT_EQ(written, 6);
            const auto stay = kept(roll.pools.front());
            // Keeping chooses among written and extra dice together, so three stay even when the
            // pool has grown. The size also has to be checked before min_element is dereferenced.
            ASSERT_EQ(stay.size(), 3u);
            for (const RolledDie& d : dice)
                if (d.dropped) {
                    // Less or equal, not less: a dropped die may show the same face as the lowest
                    // one kept.
                    EXPECT_LE(d.value, *std::min_element(stay.begin(), stay.end()));
                }
        }
        {
            const NotationRoll roll = rolled("5d6r<3", random).rolls.front();
            const auto& pool = roll.pools.front();
            // However many times a die is rerolled, exactly one face stands for it in the end.
            EXPECT_EQ(live(pool).size(), 5u);
            // Without 'o' a replacement is judged like the first throw, so a 2 that follows a 1 is
            // rerolled as well.
            for (const RolledDie& d : pool.dice) EXPECT_EQ(d.rerolled, d.value < 3);
        }
        {
            const NotationRoll roll = rolled("5d6ro1", random).rolls.front();
            const auto& pool = roll.pools.front();
            EXPECT_EQ(live(pool).size(), 5u);
            // A rerolled 1 is followed by the die that stands, whatever it shows.
            for (std::size_t i = 0; i < pool.dice.size(); ++i)
                if (pool.dice[i].rerolled) {
                    EXPECT_FALSE(pool.dice[i + 1].rerolled);
                }
        }
        {
            const NotationRoll roll = rolled("8d10>=7", random).rolls.front();
            // With a comparison the result is the number of dice that meet it, not their sum:
            // faces 9, 7 and 3 would give 2.
            std::int64_t successes = 0;
            for (const RolledDie& d : roll.pools.front().dice) {
                EXPECT_EQ(d.success, d.value >= 7);
                // The flag adds 1 when set and 0 otherwise.
                successes += d.success;
            }
            EXPECT_EQ(roll.result, successes);
        }
        {
            const NotationRoll roll = rolled("4dF", random).rolls.front();
            std::int64_t total = 0;
            for (const RolledDie& d : roll.pools.front().dice) {
                EXPECT_GE(d.value, -1);
                EXPECT_LE(d.value, 1);
                total += d.value;
            }
            EXPECT_EQ(roll.result, total);
        }
        {
            // A compounded die holds its sixes and the face that stopped them; the others never
            // showed a six.
            const NotationRoll roll = rolled("4d6!!", random).rolls.front();
            const auto& dice = roll.pools.front().dice;
            ASSERT_EQ(dice.size(), 4u);
            std::int64_t total = 0;
            for (const RolledDie& d : dice) {
                // A six always draws on, so a value of exactly 6 cannot occur, and anything above
                // it took more than one draw.
                EXPECT_EQ(d.compounded, d.value > 6);
                // The value is some sixes plus a last face from 1 to 5, so it is never a multiple
                // of six: 6, 6 and 3 make 15, which leaves 3.
                EXPECT_NE(d.value % 6, 0);
                total += d.value;
            }
            EXPECT_EQ(roll.result, total);
        }
        {
            // A penetrating die's extra dice count one less: 0 to 5, and a 5 came up as a six.
            const NotationRoll roll = rolled("4d6!p", random).rolls.front();
            int written = 0;
            for (const RolledDie& d : roll.pools.front().dice) {
                // An extra die that drew a six counts 5 and still explodes, while a written die
                // that shows 5 does not; the expected value therefore depends on which of the two
                // it is.
                EXPECT_EQ(d.explodes, d.value == (d.explosion ? 5 : 6));
                EXPECT_GE(d.value, d.explosion ? 0 : 1);
                written += d.explosion ? 0 : 1;
            }
            EXPECT_EQ(written, 4);
        }
        // Ties are certain here: eight dice share three faces and six dice share four, so every
        // roll tests the rule.
        for (const char* text : {"8dFkh4", "8dFkl3", "8dFdh3", "8dFdl4", "6d4k2"}) {
            // Among equal faces the first rolled is chosen first: kept first by k, dropped
            // first by d.
            const RolledNotation roll = rolled(text, random);
            const auto& dice = roll.rolls.front().pools.front().dice;
            // The same check serves both kinds of text: a 'k' means that the number says how many
            // to keep, otherwise how many to drop.
            const bool keep = std::string_view(text).find('k') != std::string_view::npos;
            for (std::size_t i = 0; i < dice.size(); ++i)
                for (std::size_t j = i + 1; j < dice.size(); ++j)
                    if (dice[i].value == dice[j].value) {
                        // Looks at each pair of equal faces, i rolled before j. When keeping, i
                        // may not be dropped while j stays; when dropping, i may not stay while j
                        // is dropped. Pairs that share the same fate are fine in either case.
                        EXPECT_FALSE(keep ? dice[i].dropped && !dice[j].dropped : !dice[i].dropped && dice[j].dropped)
                            << text << " seed " << seed;
                    }
        }
        {
            // Integer division rounds toward zero, below zero as well.
            const NotationRoll roll = rolled("(1d6-1d6*2)/4", random).rolls.front();
            const auto& pools = roll.pools;
            // The product comes before the difference. With 1 and 5 this is (1 - 10) / 4 = -9 / 4
            // = -2, where rounding down would give -3. C++ division rounds the same way, so it can
            // give the expected value.
            EXPECT_EQ(roll.result, (pools[0].dice[0].value - pools[1].dice[0].value * 2) / 4);
        }
    }
}

// The terminal rolls with the window's roll function: the same seed, the same faces.
TEST_F(NotationTest, DrawsWithTheWindowsRollFunction) {
    // Two engines with the same seed are moved on side by side, one by the notation and one by
    // plain calls. They stay in step only while both take the same draws in the same order, so
    // each loop below also relies on those before it.
    RandomEngine ours(42), window(42);
    const RolledNotation compass = rolled("3dCompass", ours);
    // Dice from the catalogue are drawn as face numbers that run through the whole catalogue; the
    // eight of this kind are 48 to 55.
    for (const RolledDie& d : compass.rolls.front().pools.front().dice)
        EXPECT_EQ(d.face, randomInteger(window, 48, 55));
    const RolledNotation d20 = rolled("2dDiceD20", ours);
    for (const RolledDie& d : d20.rolls.front().pools.front().dice) {
        // The faces of this kind run from 28 to 47, and taking off 27 turns them into the values 1
        // to 20.
        const int face = randomInteger(window, 28, 47);
        EXPECT_EQ(d.face, face);
        EXPECT_EQ(d.value, face - 27);
    }
    // A die written with a number of sides has no range in the catalogue; its value is drawn
    // directly from 1 to 12.
    const RolledNotation d12 = rolled("5d12", ours);
    for (const RolledDie& d : d12.rolls.front().pools.front().dice) EXPECT_EQ(d.value, randomInteger(window, 1, 12));
}

// The draws of the next test in their order: eight from 1 to 6, four from -1 to 1, one from 0 to
// 999,999. The first eight are the faces that the d6 rows under seed 2026 are built on, so a
// change here changes those rows too.
constexpr int kRandomIntegersFor2026[] = {6, 1, 4, 3, 3, 4, 1, 4, -1, 1, 1, 0, 266623};

TEST_F(NotationTest, RandomIntegerIsTheSameOnEverySystem) {
    // Written out rather than left to the standard library, so these hold wherever it is built.
    RandomEngine random(2026);
    // All draws come from one engine, so the order and lengths of the loops must match the array
    // above. The final matcher checks the number of elements as well.
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(randomInteger(random, 1, 6));
    for (int i = 0; i < 4; ++i) drawn.push_back(randomInteger(random, -1, 1));
    drawn.push_back(randomInteger(random, 0, 999999));
    EXPECT_THAT(drawn, ::testing::ElementsAreArray(kRandomIntegersFor2026));
}

TEST_F(NotationTest, JsonHoldsTheSameAsTheText) {
    RandomEngine random(9);
    // The quotes in the label have to be escaped in the JSON; parsing it back shows that they
    // survive.
    const RolledNotation roll = rolled("2x4d6!dl1+2 [str \"max\"]", random);
    const auto json = nlohmann::json::parse(notationJson(roll, catalogue));
    EXPECT_EQ(json["expression"], "2x4d6!dl1+2");
    EXPECT_EQ(json["label"], "str \"max\"");
    ASSERT_EQ(json["rolls"].size(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        const auto& entry = json["rolls"][r];
        // The result is optional, being absent for dice that show words. These dice have numbers,
        // so it can be dereferenced.
        EXPECT_EQ(entry["result"], *roll.rolls[r].result);
        EXPECT_EQ(entry["shown"], roll.rolls[r].shown);
        EXPECT_EQ(entry["pools"][0]["pool"], "4d6!dl1");
        // Starts at 2 for the "+2" in the expression, which belongs to no pool and would be
        // missing from a sum over the dice alone.
        std::int64_t total = 2;
        int dropped = 0;
        for (const auto& die : entry["pools"][0]["dice"]) {
            // Flags are written only when they are set, so the mere presence of the key means that
            // the die was dropped. Extra dice from explosions are in the same list and count
            // towards the total.
            if (die.contains("dropped")) ++dropped;
            else total += die["value"].get<std::int64_t>();
        }
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(entry["result"], total);
    }
    const auto words = nlohmann::json::parse(notationJson(rolled("2dElements", random), catalogue));
    // Dice that show words have no sum: the key is still there, but holds null.
    EXPECT_TRUE(words["rolls"][0]["result"].is_null());
    for (const auto& die : words["rolls"][0]["pools"][0]["dice"]) {
        EXPECT_FALSE(die.contains("value"));
        EXPECT_THAT(die["face"].get<std::string>(), ::testing::AnyOf("Вода", "Огонь", "Земля", "Воздух"));
        // Without a translator the label repeats the program's own word, so a reader can use it in
        // either case.
        EXPECT_EQ(die["label"], die["face"]);
    }
    RandomEngine seeded(2026);
    const auto compounded = nlohmann::json::parse(notationJson(rolled("3d6!! # fire", seeded), catalogue));
    EXPECT_EQ(compounded["comment"], "fire");
    // Compares the whole object, so a further key on the die would fail too. The 7 is the 6 and
    // the 1 that seed 2026 draws first.
    EXPECT_EQ(compounded["rolls"][0]["pools"][0]["dice"][0], nlohmann::json::parse(R"({"value":7,"compounded":true})"));
    EXPECT_FALSE(compounded["rolls"][0]["pools"][0]["dice"][1].contains("compounded"));
}

// A translator of a few texts, as a catalogue gives them.
TextTranslator german() {
    return [](std::string_view text) -> std::string_view {
        // Static, so the map is built once; the views it returns point at string literals and stay
        // valid after the call.
        static const std::map<std::string_view, std::string_view> texts = {
            {"Север", "Nord"}, {"Юг", "Süd"}, {"ЮЗ", "SW"}, {"Орёл", "Kopf"}, {"Решка", "Zahl"},
            {"column {column}: {message}", "Spalte {column}: {message}"},
            {"keeps {kept} of {count} dice", "behält {kept} von {count} Würfeln"},
            {"unexpected '{text}'", "unerwartetes '{text}'"},
        };
        const auto found = texts.find(text);
        // An unknown text comes back unchanged. Messages are looked up as templates, with the
        // names in braces still in place, and the values are filled in afterwards; that is why one
        // entry serves every number of dice.
        return found == texts.end() ? text : found->second;
    };
}

// The player's language in the terminal: faces and messages; JSON keeps the program's face and
// adds the player's label; numbers stay as they are.
TEST_F(NotationTest, FacesAndMessagesInThePlayersLanguage) {
    RandomEngine random(2026);
    // The doubled parentheses must show up both in the expression and around the faces, in any
    // language.
    const RolledNotation compass = rolled("((3dCompass)) [way]", random);
    EXPECT_EQ(notationText(compass, catalogue, german()), "((3dCompass)) [way]: (([SW, Nord, Süd]))\n");
    EXPECT_EQ(notationText(compass, catalogue), "((3dCompass)) [way]: (([ЮЗ, Север, Юг]))\n");
    // Totals give only the words, without the expression, label, brackets or parentheses.
    EXPECT_EQ(notationTotals(compass, catalogue, german()), "SW, Nord, Süd\n");
    const auto json = nlohmann::json::parse(notationJson(compass, catalogue, german()));
    // The shown text keeps the program's words even with a translator, so programs that read the
    // JSON see the same thing in each language; only the label of a die is translated.
    EXPECT_EQ(json["rolls"][0]["shown"], "(([ЮЗ, Север, Юг]))");
    EXPECT_EQ(json["rolls"][0]["pools"][0]["dice"][1], nlohmann::json::parse(R"({"face":"Север","label":"Nord"})"));
    RandomEngine again(2026);
    EXPECT_EQ(notationText(rolled("2x2dCoin", again), catalogue, german()), "2x2dCoin:\n  [Zahl, Kopf]\n  [Zahl, Kopf]\n");

    const auto keeps = error("4d6kh5");
    ASSERT_TRUE(keeps);
    EXPECT_EQ(notationErrorMessage(*keeps, german()), "behält 5 von 4 Würfeln");
    EXPECT_EQ(notationErrorText("4d6kh5", *keeps, german()), "Spalte 4: behält 5 von 4 Würfeln\n  4d6kh5\n     ^\n");
    // The program's words without a translator; a text the catalogue lacks stays as it is.
    EXPECT_EQ(notationErrorText("4d6kh5", *keeps), "column 4: keeps 5 of 4 dice\n  4d6kh5\n     ^\n");
    // The frame and the message are looked up separately: the word for the column is translated
    // although this message is not in the map.
    EXPECT_EQ(notationErrorText("d1", *error("d1"), german()), "Spalte 2: a die has 2 to 1000 sides\n  d1\n   ^\n");
    // What the player wrote is filled in whole, braces and all.
    EXPECT_EQ(notationErrorMessage(*error("1d6 {text}"), german()), "unerwartetes '{'");
}

TEST_F(NotationTest, TotalsAreOnlyTheResults) {
    RandomEngine random(2026);
    // The stream gives 6 1, 4 3 and 3 4, so each repeat is 7 + 1 = 8. One line per repeat, with no
    // label.
    EXPECT_EQ(notationTotals(rolled("3x2d6+1 [hit]", random), catalogue), "8\n8\n8\n");
    EXPECT_EQ(notationTotals(rolled("2dCoin", random), catalogue), "Орёл, Решка\n");
}

TEST_F(NotationTest, SplitsAtSemicolonsOutsideLabels) {
    // Blanks around each part go, empty parts are left out, and a semicolon inside brackets
    // belongs to the label.
    EXPECT_THAT(splitNotation(" 1d6 ; 2d6 [a;b];;  ;3d6; "), ::testing::ElementsAre("1d6", "2d6 [a;b]", "3d6"));
    EXPECT_THAT(splitNotation("  "), ::testing::IsEmpty());
}

// Gives exactly that many expressions: the last semicolon is followed by nothing, and empty parts
// do not count.
std::string manyOnes(int expressions) {
    std::string text;
    for (int i = 0; i < expressions; ++i) text += "1;";
    return text;
}

// The terminal's answer: every expression in order, errors on their own stream, the exit code.
TEST_F(NotationTest, AnswersEveryExpressionInOrder) {
    // A faulty expression does not stop the others, but makes the exit code 2. Once five rolls
    // have used up the 50,000 dice, 1d6 is refused while 1 and 2, which need none, are still
    // answered. Too many expressions or too long a text, by contrast, is refused before anything
    // is printed. The length counts blanks too, whereas empty parts between semicolons are not
    // counted as expressions.
    struct Case {
        std::vector<std::string> texts;
        int exitCode;
        std::vector<std::string> outStarts;  // one per line of stdout
        std::vector<std::string> errLines;
    } cases[] = {
        {{"1d6", "2d6;3d6"}, 0, {"1d6: [", "2d6: [", "3d6: ["}, {}},
        {{"1d6;4d6x;2d6"}, 2, {"1d6: [", "2d6: ["}, {"plomvex: column 4: unexpected 'x'", "  4d6x", "     ^"}},
        {{""}, 2, {}, {"plomvex: column 1: no dice to roll", "  ", "  ^"}},
        {{std::string(kMaxNotationBytes, ' ') + "1"}, 2, {}, {"plomvex: the dice to roll take more than 64 KiB"}},
        // Each expression may take its 10,000 dice, but the run no more than 50,000.
        {std::vector<std::string>(5, "10x1000d2"), 0, std::vector<std::string>(5, "10x1000d2:"), {}},
        {{"10x1000d2;10x1000d2;10x1000d2;10x1000d2;10x1000d2;1;1d6;2"}, 2,
         {"10x1000d2:", "10x1000d2:", "10x1000d2:", "10x1000d2:", "10x1000d2:", "1: 1 = 1", "2: 2 = 2"},
         {"plomvex: column 1: more than 50,000 dice in one run", "  1d6", "  ^"}},
        {{std::string(kMaxRunExpressions, ';') + "1;2"}, 0, {"1: 1 = 1", "2: 2 = 2"}, {}},
        {{manyOnes(kMaxRunExpressions)}, 0, std::vector<std::string>(kMaxRunExpressions, "1: 1 = 1"), {}},
        {{manyOnes(kMaxRunExpressions + 1)}, 2, {}, {"plomvex: more than 1000 dice expressions to roll"}},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters, as some of these texts are 64 KiB long and would flood the message
        // of a failure.
        SCOPED_TRACE(c.texts.front().substr(0, 40));
        RandomEngine random(1);
        std::ostringstream out, err;
        EXPECT_EQ(answerRolls(c.texts, false, catalogue, random, out, err), c.exitCode);
        std::vector<std::string> outLines, errLines;
        std::istringstream outStream(out.str()), errStream(err.str());
        // The indented lines are the single rolls of a repeat; skipping them leaves one line for
        // each expression.
        for (std::string line; std::getline(outStream, line);)
            if (!line.starts_with("  ")) outLines.push_back(line);
        for (std::string line; std::getline(errStream, line);) errLines.push_back(line);
        // Must hold before the loop, which uses the same index for both lists.
        ASSERT_EQ(outLines.size(), c.outStarts.size()) << out.str();
        for (std::size_t i = 0; i < outLines.size(); ++i) EXPECT_TRUE(outLines[i].starts_with(c.outStarts[i])) << outLines[i];
        EXPECT_EQ(errLines, c.errLines);
    }
}

// Input that comes a line at a time, as from a person at a terminal: each line is given only
// when the one before has been answered on out or err.
class LineByLine final : public std::streambuf {
public:
    // Keeps references to the two output streams, not copies, so they must outlive this buffer;
    // that is how it sees what has been written by the time of each read.
    LineByLine(std::vector<std::string> lines, const std::ostringstream& out, const std::ostringstream& err)
        : m_lines(std::move(lines)), m_out(out), m_err(err) {}
    // How many lines were answered when each line was asked for.
    std::vector<std::size_t> answeredAtEachRead;

protected:
    // The stream calls this when the current line is used up, so each call stands for one request
    // for more input, the ones that meet the end included. Lines must not be empty, since the
    // first character is what is returned.
    int_type underflow() override {
        // In the output an answer is one line, but an error takes three: message, expression and
        // caret. Hence the division. It holds only for requests that print totals without repeats.
        answeredAtEachRead.push_back(count(m_out.str()) + count(m_err.str()) / 3);
        if (m_next == m_lines.size()) return traits_type::eof();
        m_line = m_lines[m_next++];
        // The read pointers point into m_line, so the line has to be a member and may be replaced
        // only when it has been read to its end.
        setg(m_line.data(), m_line.data(), m_line.data() + m_line.size());
        return traits_type::to_int_type(m_line.front());
    }

private:
    // Counts newlines, so text that does not yet end in one is not taken for an answer.
    static std::size_t count(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }
    std::vector<std::string> m_lines;
    const std::ostringstream& m_out;
    const std::ostringstream& m_err;
    std::string m_line;
    std::size_t m_next = 0;
};

TEST_F(NotationTest, AnswersEachLineOfTheInputAsItIsRead) {
    std::ostringstream out, err;
    // Covers a plain roll, an empty line, a comment line, an error with a Windows line end, two
    // expressions in one line, and a last line without a newline.
    LineByLine lines({"1d6\n", "\n", "# a note\n", "2d\r\n", "7;8 [x]\n", "1d4"}, out, err);
    std::istream in(&lines);
    RandomEngine random(2026);
    RollRequest request;
    // Only totals are printed, which keeps each answer to a single line, as the counting in
    // LineByLine needs.
    request.total = true;
    // "-" stands for the input, read at its place between the two other arguments. The one faulty
    // line makes the exit code 2, yet the "2" after it is still answered.
    EXPECT_EQ(answerRolls({"1", "-", "2"}, request, catalogue, random, in, out, err), 2);
    EXPECT_EQ(out.str(), "1\n6\n7\n8\n1\n2\n");
    // The carriage return is gone from the expression shown, and the error stands at column 3,
    // just past the "2d".
    EXPECT_EQ(err.str(), "plomvex: column 3: the sides should follow 'd': a number, %, F or a kind such as Compass\n  2d\n    ^\n");
    // "1" answered before the first read, then each line's answers before the next is asked
    // for; the last line, without its newline, is answered when the input ends.
    EXPECT_EQ(lines.answeredAtEachRead, (std::vector<std::size_t>{1, 2, 2, 2, 3, 5, 5, 6}));
}

TEST_F(NotationTest, EachLineOfTheInputIsARunOfItsOwn) {
    // Every line may roll the run's dice and expressions, and a line longer than an argument
    // may be is refused alone.
    std::string input;
    // Every line uses up all 50,000 dice of a run, so the second one would already fail if the
    // budget were shared.
    for (int i = 0; i < 6; ++i) input += "10x1000d2;10x1000d2;10x1000d2;10x1000d2;10x1000d2\n";
    // One byte too many, then a line with the full number of expressions, then a single one: the
    // refusal must not touch the lines after it.
    input += std::string(kMaxNotationBytes + 1, '1') + "\n" + manyOnes(kMaxRunExpressions) + "\n2\n";
    std::istringstream in(input);
    std::ostringstream out, err;
    RandomEngine random(1);
    RollRequest request;
    request.total = true;
    EXPECT_EQ(answerRolls({"-"}, request, catalogue, random, in, out, err), 2);
    EXPECT_EQ(err.str(), "plomvex: the dice to roll take more than 64 KiB\n");
    const std::string printed = out.str();
    // Six lines of five expressions with ten repeats each, one total a line, then 1000 ones and
    // the final 2. The line that was refused adds nothing here.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 6 * 5 * 10 + kMaxRunExpressions + 1);
    EXPECT_TRUE(printed.ends_with("1\n1\n2\n"));
}

TEST_F(NotationTest, TheSameSeedRollsTheSameDice) {
    // Sums, words, a drop and a label together, so that the comparison covers the dice as well as
    // the way they are printed.
    const std::vector<std::string> texts{"4d6dl1;3dZodiac;2d20kh1+5 [attack]"};
    std::string first;
    for (int run = 0; run < 2; ++run) {
        RandomEngine random(seededRandomEngine(12345));
        std::ostringstream out, err;
        EXPECT_EQ(answerRolls(texts, false, catalogue, random, out, err), 0);
        // The first run's output is the model for the second; both engines are built anew from the
        // same number.
        if (run == 0) first = out.str();
        else EXPECT_EQ(out.str(), first);
    }
    // Without a seed each run starts elsewhere.
    RandomEngine a = seededRandomEngine(), b = seededRandomEngine();
    EXPECT_NE(a(), b());
}

}  // namespace
}  // namespace plomvex
