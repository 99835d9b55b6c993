#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/holds.h"
#include "app/strip.h"
#include "app/window.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using testing::FakePlatform;

// A 1280 x 800 screen with a panel of 30 along its top, less a frame of 8 x 30.
constexpr ClientRoom kScreen{1272, 740, 0, 30, 8, 30};

struct OnScreen {
    FakePlatform fake;
    Program program;
    explicit OnScreen(DiceSize size, int countIndex, Point at = {100, 100}, ClientRoom room = kScreen) {
        fake.windows.room = room;
        const std::string cfg = "0\r\n" + std::to_string(countIndex + 1) + "\r\n" +
                                std::to_string(at.x) + "\r\n" + std::to_string(at.y) + "\r\n";
        fake.files.files[std::string(kSettingsPath)] = std::vector<std::uint8_t>(cfg.begin(), cfg.end());
        const std::string options = size == DiceSize::Huge ? "size=huge\n" : size == DiceSize::Large ? "size=large\n" : "";
        fake.files.files[std::string(kOptionsPath)] = std::vector<std::uint8_t>(options.begin(), options.end());
        startUp(program, fake.platform);
        fake.windows.selection[ListId::Count] = countIndex;
    }
    void pass(std::vector<KeyEvent> keys = {}) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(program, fake.platform));
    }
    std::vector<std::string> told(const char* first) {
        std::vector<std::string> lines;
        for (const std::string& line : fake.log)
            if (line.starts_with(first)) lines.push_back(line);
        return lines;
    }
};

// Ten Huge dice on a 1280 x 800 screen: two rows of five, the whole window on the screen; going
// down to three dice, one row again.
TEST(StripFit, TenHugeDiceOpenInTwoRowsWithinTheScreen) {
    OnScreen s(DiceSize::Huge, 9, {900, 700});
    EXPECT_EQ(s.program.geometry.rows(), 2);
    // Moved left and up just enough: 1272 - 772 and 30 + 740 - 420.
    EXPECT_EQ(s.told("open"), std::vector<std::string>{"open 500,350 772x420 Plomvex v" PLOMVEX_VERSION " 2019"});
    EXPECT_EQ(s.told("surface"), std::vector<std::string>{"surface 772x400"});
    EXPECT_EQ(s.told("list"), (std::vector<std::string>{"list kind 0,400 75x20", "list count 80,400 50x20", "lists at 400"}));
    s.fake.log.clear();
    s.fake.windows.selection[ListId::Count] = 2;
    s.pass();
    EXPECT_EQ(s.program.geometry, StripGeometry(DiceSize::Huge));
    EXPECT_EQ(s.told("resize"), std::vector<std::string>{"resize 500,350 516x220"});
    EXPECT_EQ(s.told("lists"), std::vector<std::string>{"lists at 200"});
}

// Without a room told, or with ten Normal dice on the screen, the window is as it always was, at
// the place it was left, even partly off the screen.
TEST(StripFit, TenNormalDiceAreTheStripAsItWas) {
    for (const ClientRoom room : {ClientRoom{}, kScreen}) {
        OnScreen s(DiceSize::Normal, 9, {900, 760}, room);
        EXPECT_EQ(s.program.geometry, StripGeometry());
        EXPECT_EQ(s.told("open"), std::vector<std::string>{"open 900,760 706x120 Plomvex v" PLOMVEX_VERSION " 2019"});
        EXPECT_EQ(s.told("surface"), std::vector<std::string>{"surface 706x100"});
    }
}

// A typed roll of many dice takes rows as it comes and gives them back as it goes; past the
// hundred, the strip counts the rest.
TEST(StripFit, ATypedRollTakesTheRowsItNeeds) {
    OnScreen s(DiceSize::Normal, 2);
    s.pass();
    s.fake.log.clear();
    TypedRoll typed;
    typed.expression = "130d6";
    typed.pool.dice.assign(100, PoolDie{DieLook::Sides, {}, -1, 6, 3});
    typed.pool.notShown = 30;
    s.program.typed = typed;
    s.pass();
    // 101 places: 17 a row over six rows.
    EXPECT_EQ(s.program.geometry.columns(), 17);
    EXPECT_EQ(s.program.geometry.rows(), 6);
    EXPECT_EQ(s.told("resize"), std::vector<std::string>{"resize 100,100 1168x620"});
    const PoolShown shown = poolShown(s.program.typed->pool, s.program.geometry);
    EXPECT_EQ(shown.dice, 100);
    EXPECT_EQ(shown.more, 30);
    // A pass more with the same roll lays out nothing.
    s.fake.log.clear();
    s.pass();
    EXPECT_TRUE(s.told("resize").empty());
    // The kind list used: its three dice again.
    s.fake.windows.selection[ListId::Kind] = 4;
    s.pass();
    EXPECT_FALSE(s.program.typed);
    s.pass();
    EXPECT_EQ(s.program.geometry, StripGeometry());
    EXPECT_EQ(s.told("resize").back(), "resize 100,100 258x120");
}

// A screen too small for every die at Normal: as many rows as fit, the last place counting the
// dice left out.
TEST(StripFit, WhereNotAllFitTheLastPlaceCountsTheRest) {
    const StripGeometry g = fittedStrip(DiceSize::Normal, 101, ClientRoom{630, 370});
    StripPool pool;
    pool.dice.assign(100, PoolDie{});
    pool.notShown = 5;
    const PoolShown shown = poolShown(pool, g);
    EXPECT_EQ(shown.dice, g.capacity() - 1);
    EXPECT_EQ(shown.more, 5 + 100 - (g.capacity() - 1));
    pool.notShown = 0;
    pool.dice.resize(3);
    EXPECT_EQ(poolShown(pool, g).dice, 3);
    EXPECT_EQ(poolShown(pool, g).more, 0);
}

// A typed roll shakes whole while Return is held: no label, no number on a body, only the count of
// the dice past the hundred; let go, it is rolled again and its dice show with their labels and
// the result where the total shows.
TEST(StripFit, ATypedRollShakesWholeAndShowsItsResult) {
    OnScreen s(DiceSize::Normal, 2);
    s.pass();
    TypedRoll typed;
    typed.expression = "102d20";
    typed.pool.dice.assign(100, PoolDie{DieLook::Sides, {}, -1, 20, 17});
    typed.pool.notShown = 2;
    typed.pool.result = "= 1700";
    s.program.typed = typed;
    s.pass({{kKeyEnter, 0, true, false, false, {}}});
    s.pass();
    EXPECT_TRUE(s.program.strip.shaking);
    ASSERT_EQ(s.fake.surface.texts.size(), 1u);
    EXPECT_TRUE(s.fake.surface.texts[0].ends_with(" 2 more")) << s.fake.surface.texts[0];
    EXPECT_EQ(s.fake.windows.total, "");
    s.pass({{kKeyEnter, 0, false, false, false, {}}});
    s.pass();
    ASSERT_FALSE(s.program.strip.shaking);
    // A number on each body and under it, then the count.
    ASSERT_EQ(s.fake.surface.texts.size(), 201u);
    const StripGeometry& g = s.program.geometry;
    // The shake rolled the expression again: its first die's number under it.
    const std::string first = std::to_string(s.program.typed->pool.dice[0].value);
    EXPECT_EQ(s.fake.surface.texts[1], std::to_string(g.labelLeft(0, static_cast<int>(first.size()))) + "," +
                                           std::to_string(g.labelTop(0)) + " " + first);
    EXPECT_EQ(s.fake.surface.texts.back(),
              std::to_string(g.dieLeft(100)) + "," + std::to_string(g.dieTop(100) + 32 - 8) + " 2 more");
    EXPECT_EQ(s.fake.windows.total, s.program.typed->pool.result);
    EXPECT_TRUE(s.program.typed->pool.result.starts_with("= "));
    EXPECT_EQ(s.fake.surface.description, s.program.typed->shown);
}

// While a typed roll shows, Ctrl+1 holds nothing: the hold would fall on a kind list's die that is
// not on the strip, and its marker over the typed roll's first die.
TEST(StripFit, ATypedRollHoldsNoDie) {
    OnScreen s(DiceSize::Normal, 2);
    s.program.typed = TypedRoll{"3d6", "", {}, std::nullopt, "", ""};
    EXPECT_TRUE(takeHoldKey(s.program, {'1', kModCtrl, true, false, false, {}}));
    EXPECT_FALSE(isHeld(s.program.holds, 0));
    s.program.typed.reset();
    EXPECT_TRUE(takeHoldKey(s.program, {'1', kModCtrl, true, false, false, {}}));
    EXPECT_TRUE(isHeld(s.program.holds, 0));
}

}  // namespace
}  // namespace plomvex
