#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/chances.h"
#include "app/keys.h"
#include "app/odds_command.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using testing::FakePlatform;

DiceCatalogue catalogue() {
    DiceCatalogue c;
    buildDiceCatalogue(c);
    return c;
}

NotationOdds oddsOf(std::string_view expression) {
    auto odds = expressionOdds(expression, catalogue());
    EXPECT_TRUE(std::holds_alternative<NotationOdds>(odds)) << expression;
    return std::holds_alternative<NotationOdds>(odds) ? std::get<NotationOdds>(odds) : NotationOdds{};
}

TEST(ChancesRules, TheStripMeansTheNotationOfItsKindAndCount) {
    struct Case {
        DiceKind kind;
        int count;
        const char* expected;
    } cases[] = {
        {0, 3, "3d6"},       {2, 1, "1d8"},        {3, 2, "2d12"},         {4, 10, "10d20"},      {1, 4, "4dCoin"},
        {5, 2, "2dCompass"}, {6, 1, "1dZodiac"},   {7, 3, "3dSuitD4"},     {8, 5, "5dPatchD5"}, {9, 6, "6dElements"},
    };
    const DiceCatalogue catalogue = plomvex::catalogue();
    for (const Case& c : cases) EXPECT_EQ(stripExpression(c.kind, c.count, catalogue), c.expected);
    // Every kind at every count the strip shows is worked out, words or numbers as the kind is.
    for (const DiceKind kind : kAllKinds)
        for (int count = 1; count <= kMaxDice; ++count) {
            SCOPED_TRACE(stripExpression(kind, count, catalogue));
            const NotationOdds odds = oddsOf(stripExpression(kind, count, catalogue));
            EXPECT_EQ(odds.words, !facesAreNumbers(kind));
        }
}

TEST(ChancesRules, TheRolledTotalAndItsChanceOfAtLeast) {
    const DiceCatalogue c = catalogue();
    struct Case {
        const char* expression;
        DiceKind kind;
        int count;
        RollResults faces;  // catalogue faces
        std::int64_t value;
        double atLeast;
    } cases[] = {
        // 14 to 18 on three dice: 15 + 10 + 6 + 3 + 1 of 216.
        {"3d6", 0, 3, {4, 5, 2}, 14, 35.0 / 216},
        {"3d6", 0, 3, {0, 0, 0}, 3, 1.0},
        {"3d6", 0, 3, {5, 5, 5}, 18, 1.0 / 216},
        // Only the shown dice count, whatever the other slots hold.
        {"1d6", 0, 1, {2, 5, 5}, 3, 4.0 / 6},
        // Dice D20 faces begin at 28: 20 on both is 1 in 400.
        {"2d20", 4, 2, {47, 47}, 40, 1.0 / 400},
        {"1d8", 2, 1, {8}, 1, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expression);
        ASSERT_EQ(stripExpression(k.kind, k.count, c), k.expression);
        const std::optional<std::int64_t> value = stripValue(k.kind, k.count, k.faces, c);
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, k.value);
        const NotationOdds odds = oddsOf(k.expression);
        EXPECT_NEAR(chanceOfAtLeast(odds, *value), k.atLeast, 1e-12);
        // The bar marked is the value's, and the figure beside it its chance.
        const ChancesView view = chancesView("heading", odds, value, {}, c);
        ASSERT_TRUE(view.chart.marked);
        EXPECT_EQ(view.chart.labels[*view.chart.marked], std::to_string(k.value));
        ASSERT_EQ(view.figures.size(), 3u);
        EXPECT_EQ(view.figures[0], "Just rolled: " + std::to_string(k.value));
        EXPECT_EQ(view.figures[1], "Chance of at least " + std::to_string(k.value) + ": " + percentText(k.atLeast));
    }
    EXPECT_FALSE(stripValue(1, 3, {8, 9, 8}, c));
    // Beyond the highest value there is no chance; below the lowest, certainty.
    EXPECT_EQ(chanceOfAtLeast(oddsOf("3d6"), 19), 0.0);
    EXPECT_EQ(chanceOfAtLeast(oddsOf("3d6"), -5), 1.0);
}

TEST(ChancesRules, WordFacesChanceOfShowingAtLeastOnce) {
    struct Case {
        const char* expression;
        std::size_t faces;
        double each;
    } cases[] = {
        {"1dCoin", 2, 0.5},
        {"3dCoin", 2, 1 - std::pow(1.0 / 2, 3)},
        {"2dCompass", 8, 1 - std::pow(7.0 / 8, 2)},
        {"3dZodiac", 12, 1 - std::pow(11.0 / 12, 3)},
        {"1dSuitD4", 4, 0.25},
        {"10dPatchD5", 5, 1 - std::pow(4.0 / 5, 10)},
        {"4dElements", 4, 1 - std::pow(3.0 / 4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const std::vector<double> chances = chanceOfEachFace(oddsOf(c.expression));
        ASSERT_EQ(chances.size(), c.faces);
        for (const double chance : chances) EXPECT_NEAR(chance, c.each, 1e-12);
    }
}

TEST(ChancesRules, TheViewOfWordFacesListsTheFacesRolled) {
    const DiceCatalogue c = catalogue();
    const ChancesView view = chancesView("3 × Coin: 3dCoin", oddsOf("3dCoin"), std::nullopt, {7, 6, 7}, c);
    EXPECT_EQ(view.chart.labels, (std::vector<std::string>{"Орёл", "Решка"}));
    EXPECT_FALSE(view.chart.marked);
    EXPECT_EQ(view.figures, (std::vector<std::string>{"Just rolled: Решка, Орёл, Решка", "Chance of each face showing at least once"}));
    EXPECT_EQ(view.chartWords, "Орёл: 87.5000 %, Решка: 87.5000 %");
    // Every coin on the same face: that face's bar is the one marked.
    const ChancesView same = chancesView("", oddsOf("3dCoin"), std::nullopt, {7, 7, 7}, c);
    ASSERT_TRUE(same.chart.marked);
    EXPECT_EQ(same.chart.labels[*same.chart.marked], "Решка");
}

TEST(ChancesRules, AKindFromAFileShowsItsOwnFaces) {
    DiceCatalogue c = catalogue();
    auto weather = readCustomKind("name=Weather\nRain\nSun\nSun\nFog\n");
    ASSERT_TRUE(std::holds_alternative<CustomKind>(weather));
    c.customKinds.push_back(std::get<CustomKind>(weather));
    const auto odds = expressionOdds("2dWeather", c);
    ASSERT_TRUE(std::holds_alternative<NotationOdds>(odds));
    // The faces as the file names them, each once; Sun on two of the four sides.
    const ChancesView view = chancesView("2dWeather", odds, std::nullopt, {0, 3}, c);
    EXPECT_EQ(view.chart.labels, (std::vector<std::string>{"Rain", "Sun", "Fog"}));
    EXPECT_EQ(view.chartWords, "Rain: " + percentText(7.0 / 16) + ", Sun: " + percentText(0.75) + ", Fog: " + percentText(7.0 / 16));
    EXPECT_EQ(view.figures[0], "Just rolled: Rain, Fog");
}

TEST(ChancesRules, ALongDistributionKeepsItsChartReadable) {
    const DiceCatalogue c = catalogue();
    // Ten d20s: 191 totals, of which the far ends are too unlikely for any bar.
    const NotationOdds odds = oddsOf("10d20");
    const ChancesView view = chancesView("", odds, 10, {}, c);
    ASSERT_TRUE(view.chart.marked);
    // The roll at the very end stays on the chart, as the first bar, with its figure.
    EXPECT_EQ(*view.chart.marked, 0u);
    EXPECT_EQ(view.chart.labels.front(), "10");
    EXPECT_FALSE(view.chart.figures.front().empty());
    EXPECT_LT(view.chart.values.size(), odds.outcomes.size());
    std::size_t labels = 0, figures = 0;
    for (const std::string& label : view.chart.labels) labels += !label.empty();
    for (const std::string& figure : view.chart.figures) figures += !figure.empty();
    // Round totals labelled, few enough to read, the roll's own among them.
    EXPECT_LE(labels, 17u);
    EXPECT_GE(labels, 6u);
    for (std::size_t i = 1; i < view.chart.labels.size(); ++i)
        if (!view.chart.labels[i].empty()) {
            EXPECT_EQ(std::stoi(view.chart.labels[i]) % 10, 0) << view.chart.labels[i];
        }
    EXPECT_EQ(figures, 1u);
    // A screen reader still hears every total.
    EXPECT_NE(view.chartWords.find("200: "), std::string::npos);
    // Three dice: each bar has its figure.
    const ChancesView few = chancesView("", oddsOf("3d6"), std::nullopt, {}, c);
    EXPECT_EQ(few.chart.values.size(), 16u);
    EXPECT_EQ(few.chart.figures.front(), "0.5");
    EXPECT_EQ(few.figures, (std::vector<std::string>{"", "", "Mean 10.50, standard deviation 2.96"}));
}

TEST(ChancesRules, AnExpressionTooLargeSaysSo) {
    const DiceCatalogue c = catalogue();
    const auto odds = expressionOdds("1000d1000kh500", c);
    ASSERT_TRUE(std::holds_alternative<NotationError>(odds));
    const ChancesView view = chancesView("1000d1000kh500", odds, 123, {}, c);
    EXPECT_TRUE(view.chart.values.empty());
    ASSERT_EQ(view.figures.size(), 1u);
    EXPECT_EQ(view.figures[0], notationErrorMessage(std::get<NotationError>(odds)));
}

TEST(ChancesLayout, TheChartTakesWhatTheTextsLeave) {
    const ChancesLayout l = layOutChances({520, 340}, 16, 3, 8);
    EXPECT_EQ(l.heading.y, 8);
    ASSERT_EQ(l.figures.size(), 3u);
    EXPECT_EQ(l.figures.back().y + l.figures.back().height, 340 - 8);
    EXPECT_EQ(l.chart.y, 8 + 16 + 4);
    EXPECT_EQ(l.chart.y + l.chart.height, l.figures.front().y - 4);
    EXPECT_EQ(l.chart.width, 520 - 16);
    // Too small a window: the texts keep their lines, the chart shrinks to nothing, never below.
    const ChancesLayout tiny = layOutChances({100, 40}, 16, 3, 8);
    EXPECT_EQ(tiny.chart.height, 0);
    EXPECT_GE(tiny.figures.front().y, tiny.heading.y + tiny.heading.height);
}

// Two dice of the kind list, the start-up roll shown.
struct Running {
    FakePlatform fake;
    Program program;
    Running() {
        startUp(program, fake.platform);
        program.settings.countIndex = 1;
        fake.windows.selection[ListId::Count] = 1;
        fake.windows.selection[ListId::Kind] = 0;
        pass();
    }
    void pass(std::vector<KeyEvent> keys = {}) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(program, fake.platform));
    }
    const ChancesView& last() const { return fake.chances.views.back(); }
    std::string marked() const {
        const BarChart& chart = last().chart;
        return chart.marked ? chart.labels[*chart.marked] : "none";
    }
    std::string total() const { return std::to_string(diceTotal(program.rollResults, 2, 0, program.catalogue)); }
};

KeyEvent press(int key, int modifiers = 0) { return {key, modifiers, true, false, false, {}}; }
KeyEvent release(int key) { return {key, 0, false, false, false, {}}; }

TEST(ChancesWindow, CtrlPOpensItWithTheStripsRollAndAgainClosesIt) {
    Running r;
    r.pass({press('P', kModCtrl)});
    ASSERT_TRUE(r.fake.chances.shown);
    EXPECT_EQ(r.fake.chances.opens, 1);
    ASSERT_EQ(r.fake.chances.views.size(), 1u);
    EXPECT_EQ(r.last().heading, "2 × Classic: 2d6");
    EXPECT_EQ(r.last().title, "Plomvex Chances");
    EXPECT_EQ(r.marked(), r.total());
    // A pass that changed nothing shows nothing again.
    r.pass();
    EXPECT_EQ(r.fake.chances.views.size(), 1u);
    r.pass({press('P', kModCtrl)});
    EXPECT_FALSE(r.fake.chances.shown);
}

TEST(ChancesWindow, ARollMarksItsTotalOnceTheDiceSettle) {
    Running r;
    r.pass({press('P', kModCtrl)});
    const std::size_t before = r.fake.chances.views.size();
    const std::string firstMark = r.marked();
    // Held down, the dice shake: the window keeps the roll before.
    r.pass({press(kKeyEnter)});
    r.pass();
    EXPECT_EQ(r.fake.chances.views.size(), before);
    EXPECT_EQ(r.marked(), firstMark);
    r.pass({release(kKeyEnter)});
    r.pass();
    r.pass();
    EXPECT_EQ(r.marked(), r.total());
    EXPECT_EQ(r.last().figures[0], "Just rolled: " + r.total());
}

TEST(ChancesWindow, FollowsTheKindAndTheCountAndATypedRoll) {
    Running r;
    r.pass({press('P', kModCtrl)});
    r.fake.windows.selection[ListId::Count] = 2;
    r.pass();
    r.pass();
    EXPECT_EQ(r.last().heading, "3 × Classic: 3d6");
    r.fake.windows.selection[ListId::Kind] = 1;
    r.pass();
    r.pass();
    EXPECT_EQ(r.last().heading, "3 × Coin: 3dCoin");
    EXPECT_EQ(r.last().figures.back(), "Chance of each face showing at least once");
    EXPECT_EQ(r.last().chart.labels.size(), 2u);
    // A typed roll shows its own expression and what it came to.
    r.program.typed = TypedRoll{"2d20kh1+5", "", {}, 21, "", ""};
    r.pass();
    EXPECT_EQ(r.last().heading, "2d20kh1+5");
    EXPECT_EQ(r.marked(), "21");
    EXPECT_EQ(r.last().figures[1], "Chance of at least 21: " + percentText(1 - 15.0 * 15 / 400));
}

TEST(ChancesWindow, ATypedRollFollowsEachOfItsRolls) {
    Running r;
    r.program.typed = TypedRoll{"2d20kh1+5", "", {}, 21, "", ""};
    r.pass({press('P', kModCtrl)});
    EXPECT_EQ(r.marked(), "21");
    // Rolled again to another total, then saved under a name: each shows.
    r.program.typed->total = 9;
    r.pass();
    EXPECT_EQ(r.marked(), "9");
    r.program.typed->name = "Attack";
    r.pass();
    EXPECT_EQ(r.last().heading, "Attack: 2d20kh1+5");
    const std::size_t shown = r.fake.chances.views.size();
    r.pass();
    EXPECT_EQ(r.fake.chances.views.size(), shown);
    // Word faces: the ones the roll kept, in the order shown; a face a reroll replaced is not.
    PoolDie aries{DieLook::Kind, 6, 56};
    PoolDie replaced = aries;
    replaced.face = 57;
    replaced.rerolled = true;
    r.program.typed = TypedRoll{"2dZodiac", "", {{aries, replaced, aries}, 0, ""}, std::nullopt, "", ""};
    r.pass();
    EXPECT_EQ(r.last().figures[0], "Just rolled: Овен, Овен");
    ASSERT_TRUE(r.last().chart.marked);
    EXPECT_EQ(r.last().chart.labels[*r.last().chart.marked], "Овен");
    r.program.typed->pool.dice[2].face = 58;
    r.pass();
    EXPECT_EQ(r.last().figures[0], "Just rolled: Овен, Близ-цы");
    EXPECT_FALSE(r.last().chart.marked);
}

// What the shown words of a chart say for n free dice of `sides` plus a fixed sum, by listing
// every way the free dice fall.
std::string enumeratedWords(int free, int sides, int fixed) {
    std::map<int, double> chances{{fixed, 1.0}};
    for (int die = 0; die < free; ++die) {
        std::map<int, double> next;
        for (const auto& [value, p] : chances)
            for (int face = 1; face <= sides; ++face) next[value + face] += p / sides;
        chances = std::move(next);
    }
    std::string words;
    for (const auto& [value, p] : chances) words += (words.empty() ? "" : ", ") + std::to_string(value) + ": " + percentText(p);
    return words;
}

TEST(ChancesWindow, HeldDiceKeepTheirFacesInTheChancesOfTheNextRoll) {
    struct Case {
        DiceKind kind;
        int count;
        RollResults faces;
        std::vector<int> held;
        const char* heading;
        // Numbers: the free dice's sides, the held faces' sum and the total shown with what the
        // next roll's chance of reaching it is; words: each face's chance of showing.
        int sides;
        int fixed;
        std::int64_t total;
        double atLeast;
        std::vector<double> eachFace;
    } cases[] = {
        // A six held of 6, 4, 4: the next roll is 6 + 2d6, 14 or more on 2d6 coming to 8 or more.
        {0, 3, {5, 3, 3}, {0}, "3 × Classic, 1 held: 2d6+6", 6, 6, 14, 15.0 / 36, {}},
        {0, 3, {5, 3, 3}, {1, 2}, "3 × Classic, 2 held: 1d6+8", 6, 8, 14, 1.0 / 6, {}},
        {0, 3, {5, 3, 3}, {}, "3 × Classic: 3d6", 6, 0, 14, 35.0 / 216, {}},
        // Every die held: the click rolls nothing, the faces shown are certain.
        {0, 3, {0, 1, 2}, {0, 1, 2}, "3 × Classic, 3 held: 6", 6, 6, 6, 1.0, {}},
        // A held 20 of Dice D20 (faces from 28).
        {4, 2, {47, 30}, {0}, "2 × Dice D20, 1 held: 1d20+20", 20, 20, 23, 18.0 / 20, {}},
        // Word faces: a held Орёл shows already; Решка only on the two free coins.
        {1, 3, {6, 7, 7}, {0}, "3 × Coin, 1 held: 2dCoin + Орёл", 0, 0, 0, 0, {1.0, 0.75}},
        {1, 2, {7, 7}, {0, 1}, "2 × Coin, 2 held: Решка ×2", 0, 0, 0, 0, {0.0, 1.0}},
        {6, 4, {56, 57, 56, 59}, {0, 1, 2}, "4 × Zodiac, 3 held: 1dZodiac + Овен ×2, Телец", 0, 0, 0, 0,
         {1, 1, 1.0 / 12, 1.0 / 12, 1.0 / 12, 1.0 / 12, 1.0 / 12, 1.0 / 12, 1.0 / 12, 1.0 / 12, 1.0 / 12, 1.0 / 12}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.heading);
        Running r;
        r.program.settings.kind = k.kind;
        r.program.settings.countIndex = k.count - 1;
        r.fake.windows.selection[ListId::Kind] = k.kind.index();
        r.fake.windows.selection[ListId::Count] = k.count - 1;
        r.pass();
        r.pass({press('P', kModCtrl)});
        r.program.rollResults = k.faces;
        for (const int die : k.held) toggleHold(r.program.holds, die, r.program.settings.countIndex);
        r.pass();
        EXPECT_EQ(r.last().heading, k.heading);
        if (k.eachFace.empty()) {
            EXPECT_EQ(r.last().chartWords, enumeratedWords(k.count - static_cast<int>(k.held.size()), k.sides, k.fixed));
            EXPECT_EQ(r.marked(), std::to_string(k.total));
            EXPECT_EQ(r.last().figures[1], "Chance of at least " + std::to_string(k.total) + ": " + percentText(k.atLeast));
        } else {
            std::string words;
            for (std::size_t f = 0; f < k.eachFace.size(); ++f)
                words += (f ? ", " : "") + r.last().chart.labels[f] + ": " + percentText(k.eachFace[f]);
            EXPECT_EQ(r.last().chartWords, words);
        }
    }
}

TEST(ChancesWindow, AHeldFaceOfAKindFromAFileCountsWithTheSidesThatShowIt) {
    Running r;
    auto weather = readCustomKind("name=Weather\nRain\nSun\nSun\nFog\n");
    ASSERT_TRUE(std::holds_alternative<CustomKind>(weather));
    r.program.catalogue.customKinds.push_back(std::get<CustomKind>(weather));
    r.fake.windows.selection[ListId::Kind] = kKindCount;
    r.pass({press('P', kModCtrl)});
    // The second Sun held: Sun shows already, as surely as if the first had been.
    r.program.rollResults = {2, 2};
    toggleHold(r.program.holds, 0, r.program.settings.countIndex);
    r.pass();
    EXPECT_EQ(r.last().heading, "2 × Weather, 1 held: 1dWeather + Sun");
    EXPECT_EQ(r.last().chartWords, "Rain: " + percentText(0.25) + ", Sun: " + percentText(1) + ", Fog: " + percentText(0.25));
    // Both dice on Sun: its bar is the one marked.
    ASSERT_TRUE(r.last().chart.marked);
    EXPECT_EQ(r.last().chart.labels[*r.last().chart.marked], "Sun");
}

TEST(ChancesWindow, HoldingAndFreeingADieShowsAtOnce) {
    Running r;
    r.pass({press('P', kModCtrl)});
    r.program.rollResults = {5, 2};
    r.pass();
    r.pass({press('1', kModCtrl)});
    EXPECT_EQ(r.last().heading, "2 × Classic, 1 held: 1d6+6");
    EXPECT_EQ(r.marked(), "9");
    r.pass({press('1', kModCtrl)});
    EXPECT_EQ(r.last().heading, "2 × Classic: 2d6");
    EXPECT_EQ(r.marked(), "9");
}

TEST(ChancesRules, HeldWordFacesShowOnAsManyDiceMore) {
    const NotationOdds free = oddsOf("2dCoin");
    struct Case {
        int free;
        std::vector<std::int16_t> held;
        std::vector<double> eagle, tails;  // Орёл, Решка: chance of 0, 1, ... dice showing it
    } cases[] = {
        {2, {}, {0.25, 0.5, 0.25}, {0.25, 0.5, 0.25}},
        {2, {6}, {0, 0.25, 0.5, 0.25}, {0.25, 0.5, 0.25, 0}},
        {2, {7, 7}, {0.25, 0.5, 0.25, 0, 0}, {0, 0, 0.25, 0.5, 0.25}},
        // None free: what is held is all there is.
        {0, {6, 7, 7}, {0, 1, 0, 0}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const NotationOdds held = withHeldFaces(free, c.free, c.held);
        ASSERT_EQ(held.faces.size(), 2u);
        EXPECT_EQ(held.faces[0].counts, c.eagle);
        EXPECT_EQ(held.faces[1].counts, c.tails);
    }
}

TEST(ChancesRules, TheExpressionOfTheNextRollWithHeldDice) {
    struct Case {
        int free, held;
        std::int64_t sum;
        const char* expected;
    } cases[] = {
        {3, 0, 0, "3d6"}, {2, 1, 6, "2d6+6"}, {1, 2, -3, "1d6-3"}, {2, 1, 0, "2d6"}, {0, 3, 12, "12"}, {0, 2, -4, "-4"},
    };
    for (const Case& c : cases) EXPECT_EQ(heldExpression("d6", c.free, c.held, c.sum), c.expected);
    // Each is one the roller reads, with the chances it should have.
    EXPECT_EQ(oddsOf("-4").outcomes.size(), 1u);
    EXPECT_EQ(oddsOf("-4").outcomes[0].value, -4);
}

TEST(ChancesWindow, TheMenuEntryOpensItAndAClosedWindowIsLeftAlone) {
    Running r;
    r.fake.windows.menuChoice = MenuChances;
    r.pass({press(kKeyMenu)});
    EXPECT_TRUE(r.fake.chances.shown);
    // Closed by its own button: the passes show nothing into it, and the next opening shows the
    // strip as it is then.
    r.fake.chances.shown = false;
    const std::size_t before = r.fake.chances.views.size();
    r.fake.windows.selection[ListId::Count] = 4;
    r.pass();
    EXPECT_EQ(r.fake.chances.views.size(), before);
    r.pass({press('P', kModCtrl)});
    EXPECT_EQ(r.last().heading, "5 × Classic: 5d6");
}

}  // namespace
}  // namespace plomvex
