/*
 * Exercises the holding of dice from the bare rules up to whole program passes. The first tests
 * call the hold, roll, hit-testing and key functions directly with small tables of cases. The
 * later ones start the program on fake files, windows, pointer device, media and sound, feed it
 * keys, clicks and pointer positions, and run it pass by pass. After the passes they read the
 * holds, faces, roll phase, strip description and number of sounds played. Dice are numbered from
 * 0, and a count index is the number of the last die shown, so 2 means three dice.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "app/holds.h"
#include "app/keys.h"
#include "app/pointer.h"
#include "app/window.h"
#include "app/strip.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using Kind = MouseEvent::Kind;

// Builds the starting state for a case: holding({1, 2}) marks slots 1 and 2, the second and third
// dice. The index is not checked here, so pass only 0 to 9.
HoldState holding(std::initializer_list<int> dice) {
    HoldState holds;
    for (int die : dice) holds.held[static_cast<std::size_t>(die)] = true;
    return holds;
}

// Reads all ten slots, shown or not, so that comparing the set also catches a hold left on a slot
// that should be free.
std::set<int> heldDice(const HoldState& holds) {
    std::set<int> dice;
    for (int die = 0; die < 10; ++die)
        if (isHeld(holds, die)) dice.insert(die);
    return dice;
}

// Each case applies one action to a starting state and compares the complete set of held dice
// afterwards, so an unwanted change to another die fails too. The second number given to
// toggleHold and keepShownHolds is the count index: toggling die 3 with index 2 does nothing,
// because only dice 0 to 2 are shown.
TEST(Holds, Rules) {
    struct Case {
        const char* name;
        HoldState before;
        std::function<void(HoldState&)> act;
        std::set<int> after;
    } cases[] = {
        {"toggle holds a shown die", {}, [](HoldState& h) { toggleHold(h, 1, 2); }, {1}},
        {"toggle again frees it", holding({1, 2}), [](HoldState& h) { toggleHold(h, 1, 2); }, {2}},
        {"the last shown die", {}, [](HoldState& h) { toggleHold(h, 9, 9); }, {9}},
        {"a die not shown stays free", {}, [](HoldState& h) { toggleHold(h, 3, 2); }, {}},
        {"no die (between dice)", holding({0}), [](HoldState& h) { toggleHold(h, -1, 9); }, {0}},
        {"past the slots", {}, [](HoldState& h) { toggleHold(h, 10, 9); }, {}},
        {"kind change frees all", holding({0, 4, 9}), [](HoldState& h) { freeAllDice(h); }, {}},
        {"fewer dice: the gone lose theirs", holding({0, 2, 3, 7}), [](HoldState& h) { keepShownHolds(h, 2); }, {0, 2}},
        {"more dice: all kept", holding({0, 2}), [](HoldState& h) { keepShownHolds(h, 9); }, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are read through a const reference, while the action needs a state it can
        // change, so it works on a copy.
        HoldState holds = c.before;
        c.act(holds);
        EXPECT_EQ(heldDice(holds), c.after);
    }
}

// Only the shown slots decide, not how many holds there are: dice 1, 2 and 3 held with index 2
// gives false, because die 0 is shown and free.
TEST(Holds, AllShownHeld) {
    struct Case {
        HoldState holds;
        int countIndex;
        bool all;
    } cases[] = {
        {{}, 0, false},
        {holding({0}), 0, true},
        {holding({0, 1}), 2, false},
        {holding({0, 1, 2}), 2, true},
        {holding({1, 2, 3}), 2, false},
        {holding({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 9, true},
    };
    for (const auto& c : cases) EXPECT_EQ(allShownHeld(c.holds, c.countIndex), c.all) << c.countIndex;
}

// Kind 4 has the twenty faces numbered 28 to 47, so each slot outside the kept set must land in
// that range. Slots past the count index are rolled as well: with die 1 of three held, slots 3 to
// 9 also get new faces. When every shown die is held, no slot is touched, not even the hidden
// ones, and the request ends in RollIdle instead of RollFresh.
TEST(RollDice, HeldSlotsKeepTheirFacesAndFreeOnesRoll) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    // 99 is no face: a slot that still reads 99 was not rolled.
    const RollResults before = {99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    struct Case {
        const char* name;
        HoldState holds;
        int countIndex;
        std::set<int> kept;
        RollPhase phase;
    } cases[] = {
        {"none held", {}, 2, {}, RollFresh},
        {"second of three held", holding({1}), 2, {1}, RollFresh},
        {"first and last of ten held", holding({0, 9}), 9, {0, 9}, RollFresh},
        {"every shown die held: nothing changes", holding({0, 1, 2}), 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, RollIdle},
        {"one die, held", holding({0}), 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, RollIdle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine with the same seed for each case keeps its draws independent of the cases
        // before it.
        RandomEngine random(5);
        RollResults results = before;
        RollPhase phase = RollRequested;
        rollDice(phase, results, 4, catalogue, random, c.holds, c.countIndex);
        EXPECT_EQ(phase, c.phase);
        for (int die = 0; die < 10; ++die) {
            const int r = results[static_cast<std::size_t>(die)];
            if (c.kept.count(die)) {
                EXPECT_EQ(r, 99) << "die " << die;
            } else {
                EXPECT_TRUE(r >= 28 && r <= 47) << "die " << die << ": " << r;
            }
        }
    }
}

// Two engines with the same seed give equal results only if both calls use their draws in the same
// way. Trying several count indexes shows that the number of dice shown does not affect the draws
// while nothing is held.
TEST(RollDice, WithNothingHeldDrawsExactlyAsBefore) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    for (int countIndex : {0, 4, 9}) {
        RandomEngine a(77), b(77);
        RollResults plain{}, withHolds{};
        RollPhase phaseA = RollRequested, phaseB = RollRequested;
        rollDice(phaseA, plain, 3, catalogue, a);
        rollDice(phaseB, withHolds, 3, catalogue, b, HoldState{}, countIndex);
        EXPECT_EQ(plain, withHolds);
        EXPECT_EQ(phaseA, phaseB);
    }
}

// The cases sit on both sides of each edge. Die 0 ends at x 93 and die 1 starts at 66 + 30 = 96,
// so 94 and 95 belong to no die. Die 9 covers 624 to 687, so 687 hits it and 688 misses. A point
// on a die beyond the count index, such as (130, 30) with index 0, gives -1.
TEST(Holds, DieUnderThePoint) {
    // Die i covers x 66 i + 30 .. 66 i + 93 and y 5 .. 68.
    struct Case {
        int x, y, countIndex, die;
    } cases[] = {
        {30, 5, 0, 0},   {93, 68, 0, 0},  {29, 30, 0, -1},  {94, 30, 1, -1}, {95, 30, 1, -1},
        {96, 30, 1, 1},  {130, 4, 1, -1}, {130, 69, 1, -1}, {130, 30, 0, -1}, {687, 68, 9, 9},
        {688, 30, 9, -1}, {-40, 30, 9, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(dieAtPoint(c.x, c.y, c.countIndex), c.die) << c.x << "," << c.y;
}

// A key holds a die only as a first press of a digit with Ctrl as the sole modifier and no popup
// open. Digits 1 to 9 give dice 0 to 8 and 0 gives die 9; anything else gives -1.
TEST(Holds, KeysThatHoldDice) {
    // The defaults describe an ordinary key press, so a case spells out only what differs from it.
    const auto key = [](int code, int modifiers, bool pressed = true, bool repeat = false, bool popup = false) {
        return KeyEvent{code, modifiers, pressed, repeat, popup, {}};
    };
    struct Case {
        const char* name;
        KeyEvent event;
        int die;
    } cases[] = {
        {"Ctrl+1", key('1', kModCtrl), 0},
        {"Ctrl+5", key('5', kModCtrl), 4},
        {"Ctrl+9", key('9', kModCtrl), 8},
        {"Ctrl+0 is the tenth", key('0', kModCtrl), 9},
        {"1 alone is the lists' type-ahead", key('1', 0), -1},
        {"Ctrl+Shift+1", key('1', kModCtrl | kModShift), -1},
        {"Ctrl+Alt+1", key('1', kModCtrl | kModAlt), -1},
        {"let go", key('1', kModCtrl, false), -1},
        {"auto-repeat", key('1', kModCtrl, true, true), -1},
        {"a popup has the keyboard", key('1', kModCtrl, true, false, true), -1},
        {"Ctrl+A", key('A', kModCtrl), -1},
        {"Ctrl+Return", key(kKeyEnter, kModCtrl), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(holdKeyDie(c.event), c.die) << c.name;
}

// All five key events go through a single pass. Ctrl+2 holds die 1 and its release changes
// nothing, while the two presses of Ctrl+3 hold die 2 and free it again, leaving only die 1 held.
TEST(Holds, KeysReachThemThroughTheKeyboardAndCopyStaysPlain) {
    testing::FakePlatform fake;
    Program program;
    startUp(program, fake.platform);
    program.settings.countIndex = 2;
    // The list selection is set along with the settings because a pass applies the lists'
    // selections; a different count here would change the dice shown.
    fake.windows.selection[ListId::Count] = 2;
    // These are face numbers, not pips: faces 2, 4 and 0 of the classic die read 3, 5 and 1, which
    // add up to the 9 in the copied line.
    program.rollResults = {2, 4, 0};
    const auto ctrl = [](int digit) { return KeyEvent{digit, kModCtrl, true, false, false, {}}; };
    fake.windows.keys = {ctrl('2'), {'2', kModCtrl, false, false, false, {}}, ctrl('4'), ctrl('3'), ctrl('3')};
    ASSERT_TRUE(runPass(program, fake.platform));
    // The fourth die is not shown: its key is taken and changes nothing.
    EXPECT_EQ(heldDice(program.holds), std::set<int>{1});
    // None of the digits may be taken for the key that rolls.
    EXPECT_EQ(program.pointer.rollKey, RollKeyUp);
    EXPECT_EQ(fake.surface.description, "Classic: 3, 5 (held), 1");
    EXPECT_EQ(copyLine(program), "Classic: 3, 5, 1 = 9");
}

// The longest name the strip can have: ten held dice of the longest word. None of it is cut.
TEST(Holds, TheLongestDescriptionIsWhole) {
    Program program;
    // The program is not started here, so the catalogue that supplies the face labels has to be
    // built by hand.
    buildDiceCatalogue(program.catalogue);
    program.settings.kind = 8;  // Patch D5
    program.settings.countIndex = 9;
    program.rollResults.fill(74);  // "Развилка"
    for (int die = 0; die < 10; ++die) program.holds.held[static_cast<std::size_t>(die)] = true;
    // The buffer has to hold bytes, not letters. In UTF-8 the eight Cyrillic letters take 16 bytes
    // and " (held)" takes 7, so ten dice need 230; with nine separators of 2 and the 10 bytes of
    // the prefix, the line is 258 bytes long.
    std::string expected = "Patch D5: ";
    for (int die = 0; die < 10; ++die) expected += die == 0 ? "Развилка (held)" : ", Развилка (held)";
    DescriptionBuffer buffer;
    EXPECT_EQ(describeStrip(program, buffer), expected);
}

// A press is remembered on its own, apart from whether the button is still down, so a release in
// the same read or a later empty read does not remove it. Lost events and releasing the mouse do
// discard it. Taking the press clears it, which is why the second call must give 0.
TEST(Mouse, PressesAreTakenOnceEvenWhenReleasedInTheSameRead) {
    struct Case {
        const char* name;
        // Each inner list is what the device delivers to one read.
        std::vector<std::vector<MouseEvent>> reads;
        bool releaseBetween;
        int press;
    } cases[] = {
        {"quick click in one read", {{{Kind::Button, 0, 0, 2, true}, {Kind::Button, 0, 0, 2, false}}}, false, 1},
        {"press, then a read without events", {{{Kind::Button, 0, 0, 2, true}}, {}}, false, 1},
        {"release alone", {{{Kind::Button, 0, 0, 2, false}}}, false, 0},
        {"another button", {{{Kind::Button, 0, 0, 1, true}}}, false, 0},
        {"lost events", {{{Kind::Button, 0, 0, 2, true}}, {{Kind::Lost}}}, false, 0},
        {"released since", {{{Kind::Button, 0, 0, 2, true}}}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakePointerDevice device;
        Mouse mouse(device);
        mouse.captureMouse(CaptureChoice::Capture);
        for (const auto& events : c.reads) {
            device.incoming = events;
            mouse.readMouse();
        }
        if (c.releaseBetween) mouse.releaseMouse();
        EXPECT_EQ(mouse.takeMousePress(2), c.press);
        EXPECT_EQ(mouse.takeMousePress(2), 0);
    }
}

// A started program together with the fakes it runs on, for tests that work by whole passes. The
// fake is declared before the program so that it is built first and destroyed last.
struct Started {
    testing::FakePlatform fake;
    Program program;
    // The settings file must be in place before startUp for the program to begin with it. Its
    // first line is the kind and its second the number of dice, counted from 1: "4\r\n3" is kind 4
    // with three dice, which becomes count index 2.
    explicit Started(const char* settings) {
        const std::string file = settings;
        fake.files.files["data/cfg.px"] = std::vector<std::uint8_t>(file.begin(), file.end());
        startUp(program, fake.platform);
        fake.media.sprites.put(kProbeSprite, testing::solidPicture(1, 1, 0xFFFFFFFF));
        fake.media.sprites.put(kCursorSprite, testing::solidPicture(16, 16, 0xFFFFFFFF));
        fake.sound.loaded = true;
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded.
    void pass() { ASSERT_TRUE(runPass(program, fake.platform)); }
    // The pointer comes to (x, y) on the strip, which captures the mouse.
    void pointTo(int x, int y) {
        // The position is set first, so the pass that follows already sees the pointer there and
        // has taken the capture by its end.
        program.pointerX = x;
        program.pointerY = y;
        pass();
        ASSERT_TRUE(program.pointer.captured);
    }
    // Replaces whatever the device was going to deliver with one button event, then runs one pass.
    // Button 1 is the left one and 2 the right.
    void button(int number, bool pressed) {
        fake.device.incoming = {{Kind::Button, 0, 0, number, pressed}};
        pass();
    }
    // Press and release arrive in the same read, so this relies on the press being remembered
    // after the button is up.
    void rightClick() {
        fake.device.incoming = {{Kind::Button, 0, 0, 2, true}, {Kind::Button, 0, 0, 2, false}};
        pass();
    }
};

// The start is five classic dice with 0, 2 and 4 held. A count of 1 shows dice 0 and 1, so only
// the hold on 0 survives; a change of kind frees everything, even when the count changes with it.
TEST(Holds, SelectionChanges) {
    struct Case {
        const char* name;
        int count;
        DiceKind kind;
        std::set<int> after;
    } cases[] = {
        {"kind", 4, 3, {}},
        {"fewer dice", 1, 0, {0}},
        {"more dice", 9, 0, {0, 2, 4}},
        {"fewer dice and a kind", 2, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Started s("0\r\n5\r\n0\r\n0\r\n");
        s.program.holds = holding({0, 2, 4});
        const RollResults before = s.program.rollResults;
        s.fake.windows.selection[ListId::Count] = c.count;
        s.fake.windows.selection[ListId::Kind] = c.kind;
        s.pass();
        EXPECT_EQ(heldDice(s.program.holds), c.after);
        // Results are face numbers across the whole catalogue, and the check relies on the kinds
        // not sharing numbers: a slot rolled for another kind then cannot keep its old value by
        // chance. All ten slots are checked, including the hidden ones.
        if (c.kind != 0) {
            // The new kind is rolled whole.
            for (int die = 0; die < 10; ++die) EXPECT_NE(s.program.rollResults[die], before[die]) << die;
        }
    }
}

// Die 2 of three, held by a right click, keeps its face through rolls from the first die; a
// second right click frees it.
TEST(Holds, RightClickHoldsThroughRollsAndFrees) {
    Started s("4\r\n3\r\n0\r\n0\r\n");  // three twenty-sided dice
    // x 130 lies on die 1, which covers 96 to 159; x 50, used for rolling below, lies on die 0.
    s.pointTo(130, 30);
    s.rightClick();
    ASSERT_EQ(heldDice(s.program.holds), std::set<int>{1});
    const auto kept = s.program.rollResults[1];
    const auto plays = s.fake.sound.plays.size();
    std::set<int> firstDieFaces;
    s.pointTo(50, 30);
    for (int roll = 0; roll < 6; ++roll) {
        s.button(1, true);
        s.pass();
        EXPECT_EQ(s.program.rollPhase, RollFresh);
        s.button(1, false);
        s.pass();
        EXPECT_EQ(s.program.rollResults[1], kept);
        firstDieFaces.insert(s.program.rollResults[0]);
        const std::string label(s.program.catalogue.faceLabels[static_cast<std::size_t>(kept)]);
        // The commas on both sides tie the mark to the middle die, since the first has none before
        // it and the last none after.
        EXPECT_NE(s.fake.surface.description.find(", " + label + " (held), "), std::string::npos)
            << s.fake.surface.description;
    }
    // Without this, the test would also pass if the rolls changed nothing at all; six rolls must
    // show at least two faces on the free first die.
    EXPECT_GT(firstDieFaces.size(), 1u);
    EXPECT_EQ(s.fake.sound.plays.size(), plays + 6);
    // Another point on the same die: the hold belongs to the die, not to the spot that was
    // clicked.
    s.pointTo(140, 60);
    s.rightClick();
    EXPECT_EQ(heldDice(s.program.holds), std::set<int>{});
    s.pass();
    EXPECT_EQ(s.fake.surface.description.find(" (held)"), std::string::npos) << s.fake.surface.description;
}

// A die held while the dice shake keeps the face the player saw before the shake began, not one
// drawn behind the shaker, whether it is held from the keyboard or with the right button.
TEST(Holds, ADieHeldDuringAShakeKeepsTheFaceItShowedBefore) {
    for (bool rightButton : {false, true}) {
        SCOPED_TRACE(rightButton ? "right click on die 2" : "Ctrl+2");
        Started s("4\r\n3\r\n0\r\n0\r\n");  // three twenty-sided dice
        s.pointTo(130, 30);
        s.pass();
        ASSERT_EQ(s.program.rollPhase, RollIdle);
        const auto seen = s.program.rollResults[1];
        // Enter goes down and is not released until after the hold, so the dice keep shaking
        // through the passes in between.
        s.fake.windows.keys = {{kKeyEnter, 0, true, false, false, {}}};
        bool drawnBehind = false;
        for (int pass = 0; pass < 4; ++pass) {
            s.pass();
            drawnBehind = drawnBehind || s.program.rollResults[1] != seen;
        }
        // If the shake had never changed die 2, finding the earlier face on it later would prove
        // nothing.
        ASSERT_TRUE(drawnBehind) << "the shake never drew another face for die 2";
        if (rightButton)
            s.rightClick();
        else {
            s.fake.windows.keys = {{'2', kModCtrl, true, false, false, {}}};
            s.pass();
        }
        ASSERT_EQ(heldDice(s.program.holds), std::set<int>{1});
        // The earlier face is back in the same pass that takes the hold, and it must still be
        // there after the shake ends.
        EXPECT_EQ(s.program.rollResults[1], seen);
        s.pass();
        s.fake.windows.keys = {{kKeyEnter, 0, false, false, false, {}}};
        s.pass();
        s.pass();
        EXPECT_EQ(s.program.rollPhase, RollIdle);
        EXPECT_EQ(s.program.rollResults[1], seen);
        const std::string label(s.program.catalogue.faceLabels[static_cast<std::size_t>(seen)]);
        EXPECT_NE(s.fake.surface.description.find(", " + label + " (held), "), std::string::npos)
            << s.fake.surface.description;
    }
}

// A press and a release of the left button that reach the program together, as a tap on a
// touchpad or xdotool click sends them, roll the dice once, with one rattle.
TEST(Holds, AClickOnTheFirstDieWithinOnePassRollsOnce) {
    Started s("4\r\n3\r\n0\r\n0\r\n");
    s.pointTo(50, 30);
    s.pass();
    const RollResults before = s.program.rollResults;
    const auto plays = s.fake.sound.plays.size();
    s.fake.device.incoming = {{Kind::Button, 0, 0, 1, true}, {Kind::Button, 0, 0, 1, false}};
    s.pass();
    EXPECT_EQ(s.program.rollPhase, RollFresh);
    // The roll is fresh right after the click's pass; these passes let it settle to idle and would
    // expose a second roll or rattle.
    for (int pass = 0; pass < 3; ++pass) s.pass();
    EXPECT_EQ(s.program.rollPhase, RollIdle);
    EXPECT_NE(s.program.rollResults, before);
    EXPECT_EQ(s.fake.sound.plays.size(), plays + 1);
}

// Clicks closer together than passes are each a roll with its own rattle, however many reach
// one pass; the same clicks off the first die roll nothing, then or later.
TEST(Holds, ClicksOnTheFirstDieInOnePassAreEachARoll) {
    struct Case {
        const char* name;
        Point at;
        int clicks;
        std::size_t rattles;
    } cases[] = {
        {"three on the first die", {50, 30}, 3, 3},
        {"twenty on the first die", {50, 30}, 20, 20},
        {"three on the second die", {130, 30}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Started s("4\r\n3\r\n0\r\n0\r\n");
        s.pointTo(c.at.x, c.at.y);
        s.pass();
        const auto plays = s.fake.sound.plays.size();
        for (int click = 0; click < c.clicks; ++click) {
            // Events are appended rather than assigned, so all the clicks wait together for the
            // next pass.
            s.fake.device.incoming.push_back({Kind::Button, 0, 0, 1, true});
            s.fake.device.incoming.push_back({Kind::Button, 0, 0, 1, false});
        }
        s.pass();
        // Three passes for each click leave time for queued rolls to play out one after another,
        // 60 passes for twenty clicks.
        for (int pass = 0; pass < 3 * c.clicks; ++pass) s.pass();
        // Clicks made on the second die must be dropped, not saved: were they still pending, they
        // would roll now that the pointer is on the first die.
        s.pointTo(50, 30);
        for (int pass = 0; pass < 3; ++pass) s.pass();
        EXPECT_EQ(s.fake.sound.plays.size(), plays + c.rattles);
        EXPECT_EQ(s.program.rollPhase, RollIdle);
    }
}

TEST(Holds, EveryDieHeldRollsNothingAndIsSilent) {
    for (bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "Return" : "left button on the first die");
        Started s("0\r\n2\r\n0\r\n0\r\n");
        // These two points lie on dice 0 and 1, the only ones shown, so both end up held.
        for (int x : {50, 130}) {
            s.pointTo(x, 30);
            s.rightClick();
        }
        const RollResults before = s.program.rollResults;
        const auto plays = s.fake.sound.plays.size();
        s.pointTo(50, 30);
        if (keyboard) {
            s.fake.windows.keys = {{kKeyEnter, 0, true, false, false, {}}};
            s.pass();
            s.fake.windows.keys = {{kKeyEnter, 0, false, false, false, {}}};
            s.pass();
        } else {
            s.button(1, true);
            s.button(1, false);
        }
        EXPECT_EQ(s.program.rollPhase, RollIdle);
        // One more pass catches a roll or sound that would come late.
        s.pass();
        EXPECT_EQ(s.program.rollResults, before);
        EXPECT_EQ(s.fake.sound.plays.size(), plays);
    }
}

// The gap is x 94 to 95, dice end at y 68, and a fourth die would cover x 228 to 291. pointTo
// requires the capture at each point, so the click is refused for its position and not because the
// mouse was free.
TEST(Holds, RightClickOffTheDiceHoldsNothing) {
    // Between the first two dice, on a label, where a fourth die would be.
    for (Point at : {Point{95, 30}, Point{130, 80}, Point{240, 30}}) {
        Started s("0\r\n3\r\n0\r\n0\r\n");
        s.pointTo(at.x, at.y);
        s.rightClick();
        EXPECT_EQ(heldDice(s.program.holds), std::set<int>{}) << at.x << "," << at.y;
    }
}

// The click comes in the very pass in which the pointer reaches the die from off the strip, before
// the capture is taken; it still holds that die. A click made off the strip holds nothing once
// the pointer moves on to a die.
TEST(Holds, RightClickAsThePointerArrivesHoldsThatDie) {
    const Point dieTwo{130, 30};
    for (Point from : {Point{1, 30}, Point{258, 30}, Point{130, 1}, Point{130, 105}}) {
        SCOPED_TRACE(::testing::Message() << "from " << from.x << "," << from.y);
        Started s("0\r\n3\r\n0\r\n0\r\n");
        s.program.pointerX = from.x;
        s.program.pointerY = from.y;
        s.pass();
        ASSERT_FALSE(s.program.pointer.captured);
        // The position is set directly because pointTo would run a pass and capture the mouse
        // before the click; here the click's own pass must be the one that sees the arrival.
        s.program.pointerX = dieTwo.x;
        s.program.pointerY = dieTwo.y;
        s.rightClick();
        s.pass();
        EXPECT_EQ(heldDice(s.program.holds), std::set<int>{1});

        // The opposite order in a separate program: the click's pass runs while the pointer is
        // still off the strip, and only then does the pointer move to the die.
        Started off("0\r\n3\r\n0\r\n0\r\n");
        off.program.pointerX = from.x;
        off.program.pointerY = from.y;
        off.pass();
        off.rightClick();
        off.pointTo(dieTwo.x, dieTwo.y);
        off.pass();
        EXPECT_EQ(heldDice(off.program.holds), std::set<int>{});
    }
}

}  // namespace
}  // namespace plomvex
