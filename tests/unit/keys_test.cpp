/*
 * Checks the path from a key event to what the player sees, hears, copies or finds saved. One
 * group of tests calls pure functions directly: keyAction turns an event into an action, and
 * copyLine and totalText turn a Program's results into text. The other group drives a whole
 * Program through Shown, which owns a fake platform. Keys, list selections and menu choices are
 * put into the fake before a pass, and its recorded texts, sounds, copies, menus and files are
 * read after it. State carries over between passes, so the order of the passes is part of each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/keys.h"
#include "app/strip.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using testing::FakePlatform;

// These helpers fill KeyEvent by position: key, modifiers, pressed, auto-repeating, popup open,
// place. Reordering the struct's members would change what they mean, and neighbouring flags could
// swap without a compile error.
KeyEvent press(int key, int modifiers = 0) { return {key, modifiers, true, false, false, {}}; }
KeyEvent release(int key) { return {key, 0, false, false, false, {}}; }
// A held key arrives as pairs of repeatRelease and repeat, both with the fourth member set. That
// flag is what tells a repeat's release from the player really letting go.
KeyEvent repeat(int key) { return {key, 0, true, true, false, {}}; }
KeyEvent repeatRelease(int key) { return {key, 0, false, true, false, {}}; }
// The event is taken by value and handed back, so it wraps any of the other helpers, as in
// inPopup(release(kKeyEnter)).
KeyEvent inPopup(KeyEvent e) {
    e.popupOpen = true;
    return e;
}
// The right button travels as a key event like the others, but its place matters: keyAction weighs
// it against the strip and the lists.
KeyEvent rightButtonAt(int x, int y) { return {kKeyRightButton, 0, true, false, false, {x, y}}; }

// Rows come in near pairs that differ in one property, so each pins one condition. Letting go of
// Enter must end a roll even with a popup open, or dice held when the popup appeared would shake
// on. The right-button rows pin the edges of the menu's area: x = 130 at y = 100 opens it, while x
// = 129 at y = 110 is still the list and y = 99 is still the strip.
TEST(KeyRules, EachEventAsksForItsAction) {
    struct Case {
        const char* name;
        KeyEvent event;
        KeyAction expected;
    } cases[] = {
        {"Return or Enter", press(kKeyEnter), KeyAction::RollPress},
        {"auto-repeat", repeat(kKeyEnter), KeyAction::None},
        {"auto-repeat's release", repeatRelease(kKeyEnter), KeyAction::None},
        {"let go", release(kKeyEnter), KeyAction::RollRelease},
        {"in a popup it picks the item", inPopup(press(kKeyEnter)), KeyAction::None},
        {"let go after a popup took the press", inPopup(release(kKeyEnter)), KeyAction::RollRelease},
        {"Shift+Return", press(kKeyEnter, kModShift), KeyAction::None},
        {"window lost the keyboard", {kKeyFocusLost, 0, false, false, false, {}}, KeyAction::RollRelease},
        {"Copy", press(kKeyCopy), KeyAction::Copy},
        {"Copy in a popup", inPopup(press(kKeyCopy)), KeyAction::None},
        {"plain C is type-ahead", press('C'), KeyAction::None},
        {"M", press('M'), KeyAction::ToggleSound},
        {"M repeating", repeat('M'), KeyAction::None},
        {"M let go", release('M'), KeyAction::None},
        {"Ctrl+M", press('M', kModCtrl), KeyAction::None},
        {"Menu key", press(kKeyMenu), KeyAction::Menu},
        {"Menu key over a popup", inPopup(press(kKeyMenu)), KeyAction::None},
        {"right button right of the lists", rightButtonAt(130, 100), KeyAction::Menu},
        {"right button at the far corner", rightButtonAt(705, 119), KeyAction::Menu},
        {"right button on the count list", rightButtonAt(129, 110), KeyAction::None},
        {"right button on the strip", rightButtonAt(300, 99), KeyAction::None},
        {"space stays the lists'", press(' '), KeyAction::None},
        {"Ctrl+H", press('H', kModCtrl), KeyAction::History},
        {"plain H is type-ahead", press('H'), KeyAction::None},
        {"Ctrl+Shift+H", press('H', kModCtrl | kModShift), KeyAction::None},
        {"Ctrl+H in a popup", inPopup(press('H', kModCtrl)), KeyAction::None},
        {"Ctrl+Q", press('Q', kModCtrl), KeyAction::Quit},
        {"plain Q is type-ahead", press('Q'), KeyAction::None},
        {"Ctrl+Q in a popup", inPopup(press('Q', kModCtrl)), KeyAction::None},
        {"Copy in the History window", press(kKeyHistoryCopy), KeyAction::CopyHistory},
        {"Clear in the History window", press(kKeyHistoryClear), KeyAction::ClearHistory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyAction(c.event), c.expected);
    }
}

// Three dice, the start-up roll shown, sound heard.
struct Shown {
    // The fake is declared before the program and so outlives it when a Shown is destroyed. Tests
    // reach into both members directly.
    FakePlatform fake;
    Program program;
    Shown() {
        startUp(program, fake.platform);
        fake.sound.loaded = true;
        // The setting and the count list's selection are both set to index 2, which means three
        // dice. A pass reads the lists, so if only one were set the two would disagree from the
        // start.
        program.settings.countIndex = 2;
        fake.windows.selection[ListId::Count] = 2;
        // This pass brings the start-up roll on screen before a test sends its first key. The
        // sounds recorded so far are then dropped, so that plays holds only what the test itself
        // causes.
        pass();
        fake.sound.plays.clear();
    }
    // The keys are replaced on each call, so a pass without arguments reads none instead of those
    // of the pass before. A failed ASSERT here leaves only this function, and the calling test
    // goes on. A pass that is expected to end the program has to call runPass itself.
    void pass(std::vector<KeyEvent> keys = {}) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(program, fake.platform));
    }
    // What the pass showed: "shake" (no labels) or "faces", and "+sound" when it played.
    std::string shown(std::size_t playsBefore) const {
        // Labels are drawn only on resting dice, so an empty list of texts stands for shaking. The
        // plays add up over passes, which is why the caller hands in the count it took before the
        // pass.
        std::string s = fake.surface.texts.empty() ? "shake" : "faces";
        if (fake.sound.plays.size() > playsBefore) s += "+sound";
        return s;
    }
};

// Every press of the key table does what its row says: none is taken first by another row.
// The right button counts only beside the lists, where it is pressed here.
TEST(KeyRules, EveryPressOfTheTableDoesWhatItsRowSays) {
    // The same geometry serves the press and the rule, so the place chosen for the right button
    // stays below the strip if the strip's height changes.
    const StripGeometry geometry;
    for (const KeyRow& row : kKeyRows)
        for (const KeyChord& chord : row.chords) {
            // A key of 0 marks a chord slot that the row leaves unused; there is no press to test
            // for it.
            if (chord.key == 0) continue;
            KeyEvent press{chord.key, chord.modifiers};
            // The place is set for every chord, though it matters only to the right button. An x
            // of 10000 lies far to the right of the lists, and one past the strip's height lies
            // below the strip.
            press.at = Point{10000, geometry.height() + 1};
            EXPECT_EQ(keyAction(press, geometry), row.action) << row.keys << " " << chord.key;
        }
}

// A roll shows one pass after the release that makes it. Two taps in one pass therefore take four
// passes: shake, faces with sound, shake, faces with sound. The second tap must wait for the first
// result to show, or the player would miss a roll. Losing the keyboard counts as letting go, and a
// release with no press before it does nothing. With M pressed once a roll still shows its faces
// but plays no sound.
TEST(KeyRoll, PassesShakeWhileHeldAndRollOnceWhenLetGo) {
    struct Case {
        const char* name;
        std::vector<std::vector<KeyEvent>> passes;  // the keys each pass reads
        std::vector<std::string> shown;
        int rolls;
    } cases[] = {
        {"held, repeating, let go",
         {{press(kKeyEnter)},
          {repeatRelease(kKeyEnter), repeat(kKeyEnter)},
          {repeatRelease(kKeyEnter), repeat(kKeyEnter), repeatRelease(kKeyEnter), repeat(kKeyEnter)},
          {release(kKeyEnter)},
          {},
          {}},
         {"shake", "shake", "shake", "shake", "faces+sound", "faces"},
         1},
        {"a tap within one pass", {{press(kKeyEnter), release(kKeyEnter)}, {}, {}}, {"shake", "faces+sound", "faces"}, 1},
        {"popup open: the key is the popup's", {{inPopup(press(kKeyEnter))}, {inPopup(release(kKeyEnter))}, {}},
         {"faces", "faces", "faces"}, 0},
        {"the window loses the keyboard while held",
         {{press(kKeyEnter)}, {{kKeyFocusLost, 0, false, false, false, {}}}, {}},
         {"shake", "shake", "faces+sound"}, 1},
        {"quiet mode: M, then a roll", {{press('M'), release('M')}, {press(kKeyEnter), release(kKeyEnter)}, {}},
         {"faces", "shake", "faces"}, 1},
        {"M twice: heard again", {{press('M'), press('M')}, {press(kKeyEnter), release(kKeyEnter)}, {}},
         {"faces", "shake", "faces+sound"}, 1},
        // Quick presses: each waits for the roll before it to show, then rolls on its own.
        {"two taps within one pass",
         {{press(kKeyEnter), release(kKeyEnter), press(kKeyEnter), release(kKeyEnter)}, {}, {}, {}},
         {"shake", "faces+sound", "shake", "faces+sound"}, 2},
        {"pressed again in the pass that shows the last roll",
         {{press(kKeyEnter), release(kKeyEnter)}, {press(kKeyEnter), release(kKeyEnter)}, {}, {}},
         {"shake", "faces+sound", "shake", "faces+sound"}, 2},
        {"a tap every pass",
         {{press(kKeyEnter), release(kKeyEnter)}, {press(kKeyEnter), release(kKeyEnter)},
          {press(kKeyEnter), release(kKeyEnter)}, {}, {}, {}, {}, {}},
         {"shake", "faces+sound", "shake", "faces+sound", "shake", "faces+sound", "faces", "faces"}, 3},
        {"pressed again while the last roll shows, then held",
         {{press(kKeyEnter), release(kKeyEnter)}, {press(kKeyEnter)}, {}, {release(kKeyEnter)}, {}},
         {"shake", "faces+sound", "shake", "shake", "faces+sound"}, 2},
        {"let go and pressed again in one pass while held",
         {{press(kKeyEnter)}, {release(kKeyEnter), press(kKeyEnter)}, {release(kKeyEnter)}, {}, {}},
         {"shake", "shake", "faces+sound", "shake", "faces+sound"}, 2},
        {"a tap waiting when the window loses the keyboard",
         {{press(kKeyEnter), release(kKeyEnter), press(kKeyEnter), {kKeyFocusLost, 0, false, false, false, {}}}, {}, {}, {}},
         {"shake", "faces+sound", "shake", "faces+sound"}, 2},
        {"a release without its press rolls nothing", {{release(kKeyEnter)}, {release(kKeyEnter)}, {}},
         {"faces", "faces", "faces"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Shown for each case keeps held keys, waiting taps and quiet mode from leaking
        // into the next one.
        Shown s;
        const auto before = s.program.rollResults;
        int changes = 0;
        std::vector<std::string> shown;
        for (const auto& keys : c.passes) {
            // Both are taken before the pass, since sounds pile up and results are overwritten.
            // The comparisons below then speak of this pass alone.
            const auto plays = s.fake.sound.plays.size();
            const auto results = s.program.rollResults;
            s.pass(keys);
            shown.push_back(s.shown(plays));
            if (results != s.program.rollResults) ++changes;
        }
        EXPECT_EQ(shown, c.shown);
        // This asks only whether the results changed at all, because a new roll may land on the
        // faces already there. The exact number of rolls is checked through the history.
        EXPECT_EQ(changes > 0, c.rolls > 0) << "results before " << before[0];
        // Each roll the player asked for is one line in the history.
        const std::string history = s.fake.files.text(std::string(kHistoryPath));
        // A case with no rolls expects no lines, so this also shows that the start-up roll is not
        // written to the history.
        EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), c.rolls) << history;
        // The keys never touch the lists.
        EXPECT_EQ(s.program.settings.kind, 0);
        EXPECT_EQ(s.program.settings.countIndex, 2);
    }
}

// Faces in the table count from 0 within their kind. Numbered kinds print each face plus one and
// then the sum: {16, 2, 19} becomes 17, 3, 20 = 40. Kinds with named faces list the names and give
// no sum.
TEST(CopyLine, OneLineForEveryKind) {
    struct Case {
        DiceKind kind;
        std::vector<int> faces;  // within the kind
        const char* expected;
    } cases[] = {
        {0, {0, 5, 2}, "Classic: 1, 6, 3 = 10"},
        {1, {0, 1, 0}, "Coin: Орёл, Решка, Орёл"},
        {2, {7}, "Dice D8: 8 = 8"},
        {3, {11, 0}, "Dice D12: 12, 1 = 13"},
        {4, {16, 2, 19}, "Dice D20: 17, 3, 20 = 40"},
        {4, {19, 19, 19, 19, 19, 19, 19, 19, 19, 19}, "Dice D20: 20, 20, 20, 20, 20, 20, 20, 20, 20, 20 = 200"},
        {5, {0, 7}, "Compass: Север, СВ"},
        {6, {7}, "Zodiac: Скорп-н"},
        {7, {3, 0}, "Suit D4: Бубны, Трефы"},
        {8, {4}, "Patch D5: Поворот"},
        {9, {0, 1, 2, 3}, "Elements: Вода, Огонь, Земля, Воздух"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Program p;
        // The catalogue has to be built first, because the kind's range is read from it below and
        // copyLine looks the faces up through it.
        buildDiceCatalogue(p.catalogue);
        p.settings.kind = c.kind;
        // The setting is an index, one less than the number of dice: three faces give 2.
        p.settings.countIndex = static_cast<int>(c.faces.size()) - 1;
        const int first = p.catalogue.kindRanges[static_cast<std::size_t>(c.kind)].first;
        // Results hold positions in the whole catalogue, not within a kind, so the start of the
        // kind's range is added to each face.
        for (std::size_t i = 0; i < c.faces.size(); ++i) p.rollResults[i] = first + c.faces[i];
        EXPECT_EQ(copyLine(p), c.expected);
    }
}

TEST(CopyLine, CopiesWhatIsShownAndNothingWhileTheDiceShake) {
    Shown s;
    // Taken before any key is sent, so the copy is compared with the roll that was on screen at
    // that moment.
    const std::string expected = copyLine(s.program);
    ASSERT_TRUE(expected.starts_with("Classic: ")) << expected;
    s.pass({press(kKeyCopy)});
    EXPECT_EQ(s.fake.windows.copied, std::vector<std::string>{expected});
    s.pass({press(kKeyEnter)});
    // Return was pressed in the pass before and not let go, so the dice still shake and Copy must
    // leave the list of copies at one.
    s.pass({press(kKeyCopy)});
    EXPECT_EQ(s.fake.windows.copied.size(), 1u) << "copied while shaking";
    s.pass({release(kKeyEnter)});
    // The roll is made but not yet shown: still nothing to copy.
    s.pass({press(kKeyCopy)});
    // The pass before this one brought the roll on screen, so this Copy is the first that may
    // work. A total of exactly two copies also proves that the earlier one added nothing;
    // otherwise there would be three.
    s.pass({press(kKeyCopy)});
    ASSERT_EQ(s.fake.windows.copied.size(), 2u);
    EXPECT_EQ(s.fake.windows.copied[1], copyLine(s.program));
}

// The first three dice show 1, 2 and 6, so three dice give 9, and ten dice add seven 4s for 9 + 28
// = 37. A single die, and dice that still shake, give an empty text. So do the kinds without
// numbers here, where the three faces all differ and there is no repeat to count.
TEST(Total, ShownForNumberedKindsWhenTheRowHasRoom) {
    struct Case {
        const char* name;
        DiceKind kind;
        int countIndex;
        bool shaking;
        const char* expected;
    } cases[] = {
        {"Classic", 0, 2, false, "= 9"},
        {"Dice D8", 2, 2, false, "= 9"},
        {"Dice D12", 3, 2, false, "= 9"},
        {"Dice D20", 4, 2, false, "= 9"},
        {"ten dice", 4, 9, false, "= 37"},
        {"shaking", 0, 2, true, ""},
        {"one die wide", 0, 0, false, ""},
        {"Coin", 1, 2, false, ""},
        {"Compass", 5, 2, false, ""},
        {"Elements", 9, 2, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        buildDiceCatalogue(p.catalogue);
        p.settings.kind = c.kind;
        p.settings.countIndex = c.countIndex;
        // Faces 1, 2, 6 on the first three dice, then 4s.
        const int first = p.catalogue.kindRanges[static_cast<std::size_t>(c.kind)].first;
        // All places are filled, even those past the number of dice in use. A sum that ran over
        // the unused ones would give 37 where 9 is expected.
        p.rollResults.fill(first + 3);
        p.rollResults[0] = first;
        p.rollResults[1] = first + 1;
        p.rollResults[2] = first + 5;
        EXPECT_EQ(totalText(p, c.shaking), c.expected);
    }
}

// The total must vanish in the pass where Return goes down and come back only once the new roll
// shows, which takes one more pass after the release.
TEST(Total, FollowsThePassesShakingAndTheKind) {
    Shown s;
    EXPECT_EQ(s.fake.windows.total, totalText(s.program, false));
    EXPECT_TRUE(s.fake.windows.total.starts_with("= "));
    s.pass({press(kKeyEnter)});
    EXPECT_EQ(s.fake.windows.total, "");
    s.pass({release(kKeyEnter)});
    s.pass();
    EXPECT_EQ(s.fake.windows.total, totalText(s.program, false));
    // Three coins show a face twice at least: the place of the total counts the repeats.
    s.fake.windows.selection[ListId::Kind] = 1;
    // The kind was changed in the list, not in the settings, so passes have to run for the program
    // to take it over. The total is read after the second.
    s.pass();
    s.pass();
    EXPECT_EQ(s.fake.windows.total, totalText(s.program, false));
    EXPECT_NE(s.fake.windows.total.find("×"), std::string::npos) << s.fake.windows.total;
    EXPECT_FALSE(s.fake.windows.total.starts_with("= "));
}

// The whole menu as a player sees it in English with Normal dice: the sizes one group with the
// keys that reach them, Language a submenu of its own.
constexpr const char* kMenu =
    " Roll (Return), Roll… (Ctrl+R), Copy (Ctrl+C), History… (Ctrl+H), Chances… (Ctrl+P), Sound (M) [x] | Normal Dice (x), Large Dice (Ctrl+=) ( ), "
    "Huge Dice ( ) | Language > {System (x), English ( ), Deutsch ( ), Español ( ), Français ( ), Polski ( ), "
    "Русский ( ), Українська ( )} | About Plomvex, Quit (Ctrl+Q)";

// The expected text begins with the place where the menu opens. The right button opens it at the
// pointer, here 200,110; the Menu key opens it at 130,100, just right of the lists and below the
// strip. The choice is acted on within the same pass, so the checks follow straight after it: Roll
// has already set the dice shaking, and a choice of -1 stands for a dismissed menu and changes
// nothing.
TEST(ContextMenu, ShowsEveryEntryWithItsShortcutAndDoesWhatItSays) {
    struct Case {
        const char* name;
        KeyEvent opener;
        int choice;
        std::string menu;
        bool quietAfter;
        std::size_t copies;
        std::size_t boxes;
        bool shakesNext;
    } cases[] = {
        {"Menu key, dismissed", press(kKeyMenu), -1,
         std::string("130,100") + kMenu, false, 0, 0, false},
        {"right button, Roll", rightButtonAt(200, 110), MenuRoll,
         std::string("200,110") + kMenu, false, 0, 0, true},
        {"Copy", press(kKeyMenu), MenuCopy, std::string("130,100") + kMenu, false,
         1, 0, false},
        {"Sound off", press(kKeyMenu), MenuSound, std::string("130,100") + kMenu,
         true, 0, 0, false},
        {"About", press(kKeyMenu), MenuAbout, std::string("130,100") + kMenu,
         false, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s;
        // Must be set before the pass, because the menu opens and is answered inside it.
        s.fake.windows.menuChoice = c.choice;
        s.pass({c.opener});
        EXPECT_EQ(s.fake.windows.menus, std::vector<std::string>{c.menu});
        EXPECT_EQ(s.program.quiet, c.quietAfter);
        EXPECT_EQ(s.fake.windows.copied.size(), c.copies);
        EXPECT_EQ(s.fake.windows.messages.size(), c.boxes);
        EXPECT_EQ(s.fake.surface.texts.empty(), c.shakesNext);
    }
}

TEST(ContextMenu, SoundEntryShowsQuietModeAndAboutNamesVersionAndLicence) {
    Shown s;
    s.program.quiet = true;
    s.fake.windows.menuChoice = MenuAbout;
    s.pass({press(kKeyMenu)});
    EXPECT_NE(s.fake.windows.menus.at(0).find("Sound (M) [ ]"), std::string::npos);
    // One die wide, the keyboard's menu opens at the row's start.
    s.program.settings.countIndex = 0;
    // The list is changed along with the setting, as in Shown, so that the pass does not find the
    // two at odds.
    s.fake.windows.selection[ListId::Count] = 0;
    s.pass({press(kKeyMenu)});
    // The space after the place is the one that starts the menu's text. Matching from the start of
    // the string matters, as a plain search for the place would also find it at the end of longer
    // numbers.
    EXPECT_TRUE(s.fake.windows.menus.at(1).starts_with("0,100 "));
    const std::string& about = s.fake.windows.messages.at(0);
    // The version is joined to its neighbours as adjacent string literals, so PLOMVEX_VERSION has
    // to be a string literal itself.
    EXPECT_TRUE(about.starts_with("About Plomvex: Plomvex " PLOMVEX_VERSION "\n")) << about;
    EXPECT_NE(about.find("Copyright (c) 2026 the Plomvex developers"), std::string::npos);
    EXPECT_NE(about.find("MIT licence"), std::string::npos);
}

// The Menu key with the pointer resting on the strip: the grab would keep every click and the
// visible pointer from the menu and from the About box it opens.
TEST(ContextMenu, OpensWithThePointerFreeAndTheStripTakesItBackAfter) {
    struct Case {
        const char* name;
        int choice;
    } cases[] = {{"dismissed", -1}, {"About", MenuAbout}, {"Roll", MenuRoll}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s;
        // The strip needs a picture under the pointer's place at 40,30 before it takes the
        // pointer. The two passes then give it time to do so.
        s.fake.media.sprites.put(kProbeSprite, testing::solidPicture(1, 1, 0xFFFFFFFF));
        s.program.pointerX = 40;
        s.program.pointerY = 30;
        s.pass();
        s.pass();
        // Without this the test could pass for the wrong reason: a pointer that was not held to
        // begin with is also free under the menu.
        ASSERT_TRUE(s.fake.device.confined);
        std::vector<std::string> heldUnder;
        // The state has to be looked at while the menu or box is open, hence the hooks. After the
        // pass it would no longer tell. Names are gathered instead of a flag, so a failure says
        // which of the two opened with the pointer held.
        const auto look = [&](const char* what) {
            if (s.fake.device.confined || s.fake.device.acquired) heldUnder.push_back(what);
        };
        s.fake.windows.whileMenu = [&] { look("menu"); };
        s.fake.windows.whileMessageBox = [&] { look("box"); };
        s.fake.windows.menuChoice = c.choice;
        s.pass({press(kKeyMenu)});
        EXPECT_EQ(s.fake.windows.menus.size(), 1u);
        EXPECT_EQ(heldUnder, std::vector<std::string>{});
        EXPECT_EQ(s.fake.windows.messages.size(), c.choice == MenuAbout ? 1u : 0u);
        // One further pass is enough for the strip to take the pointer back, whichever entry was
        // chosen.
        s.pass();
        EXPECT_TRUE(s.program.pointer.captured);
        EXPECT_TRUE(s.fake.device.confined);
    }
}

// Ctrl+Q and the menu's Quit end the program as the close button does: that pass draws its
// frame and applies no more list changes, and the settings and the choices are saved.
TEST(ContextMenu, QuitEndsThePassAsTheCloseButtonDoes) {
    struct Case {
        const char* name;
        KeyEvent key;
        int choice;
    } cases[] = {{"Ctrl+Q", press('Q', kModCtrl), -1}, {"the menu's Quit", press(kKeyMenu), MenuQuit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s;
        // Turning the sound off first gives the options file something to show: sound=off proves
        // that the choice was saved on the way out.
        s.pass({press('M')});
        s.fake.windows.menuChoice = c.choice;
        // This list change is waiting when the quitting pass runs and must not be applied. The
        // saved file therefore still starts with kind 0, followed by the three dice and the
        // window's place, 40 and 60.
        s.fake.windows.selection[ListId::Kind] = 3;
        s.fake.windows.position = {40, 60};
        // Cleared so that the labels found after the next pass can only come from the frame that
        // pass drew.
        s.fake.surface.texts.clear();
        s.fake.windows.keys = {c.key};
        // Called directly because Shown's pass expects the program to go on, while here the result
        // must be false. shutDown follows, and the files are read only after it, as the saving is
        // part of what is tested.
        EXPECT_FALSE(runPass(s.program, s.fake.platform));
        EXPECT_FALSE(s.fake.surface.texts.empty());
        shutDown(s.program, s.fake.platform);
        EXPECT_EQ(s.fake.files.text("data/cfg.px"), "0\r\n3\r\n40\r\n60\r\n");
        EXPECT_EQ(s.fake.files.text("data/options.txt"), "sound=off\nsize=normal\nlanguage=\n");
    }
}

// A size's entry names the key that reaches it from the size in use; the one in use names none.
TEST(ContextMenu, TheSizesAreOneGroupNamingTheKeysThatReachThem) {
    struct Case {
        DiceSize size;
        const char* sizes;
    } cases[] = {
        {DiceSize::Normal, "Normal Dice (x), Large Dice (Ctrl+=) ( ), Huge Dice ( ) |"},
        {DiceSize::Large, "Normal Dice (Ctrl+-) ( ), Large Dice (x), Huge Dice (Ctrl+=) ( ) |"},
        {DiceSize::Huge, "Normal Dice ( ), Large Dice (Ctrl+-) ( ), Huge Dice (x) |"},
    };
    for (const auto& c : cases) {
        Shown s;
        s.program.options.size = c.size;
        s.fake.windows.menuChoice = -1;
        s.pass({press(kKeyMenu)});
        ASSERT_EQ(s.fake.windows.menus.size(), 1u);
        // The searched text ends with the bar that closes the group, so an extra entry after Huge
        // Dice would make the search fail too.
        EXPECT_NE(s.fake.windows.menus[0].find(c.sizes), std::string::npos) << s.fake.windows.menus[0];
    }
}

}  // namespace
}  // namespace plomvex
