/*
 * Drives typed dice expressions through the window program on a fake platform. Window starts the
 * program from prepared files, and its helpers play keys one pass at a time and read back the
 * history and the roll files. The tests follow a roll from the entry row to the strip, the sound,
 * the copied line and the history, then cover recalling, saving and rolling again. The dice come
 * from a generator held in the fake, which a test can seed to compare with the terminal's answer.
 * The last tests work without a window, on history lines as text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/keys.h"
#include "app/roll_command.h"
#include "app/strip.h"
#include "app/typed_roll.h"
#include "app/window.h"
#include "dice/history.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using testing::FakePlatform;

// The third member tells a press from a release, and the last is the pointer's position, which
// matters for mouse buttons only.
KeyEvent press(int key, int modifiers = 0) { return {key, modifiers, true, false, false, {}}; }
KeyEvent release(int key) { return {key, 0, false, false, false, {}}; }
// A key the entry's text field had.
KeyEvent typed(int key, int modifiers = 0) {
    KeyEvent e = press(key, modifiers);
    e.inEntry = true;
    return e;
}

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The time the fake clock gives, with the two spaces that part it from the roll in a history line.
// Tests also use its length to cut the time off.
constexpr std::string_view kTime = "2026-12-15 14:03:07  ";

// Three Dice D20 shown after the start-up roll; nothing rolled by anyone yet.
struct Window {
    FakePlatform fake;
    Program program;
    // Files must be in place before startUp. An empty argument means that the file does not exist
    // at all, which is not the same as an empty file.
    Window(std::string rollsFile = {}, std::string recentFile = {}) {
        if (!rollsFile.empty()) put(kSavedRollsPath, rollsFile);
        if (!recentFile.empty()) put(kRecentRollsPath, recentFile);
        // The last two numbers are the window's position, which comes back in the "resize 100,100"
        // lines.
        put(kSettingsPath, "4\r\n3\r\n100\r\n100\r\n");
        startUp(program, fake.platform);
        fake.sound.loaded = true;
        // This pass finishes the start-up roll. Clearing the recorded sounds afterwards lets a
        // test count just the rolls it makes itself.
        pass();
        fake.sound.plays.clear();
    }
    void put(std::string_view path, const std::string& content) {
        fake.files.files[std::string(path)].assign(content.begin(), content.end());
    }
    // Looking up a path that was never written creates an empty entry, so a missing file reads as
    // an empty string.
    std::string file(std::string_view path) { return text(fake.files.files[std::string(path)]); }
    std::vector<std::string> history() {
        std::vector<std::string> lines;
        std::istringstream in(file(kHistoryPath));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The keys replace whatever was queued before. A failed assertion leaves this function but not
    // the calling test.
    void pass(std::vector<KeyEvent> keys = {}) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(program, fake.platform));
    }
    // Ctrl+R, the expression typed into the field, Return.
    void roll(std::string expression) {
        // The entry is opened in one pass and the text set before the next, so that Return finds
        // the expression in an open field. The entry stays open afterwards, which lets a test go
        // on with Up or another Return.
        pass({press('R', kModCtrl)});
        fake.windows.entry = std::move(expression);
        pass({typed(kKeyEnter)});
    }
    // The log mixes different calls, so the newest line about a resize is picked out; with none
    // the result is empty.
    std::string lastResize() const {
        std::string last;
        for (const std::string& line : fake.log)
            if (line.starts_with("resize ")) last = line;
        return last;
    }
};

TEST(TypedRollEntry, OpensUnderTheListsAndLeavesTheWindowAsItWasWhenClosed) {
    Window w;
    // The argument 2 is a count index and stands for three dice. This is the size the window has
    // to return to at the end.
    const std::string before = "resize 100,100 " + std::to_string(clientWidth(2)) + "x" + std::to_string(clientHeight());
    // Nothing of the entry's files is read for a player who never opens it.
    EXPECT_FALSE(w.fake.files.readCaps.contains(std::string(kRecentRollsPath)));
    EXPECT_FALSE(w.fake.files.readCaps.contains(std::string(kSavedRollsPath)));
    w.pass({press('R', kModCtrl)});
    ASSERT_TRUE(w.fake.windows.entryShown);
    // The row needs a minimum width, so opening it may widen the window as well as make it taller
    // by the row's height.
    const int width = std::max(clientWidth(2), EntryRow::kMinWidth);
    EXPECT_EQ(w.fake.windows.entryBoxes, EntryRow::boxes(clientHeight(), width));
    EXPECT_EQ(w.fake.windows.entryName, kEntryName);
    EXPECT_EQ(w.lastResize(), "resize 100,100 " + std::to_string(width) + "x" + std::to_string(clientHeight() + EntryRow::kHeight));
    // The row lies inside the grown window, under the lists.
    const EntryRow::Boxes& b = w.fake.windows.entryBoxes;
    EXPECT_GE(b.field.top, clientHeight());
    EXPECT_LE(b.message.top + b.message.height, clientHeight() + EntryRow::kHeight);
    EXPECT_LE(b.button.left + b.button.width, width);
    EXPECT_EQ(w.fake.windows.entryFocused, 1);
    // Larger dice: the row moves under the lists and leaves the keyboard where it is.
    w.pass({press(kKeyPlus, kModCtrl)});
    const StripGeometry large(DiceSize::Large);
    const int largeWidth = std::max(clientWidth(2, large, w.program.lists), EntryRow::kMinWidth);
    EXPECT_EQ(w.fake.windows.entryBoxes, EntryRow::boxes(clientHeight(large), largeWidth));
    // Still 1 after the move: the keyboard is given to the field when it opens and not again when
    // the row is placed anew.
    EXPECT_EQ(w.fake.windows.entryFocused, 1);
    // The dice go back to normal size before the row closes, so the last resize can be compared
    // with the size from the beginning.
    w.pass({press(kKeyMinus, kModCtrl)});
    w.pass({typed(kKeyEscape)});
    EXPECT_FALSE(w.fake.windows.entryShown);
    EXPECT_EQ(w.lastResize(), before);
}

// The same generator state rolls the same dice in the window as in the terminal, and the history
// line is the terminal's line after the time.
TEST(TypedRollEntry, ReturnRollsTheTerminalsLineOntoTheStripIntoTheHistoryAndTheCopy) {
    Window w;
    // Seeded after the start-up roll, which has already drawn from the generator. From here the
    // window and the terminal's engine below start from the same state.
    w.fake.random = RandomEngine{2027};
    w.roll("2d6+1d8+3");
    RandomEngine terminal{2027};
    std::ostringstream out, err;
    ASSERT_EQ(answerRolls({"2d6+1d8+3"}, false, w.program.catalogue, terminal, out, err), 0);
    std::string line = out.str();
    // The terminal ends its answer with a newline, which the strip, the copy and the history lines
    // do not carry.
    line.pop_back();
    ASSERT_TRUE(line.starts_with("2d6+1d8+3: [")) << line;
    EXPECT_EQ(w.history(), std::vector<std::string>{std::string(kTime) + line});
    EXPECT_EQ(w.fake.sound.plays.size(), 1u);
    ASSERT_TRUE(w.program.typed);
    EXPECT_EQ(w.program.typed->expression, "2d6+1d8+3");
    EXPECT_EQ(w.fake.surface.description, line);
    EXPECT_EQ(copyLine(w.program), line);
    EXPECT_EQ(w.file(kRecentRollsPath), "2d6+1d8+3\n");
    // The kind list's dice were not rolled for it.
    const RollResults kindDice = w.program.rollResults;
    // An extra pass with no keys shows that the landed roll is not recorded a second time and does
    // not start the kind's dice.
    w.pass();
    EXPECT_EQ(w.program.rollResults, kindDice);
    EXPECT_EQ(w.history().size(), 1u);
}

TEST(TypedRollEntry, ABadExpressionRollsNothingAndIsToldWithItsColumnMarked) {
    // The message counts columns from 1 and the selection from 0, so column 5 is marked at 4 with
    // a length of 1. In "1d6 [Ж] +1" the plus is the ninth character but the tenth byte.
    // "6/(1d2*0)" parses, and the zero appears only once the dice are rolled; the mark goes on the
    // division sign.
    struct Case {
        const char* expression;
        const char* told;
        int column;
    } cases[] = {
        {"2d6+x", "column 5: unexpected 'x'", 4},
        {"3d1", "column 3: a die has 2 to 1000 sides", 2},
        // Columns count characters, not bytes.
        {"1d6 [Ж] +1", "column 9: only the label may follow the dice", 8},
        // Only the dice can tell this one, when they come up.
        {"6/(1d2*0)", "column 2: division by zero", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        Window w;
        w.roll(c.expression);
        EXPECT_TRUE(w.history().empty());
        EXPECT_FALSE(w.program.typed);
        EXPECT_EQ(w.fake.windows.entryMessage, c.told);
        EXPECT_EQ(w.fake.windows.entrySelection, std::make_pair(c.column, 1));
        EXPECT_TRUE(w.fake.sound.plays.empty());
        // A faulty roll is not one to recall.
        EXPECT_EQ(w.file(kRecentRollsPath), "");
    }
}

// A data/ that cannot be written: the rolls still roll; the lost recall is told once, the lost
// save in the entry.
TEST(TypedRollEntry, FilesThatCannotBeWrittenAreToldAndRollingGoesOn) {
    Window w;
    w.fake.files.saveResult = SaveResult::CannotCreate;
    w.roll("1d6");
    w.fake.windows.entry = "2d6";
    w.pass({typed(kKeyEnter)});
    // Both rolls reach the history although saving fails: the failure set above affects the recent
    // and the saved rolls, not this file.
    EXPECT_EQ(w.history().size(), 2u);
    EXPECT_EQ(std::count(w.fake.messages.lines.begin(), w.fake.messages.lines.end(), std::string(kRecentRollsFailure)), 1);
    w.fake.windows.lineAnswer = "Hit";
    w.pass({typed('S', kModCtrl)});
    EXPECT_EQ(w.fake.windows.entryMessage, kRollsNotSaved);
}

TEST(TypedRollEntry, WhileTheEntryHasTheKeysOnlyItsOwnAct) {
    // action is what the key does, and kept says whether the program takes the key away from the
    // text field. Keys that are not kept stay with the field for editing, even those that are
    // shortcuts elsewhere, such as Ctrl+Q.
    struct Case {
        const char* name;
        KeyEvent event;
        KeyAction action;
        bool kept;  // from the text field
    } cases[] = {
        {"Return rolls the entry", typed(kKeyEnter), KeyAction::EntryRoll, true},
        {"Escape closes it", typed(kKeyEscape), KeyAction::EntryClose, true},
        {"Up", typed(kKeyUp), KeyAction::EntryPrevious, true},
        {"Down", typed(kKeyDown), KeyAction::EntryNext, true},
        {"Ctrl+S", typed('S', kModCtrl), KeyAction::EntrySave, true},
        {"the Save button", typed(kKeyEntrySave), KeyAction::EntrySave, true},
        {"M is a letter", typed('M'), KeyAction::None, false},
        {"Copy is the field's", typed(kKeyCopy), KeyAction::None, false},
        {"Ctrl+H", typed('H', kModCtrl), KeyAction::None, false},
        {"Ctrl+Q", typed('Q', kModCtrl), KeyAction::None, false},
        {"Shift+Return", typed(kKeyEnter, kModShift), KeyAction::None, false},
        {"Ctrl+R", typed('R', kModCtrl), KeyAction::None, false},
        {"Ctrl+R outside it opens it", press('R', kModCtrl), KeyAction::TypedRoll, false},
        {"Escape outside it", press(kKeyEscape), KeyAction::None, false},
        {"the right button on the field is its own menu's", {kKeyRightButton, 0, true, false, false, {200, 125}},
         KeyAction::None, false},
        {"the right button beside the lists still opens ours", {kKeyRightButton, 0, true, false, false, {200, 119}},
         KeyAction::Menu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyAction(c.event), c.action);
        // The question of keeping a key arises only for events that came from the field.
        if (c.event.inEntry) {
            EXPECT_EQ(keptFromEntry(c.event.key, c.event.modifiers), c.kept);
        }
    }
    // Nor the hold keys nor the saved rolls' keys.
    Window w("Hit=1d6\n");
    w.pass({press('R', kModCtrl)});
    // Outside the field these would hold the first die, roll the saved Hit and switch the sound
    // off. The three checks below cover them in that order.
    w.pass({typed('1', kModCtrl), typed('1', kModAlt), typed('M')});
    EXPECT_FALSE(isHeld(w.program.holds, 0));
    EXPECT_FALSE(w.program.typed);
    EXPECT_FALSE(w.program.quiet);
}

TEST(TypedRollEntry, UpAndDownStepThroughTheLastTypedRollsAndBackToWhatWasTyped) {
    // The file lists the oldest roll first, so Up starts from its last line.
    Window w({}, "# mine\n1d4\n2d6\n");
    w.pass({press('R', kModCtrl)});
    w.fake.windows.entry = "3d";
    // Stepping stops at both ends: a third Up stays on the oldest roll, and Down past the newest
    // brings back the unfinished "3d" and stays there.
    const std::pair<int, const char*> steps[] = {{kKeyUp, "2d6"}, {kKeyUp, "1d4"}, {kKeyUp, "1d4"},
                                                 {kKeyDown, "2d6"}, {kKeyDown, "3d"}, {kKeyDown, "3d"}};
    for (const auto& [key, shown] : steps) {
        w.pass({typed(key)});
        EXPECT_EQ(w.fake.windows.entry, shown);
    }
    // A roll typed again is the newest; the comment stays.
    w.fake.windows.entry = "1d4";
    w.pass({typed(kKeyEnter)});
    EXPECT_EQ(w.file(kRecentRollsPath), "# mine\n2d6\n1d4\n");
    // Rolling starts the stepping afresh, so Up gives the roll just made.
    w.pass({typed(kKeyUp)});
    EXPECT_EQ(w.fake.windows.entry, "1d4");
}

TEST(TypedRollEntry, SaveKeepsTheRollUnderANameInRollsTxt) {
    // An answer without a value stands for a cancelled question. Spaces around a name are trimmed,
    // and a known name has its line replaced where it stands. A closing bracket is refused because
    // the name is shown as a label in brackets. The expression is checked before the name is asked
    // for, so "Oops" is not used.
    struct Case {
        const char* name;
        const char* expression;
        std::optional<std::string> answer;
        std::string file;
        std::string told;
    } cases[] = {
        {"saved", "8d6", "  Fireball ", "# party\nHit=1d6\nFireball=8d6\n", "Saved as Fireball."},
        {"the same name again", "2d6", "Hit", "# party\nHit=2d6\n", "Saved as Hit."},
        {"a name that cannot be a label", "8d6", "Fire]ball", "# party\nHit=1d6\n", std::string(kBadRollName)},
        {"cancelled", "8d6", std::nullopt, "# party\nHit=1d6\n", ""},
        {"nothing that rolls is asked a name", "8d", "Oops", "# party\nHit=1d6\n",
         "column 3: the sides should follow 'd': a number, %, F or a kind such as Compass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w("# party\nHit=1d6\n");
        w.fake.windows.lineAnswer = c.answer;
        w.pass({press('R', kModCtrl)});
        w.fake.windows.entry = c.expression;
        w.pass({typed('S', kModCtrl)});
        EXPECT_EQ(w.file(kSavedRollsPath), c.file);
        EXPECT_EQ(w.fake.windows.entryMessage, c.told);
        // Saving rolls nothing.
        EXPECT_TRUE(w.history().empty());
    }
}

TEST(SavedRolls, AltDigitsRollThemUnderTheirNames) {
    // The digits count saved rolls, not lines: the comment takes no number, but the roll that
    // cannot be parsed does. Alt+1 is therefore Fireball and Alt+2 is Oops.
    Window w("# party\nFireball=8d6\nOops=2d\n");
    w.pass({press('1', kModAlt)});
    ASSERT_EQ(w.history().size(), 1u);
    // The name is written as a label between the expression and the dice.
    EXPECT_TRUE(w.history()[0].starts_with(std::string(kTime) + "8d6 [Fireball]: [")) << w.history()[0];
    ASSERT_TRUE(w.program.typed);
    EXPECT_EQ(w.program.typed->name, "Fireball");
    // One that cannot roll opens the entry with it, told there.
    w.pass({press('2', kModAlt)});
    EXPECT_EQ(w.history().size(), 1u);
    EXPECT_TRUE(w.fake.windows.entryShown);
    EXPECT_EQ(w.fake.windows.entry, "2d");
    EXPECT_EQ(w.fake.windows.entryMessage, "column 3: the sides should follow 'd': a number, %, F or a kind such as Compass");
    // None saved there.
    w.pass({press('3', kModAlt)});
    EXPECT_EQ(w.history().size(), 1u);
}

TEST(SavedRolls, TheMenuListsThemAfterRollAndEveryOtherEntryStillDoesWhatItSays) {
    Window w("Fireball=8d6\nAttack=1d20+5\n");
    // The saved rolls are numbered from 0 in their submenu, so + 1 is Attack. Two of them stand
    // before Copy and push the numbers behind them up by two, which is why Copy is chosen with
    // MenuCopy + 2. The first choice answers the first menu, the second the next one.
    w.fake.windows.menuChoices = {MenuSavedRolls + 1, MenuCopy + 2};
    w.pass({press(kKeyMenu)});
    ASSERT_EQ(w.fake.windows.menus.size(), 1u);
    EXPECT_NE(w.fake.windows.menus[0].find(
                  " Roll (Return), Roll… (Ctrl+R), Saved Rolls > {Fireball (Alt+1), Attack (Alt+2)}, Copy (Ctrl+C),"),
              std::string::npos)
        << w.fake.windows.menus[0];
    ASSERT_EQ(w.history().size(), 1u);
    EXPECT_TRUE(w.history()[0].starts_with(std::string(kTime) + "1d20+5 [Attack]: [")) << w.history()[0];
    w.pass();
    w.pass({press(kKeyMenu)});
    // The copied line is the history line without its time.
    EXPECT_EQ(w.fake.windows.copied, std::vector<std::string>{w.history()[0].substr(kTime.size())});
}

TEST(TypedRollEntry, ShakingATypedRollRollsItsExpressionAgainAndTheListsBringTheKindBack) {
    Window w;
    w.roll("2d6+3");
    w.pass();
    // Kept for comparison, since neither a typed roll nor shaking it may touch the dice of the
    // kind list.
    const RollResults kindDice = w.program.rollResults;
    // Return held on the window, let go: a shake, then the same expression rolled anew.
    w.pass({press(kKeyEnter)});
    EXPECT_TRUE(w.program.strip.shaking);
    w.pass({release(kKeyEnter)});
    w.pass();
    w.pass();
    ASSERT_EQ(w.history().size(), 2u);
    EXPECT_TRUE(w.history()[1].starts_with(std::string(kTime) + "2d6+3: [")) << w.history()[1];
    EXPECT_EQ(w.program.rollResults, kindDice);
    EXPECT_EQ(w.fake.sound.plays.size(), 2u);
    // The kind shown chosen again: its dice are back, as they were, with nothing rolled.
    w.fake.windows.pollResults.push_back(WindowEvent::ListChosen);
    w.pass();
    EXPECT_FALSE(w.program.typed);
    EXPECT_EQ(w.program.rollResults, kindDice);
    EXPECT_EQ(w.history().size(), 2u);
    w.roll("2d6+3");
    w.pass();
    // Another number of dice: the kind list's dice are on the strip again, and roll as before.
    w.fake.windows.selection[ListId::Count] = 0;
    // Index 0 means one die. The change alone removes the typed roll; the shake that follows must
    // roll the kind again and not the expression.
    w.pass();
    EXPECT_FALSE(w.program.typed);
    w.pass({press(kKeyEnter)});
    w.pass({release(kKeyEnter)});
    w.pass();
    w.pass();
    // Three typed rolls, the second of them by shaking, and then the kind's own roll. Going back
    // through the lists added no line.
    ASSERT_EQ(w.history().size(), 4u);
    EXPECT_TRUE(w.history()[3].starts_with(std::string(kTime) + "Dice D20: ")) << w.history()[3];
}

TEST(TypedHistory, LinesReadBackAsTypedRollsOnlyWhenWhole) {
    DiceCatalogue c;
    buildDiceCatalogue(c);
    // A line needs a valid time, an expression that parses and a result behind the colon. The
    // colon inside the label "Fire: ball" does not end the expression. Month 13, a missing time,
    // an empty result, the mark "(cut)" and a word that is no expression each make the line fail.
    struct Case {
        std::string line;
        bool typedRoll;
    } cases[] = {
        {"2027-01-02 14:03:07  2d6+1d8+3: [4, 2] + [7] + 3 = 16", true},
        {"2027-01-02 14:03:07  8d6 [Fire: ball]: [1, 2, 3, 4, 5, 6, 1, 2] = 24", true},
        {"2027-01-02 14:03:07  3dCompass: [North, East, South]", true},
        {"2027-01-02 14:03:07  3x2d6: 4; 9; 7", true},
        {"2027-01-02 14:03:07  2dNarr: [S, F] — nothing", false},
        {"2027-01-02 14:03:07  2d6+1d8+3: [4, 2] + [7] (cut)", false},
        {"2027-01-02 14:03:07  2d6+1d8+3:", false},
        {"2027-01-02 14:03:07  hello: 5", false},
        {"2027-13-02 14:03:07  2d6: [4, 2] = 6", false},
        {"2d6: [4, 2] = 6", false},
    };
    for (const auto& c0 : cases) EXPECT_EQ(isTypedHistoryLine(c0.line, c), c0.typedRoll) << c0.line;
    // The History window lists them among the kind list's rolls, which alone the counts take.
    const HistoryContents read = readHistory(
        "2027-01-02 14:03:07  Dice D20: 17 = 17\n2027-01-02 14:03:08  2d6+3: [4, 2] + 3 = 9\n"
        "2027-01-02 14:03:09  1d4: [3] (cut)\n",
        c);
    EXPECT_EQ(testing::linesOf(read.lines), (std::vector<std::string>{"2027-01-02 14:03:07  Dice D20: 17 = 17",
                                                    "2027-01-02 14:03:08  2d6+3: [4, 2] + 3 = 9"}));
    // The sum over all faces is 1, from the single D20. The two dice of the typed roll are listed
    // but not counted, and the cut line is dropped altogether.
    long long counted = 0;
    for (const auto n : read.counts) counted += n;
    EXPECT_EQ(counted, 1);
}

TEST(TypedHistory, ARepeatedRollIsOneLine) {
    DiceCatalogue c;
    buildDiceCatalogue(c);
    RandomEngine random{5};
    int left = kMaxRunDice;
    // std::get throws if the variant holds another alternative, so an expression that does not
    // parse or roll ends the test here.
    const auto parsed = std::get<ParsedNotation>(parseNotation("3x2d6 [stats]", c));
    const auto rolled = std::get<RolledNotation>(rollNotation(parsed, c, random, left));
    // Both forms are made from the same rolled result, so they show the same dice and can be
    // compared.
    const std::string line = notationLine(rolled, c);
    const std::string text = notationText(rolled, c);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // The terminal's heading, then each repeat's line in order.
    std::istringstream lines(text);
    std::string heading, expected;
    std::getline(lines, heading);
    // The expected line is put together from the terminal's text: the heading, a space, and the
    // repeats joined by "; ". Each repeat loses the two characters it is indented by. While
    // expected still equals the heading, no repeat has been added yet, which selects the space.
    expected = heading;
    for (std::string repeat; std::getline(lines, repeat);) expected += (expected == heading ? " " : "; ") + repeat.substr(2);
    EXPECT_EQ(line, expected);
    // With a time in front the joined line must also be recognised when the history is read back.
    EXPECT_TRUE(isTypedHistoryLine(typedHistoryLine({2027, 1, 2, 14, 3, 7}, line), c)) << line;
}

}  // namespace
}  // namespace plomvex
