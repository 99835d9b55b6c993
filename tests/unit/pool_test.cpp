#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "dice/custom_kinds.h"
#include "dice/pool.h"

namespace plomvex {
namespace {

// What the strip is asked to draw for one die, in a few characters: the look and what it shows
// ("6", "Tens 30", "F-1", "Kind 47"), then its marks: ~ dropped, x rerolled, ! explodes,
// + the extra die of an explosion, * a success.
std::string shown(const PoolDie& die) {
    std::string text;
    switch (die.look) {
        case DieLook::Kind: text = "Kind " + std::to_string(die.face); break;
        case DieLook::Sides: text = "d" + std::to_string(die.sides) + ":" + std::to_string(die.value); break;
        case DieLook::Tens: text = "Tens " + std::to_string(die.value); break;
        case DieLook::Fudge: text = "F" + std::to_string(die.value); break;
        case DieLook::Custom: text = "Custom"; break;
    }
    if (die.dropped) text += '~';
    if (die.rerolled) text += 'x';
    if (die.explodes) text += '!';
    if (die.explosion) text += '+';
    if (die.success) text += '*';
    return text;
}

std::string shown(const StripPool& pool) {
    std::string text;
    for (const PoolDie& die : pool.dice) text += (text.empty() ? "" : " ") + shown(die);
    return text;
}

// The draw that makes a die of `span` faces show the one `offset` above its lowest.
std::uint64_t drawing(std::uint64_t span, std::uint64_t offset) { return span * (std::uint64_t{1} << 40) + offset; }

struct PoolTest : ::testing::Test {
    PoolTest() { buildDiceCatalogue(catalogue); }

    StripPool pool(std::string_view text, std::vector<std::uint64_t> draws, const TextTranslator& translate = nullptr) {
        auto parsedOrError = parseNotation(text, catalogue);
        if (!std::holds_alternative<ParsedNotation>(parsedOrError)) {
            ADD_FAILURE() << text << " does not read";
            return {};
        }
        const ParsedNotation& parsed = std::get<ParsedNotation>(parsedOrError);
        ScriptedRandom random(std::move(draws));
        int runDiceLeft = kMaxRunDice;
        auto rolledOrError = rollNotation(parsed, catalogue, random, runDiceLeft);
        if (!std::holds_alternative<RolledNotation>(rolledOrError)) {
            ADD_FAILURE() << text << " does not roll";
            return {};
        }
        return poolFromRoll(parsed, std::get<RolledNotation>(rolledOrError), catalogue, translate);
    }

    // Numbered faces 1..sides, as rolled in order.
    static std::vector<std::uint64_t> faces(std::uint64_t sides, std::initializer_list<int> values) {
        std::vector<std::uint64_t> draws;
        for (const int v : values) draws.push_back(drawing(sides, static_cast<std::uint64_t>(v - 1)));
        return draws;
    }

    DiceCatalogue catalogue;
};

TEST_F(PoolTest, EachDieAsItsOwnKindWithWhatTheRollDidToIt) {
    struct Case {
        const char* expression;
        std::vector<std::uint64_t> draws;
        const char* dice;
        const char* result;
    } cases[] = {
        {"4d6dl1", faces(6, {6, 4, 3, 1}), "d6:6 d6:4 d6:3 d6:1~", "= 13"},
        {"2d20kh1+5", faces(20, {7, 15}), "d20:7~ d20:15", "= 20"},
        // A reroll keeps the face it replaced, crossed, before the face that counts.
        {"2d6r1", faces(6, {1, 5, 3}), "d6:1x d6:5 d6:3", "= 8"},
        // An exploding face is followed by the die it added, which may explode again.
        {"2d6!", faces(6, {6, 6, 2, 3}), "d6:6! d6:6!+ d6:2+ d6:3", "= 17"},
        {"5d10>=8", faces(10, {8, 3, 10, 7, 9}), "d10:8* d10:3 d10:10* d10:7 d10:9*", "successes: 3"},
        // A mixed pool with a modifier: every die in the order written, the modifier in the total.
        {"2d6+1d8+3", [] {
             auto d = faces(6, {4, 2});
             d.push_back(drawing(8, 6));
             return d;
         }(),
         "d6:4 d6:2 d8:7", "= 16"},
        {"4dF", {drawing(3, 0), drawing(3, 1), drawing(3, 2), drawing(3, 2)}, "F-1 F0 F1 F1", "= 1"},
        // d% is a tens die and a units die; 00 with 0 is a hundred.
        {"d%", faces(100, {37}), "Tens 30 d10:7", "= 37"},
        {"d%", faces(100, {100}), "Tens 0 d10:0", "= 100"},
        {"d%", faces(100, {30}), "Tens 30 d10:0", "= 30"},
        {"d%", faces(100, {5}), "Tens 0 d10:5", "= 5"},
        {"2d%kh1", faces(100, {42, 99}), "Tens 40~ d10:2~ Tens 90 d10:9", "= 99"},
        // Written d100, it is one die of a hundred faces.
        {"d100", faces(100, {37}), "d100:37", "= 37"},
        // A compounded d% is a sum past a hundred: a number, no pair of dice shows it.
        {"d%!!", faces(100, {100, 20}), "d100:120", "= 120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const StripPool p = pool(c.expression, c.draws);
        EXPECT_EQ(shown(p), c.dice);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.notShown, 0);
    }
}

TEST_F(PoolTest, KindsShowTheirCatalogueFacesAndWordsAreTheResult) {
    const KindRange compass = catalogue.kindRanges[5];
    const StripPool p = pool("2dCompass", {drawing(static_cast<std::uint64_t>(compass.last - compass.first + 1), 0),
                                           drawing(static_cast<std::uint64_t>(compass.last - compass.first + 1), 2)});
    EXPECT_EQ(shown(p), "Kind " + std::to_string(compass.first) + " Kind " + std::to_string(compass.first + 2));
    ASSERT_EQ(p.dice.size(), 2u);
    EXPECT_EQ(p.dice[0].kind, 5);
    const std::string words = std::string(catalogue.faceLabels[static_cast<std::size_t>(compass.first)]) + ", " +
                              std::string(catalogue.faceLabels[static_cast<std::size_t>(compass.first + 2)]);
    EXPECT_EQ(p.result, words);

    // In the player's language, the successes and the word faces alike.
    const TextTranslator upper = [](std::string_view text) -> std::string_view {
        return text == kPoolSuccesses ? std::string_view("hits {count}") : text;
    };
    EXPECT_EQ(pool("3d6>=5", faces(6, {5, 6, 1}), upper).result, "hits 2");
}

// A kind from a file: each die its face's place in the file, as its own kind.
TEST_F(PoolTest, FileKindsShowTheirFacesPlaces) {
    catalogue.customKinds = acceptKinds({{"dice/Hit.txt", "name=Hit\nHead\nArms\nLegs\n"}}, notationNameTaken).kinds;
    ASSERT_EQ(catalogue.customKinds.size(), 1u);
    const StripPool p = pool("2dHit", {drawing(3, 2), drawing(3, 0)});
    ASSERT_EQ(p.dice.size(), 2u);
    EXPECT_EQ(p.dice[0].look, DieLook::Custom);
    EXPECT_EQ(p.dice[0].customKind, 0);
    EXPECT_EQ(p.dice[0].face, 2);
    EXPECT_EQ(p.dice[1].face, 0);
    EXPECT_EQ(p.result, "Legs, Head");
}

TEST_F(PoolTest, PastAHundredDiceTheRestAreCounted) {
    std::vector<std::uint64_t> draws(150, drawing(6, 2));
    const StripPool p = pool("150d6", draws);
    EXPECT_EQ(p.dice.size(), static_cast<std::size_t>(kMaxStripPoolDice));
    EXPECT_EQ(p.notShown, 50);
    EXPECT_EQ(p.result, "= 450");
    // The second die of a d% past the hundredth is counted too.
    std::vector<std::uint64_t> percent(50, drawing(100, 36));
    percent.push_back(drawing(6, 0));
    const StripPool q = pool("50d%+1d6", percent);
    EXPECT_EQ(q.dice.size(), 100u);
    EXPECT_EQ(q.notShown, 1);
}

}  // namespace
}  // namespace plomvex
