#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/keys.h"
#include "app/pointer.h"
#include "app/strip.h"
#include "app/window.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using testing::FakePlatform;

KeyEvent ctrl(int key, int more = 0) { return {key, kModCtrl | more, true, false, false, {}}; }

// Three dice shown, the window moved by the player to 321,123 since it opened.
struct ThreeDice {
    FakePlatform fake;
    Program program;
    ThreeDice() {
        startUp(program, fake.platform);
        program.settings.countIndex = 2;
        fake.windows.selection[ListId::Count] = 2;
        pass();
        fake.windows.position = {321, 123};
        fake.log.clear();
    }
    void pass(std::vector<KeyEvent> keys = {}) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(program, fake.platform));
    }
    // What the window system and the strip were told about their size since the last call.
    std::vector<std::string> resizing() {
        std::vector<std::string> told;
        for (const std::string& line : fake.log)
            if (line.starts_with("resize") || line.starts_with("surface") || line.starts_with("lists")) told.push_back(line);
        fake.log.clear();
        return told;
    }
};

// Every way to a size, from where the one before left it; a step that goes nowhere changes
// nothing at all. The window keeps its top-left corner; the lists row keeps its height.
TEST(DiceSizes, KeysAndMenuStepThroughTheSizesKeepingTheWindowsCorner) {
    const std::vector<std::string> toLarge = {"resize 321,123 387x170", "surface 1059x150", "lists at 150"};
    const std::vector<std::string> toHuge = {"resize 321,123 516x220", "surface 1412x200", "lists at 200"};
    const std::vector<std::string> toNormal = {"resize 321,123 258x120", "surface 706x100", "lists at 100"};
    struct Step {
        const char* name;
        KeyEvent key;  // key 0: the menu entry instead
        int menuEntry;
        DiceSize after;
        std::vector<std::string> told;
    } steps[] = {
        {"Ctrl+=", ctrl(kKeyPlus), 0, DiceSize::Large, toLarge},
        {"Ctrl+= repeating", {kKeyPlus, kModCtrl, true, true, false, {}}, 0, DiceSize::Large, {}},
        {"Ctrl++ (with Shift)", ctrl(kKeyPlus, kModShift), 0, DiceSize::Huge, toHuge},
        {"Ctrl++ beyond Huge", ctrl(kKeyPlus), 0, DiceSize::Huge, {}},
        {"Ctrl+-", ctrl(kKeyMinus), 0, DiceSize::Large, toLarge},
        {"Ctrl+- again", ctrl(kKeyMinus), 0, DiceSize::Normal, toNormal},
        {"Ctrl+- below Normal", ctrl(kKeyMinus), 0, DiceSize::Normal, {}},
        {"= without Ctrl is the list's type-ahead", {kKeyPlus, 0, true, false, false, {}}, 0, DiceSize::Normal, {}},
        {"Ctrl+= in an open list", {kKeyPlus, kModCtrl, true, false, true, {}}, 0, DiceSize::Normal, {}},
        {"the menu's Huge", {}, MenuHugeDice, DiceSize::Huge, toHuge},
        {"the menu's Huge again", {}, MenuHugeDice, DiceSize::Huge, {}},
        {"the menu's Normal", {}, MenuNormalDice, DiceSize::Normal, toNormal},
        {"the menu's Large", {}, MenuLargeDice, DiceSize::Large, toLarge},
    };
    ThreeDice s;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.key.key != 0) {
            s.pass({step.key});
        } else {
            s.fake.windows.menuChoice = step.menuEntry;
            s.pass({{kKeyMenu, 0, true, false, false, {}}});
            s.fake.windows.menuChoice = -1;
        }
        EXPECT_EQ(s.program.options.size, step.after);
        EXPECT_EQ(s.program.geometry, StripGeometry(step.after));
        EXPECT_EQ(s.resizing(), step.told);
        EXPECT_EQ(s.fake.windows.position, (Point{321, 123}));
        // The region that takes the pointer is the shown dice at this size.
        const Picture* region = s.fake.media.sprites.find(kStripBox);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->width, StripGeometry(step.after).captureWidth(2));
        EXPECT_EQ(region->height, StripGeometry(step.after).captureHeight());
    }
}

// The menu shows the size in use, and the size is the player's for the next run: kept in
// data/options.txt and taken from there at start-up, while data/cfg.px keeps its four numbers.
TEST(DiceSizes, TheMenuShowsTheSizeAndTheNextRunStartsWithIt) {
    FakePlatform fake;
    {
        ThreeDice s;
        s.pass({ctrl(kKeyPlus), ctrl(kKeyPlus)});
        s.fake.windows.menuChoice = -1;
        s.pass({{kKeyMenu, 0, true, false, false, {}}});
        ASSERT_EQ(s.fake.windows.menus.size(), 1u);
        EXPECT_NE(s.fake.windows.menus[0].find("Normal Dice ( ), Large Dice (Ctrl+-) ( ), Huge Dice (x)"), std::string::npos);
        shutDown(s.program, s.fake.platform);
        const auto& options = s.fake.files.files["data/options.txt"];
        EXPECT_NE(std::string(options.begin(), options.end()).find("size=huge\n"), std::string::npos);
        const auto& cfg = s.fake.files.files["data/cfg.px"];
        EXPECT_EQ(std::string(cfg.begin(), cfg.end()), "0\r\n3\r\n321\r\n123\r\n");
        fake.files.files = s.fake.files.files;
    }
    Program next;
    startUp(next, fake.platform);
    EXPECT_EQ(next.geometry, StripGeometry(DiceSize::Huge));
    const auto opened = std::find_if(fake.log.begin(), fake.log.end(), [](const std::string& l) { return l.starts_with("open"); });
    ASSERT_NE(opened, fake.log.end());
    EXPECT_TRUE(opened->starts_with("open 321,123 516x220 ")) << *opened;
    EXPECT_NE(std::find(fake.log.begin(), fake.log.end(), "surface 1412x200"), fake.log.end());
    EXPECT_NE(std::find(fake.log.begin(), fake.log.end(), "list count 80,200 50x20"), fake.log.end());
}

// At Huge the pointer's picture, the dice and the region that takes the pointer are all twice
// as large: a point that is beside the strip at Normal is on it, and the pointer's picture,
// twice as wide, reaches a die it would miss at its own size.
TEST(DiceSizes, ThePointerMeetsTheDiceAtTheirSize) {
    ThreeDice s;
    s.fake.media.sprites.put(kProbeSprite, testing::solidPicture(1, 1, 0xFFFFFFFF));
    s.fake.media.sprites.put(kCursorSprite, testing::solidPicture(10, 10, 0xFFFFFFFF));
    const auto shakenWithPointerAt = [&](int x, int y) {
        s.program.pointerX = x;
        s.program.pointerY = y;
        s.program.pointer.leftButton = true;
        updateDiceStrip(s.program, s.fake.platform);
        s.program.pointer.leftButton = false;
        const bool shaken = s.program.strip.shaking;
        updateDiceStrip(s.program, s.fake.platform);
        return shaken;
    };
    const auto capturedAt = [&](int x, int y) {
        s.program.pointerX = x;
        s.program.pointerY = y;
        updateHoverCapture(s.program, s.fake.platform);
        return s.program.pointer.captured;
    };
    EXPECT_FALSE(capturedAt(400, 150));
    s.pass({ctrl(kKeyPlus), ctrl(kKeyPlus)});
    ASSERT_EQ(s.program.options.size, DiceSize::Huge);
    // Left of the first die by 18 pixels at Huge (it starts at 60): only a pointer drawn 20 wide reaches it.
    EXPECT_TRUE(shakenWithPointerAt(42, 20));
    EXPECT_FALSE(shakenWithPointerAt(38, 20));
    EXPECT_TRUE(capturedAt(400, 150));
    EXPECT_FALSE(capturedAt(600, 150));
    // The captured pointer stays on the larger strip.
    ASSERT_TRUE(capturedAt(400, 150));
    s.fake.device.incoming = {{MouseEvent::Kind::Motion, 5000, 5000, 0, false}};
    s.fake.mouse.readMouse();
    EXPECT_EQ(s.fake.mouse.trackedX(), 1411);
    EXPECT_EQ(s.fake.mouse.trackedY(), 199);
}

}  // namespace
}  // namespace plomvex
