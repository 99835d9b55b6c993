#pragma once

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "app/pointer.h"
#include "platform/platform.h"
#include "platform/strip_geometry.h"
#include "settings/translations.h"

namespace plomvex {

struct Program;
struct Platform;

enum class KeyAction {
    None,
    RollPress,
    RollRelease,
    Copy,
    ToggleSound,
    Menu,
    History,
    Chances,
    CopyHistory,
    ClearHistory,
    AddOwnDice,
    CountProgramRolls,
    CountOwnDice,
    CountBothRolls,
    LargerDice,
    SmallerDice,
    Quit,
    TypedRoll,
    // The entry's own keys, while it has the keyboard.
    EntryRoll,
    EntryClose,
    EntryPrevious,
    EntryNext,
    EntrySave,
};

struct KeyChord {
    int key = 0;  // 0: none
    int modifiers = 0;
};

// One home for the keys: what the key handling answers to, the shortcuts the menu shows and the
// "Mouse and keys" part of --help are all read from here. A row's keys and words are those of
// one line of --help; a row without them adds presses to the line above, or (the History
// window's own keys) to no line. The mouse's rows and the hold keys' row only tell: their rules
// are the strip's and the holds'.
struct KeyRow {
    std::string_view keys;
    std::string_view what;
    KeyAction action = KeyAction::None;
    // As the menu writes the shortcut of the action, empty for none.
    std::string_view shortcut;
    std::array<KeyChord, 2> chords{};
};

inline constexpr KeyRow kKeyRows[] = {
    {"left button on the first die", "hold to shake every die, let go to roll", KeyAction::None, "", {}},
    {"Return, Enter", "the same from the keyboard", KeyAction::RollPress, "Return", {{{kKeyEnter, 0}}}},
    {"Ctrl+C", "copy the roll as one line of text", KeyAction::Copy, "Ctrl+C", {{{kKeyCopy, 0}}}},
    {"M", "sound off or on again (kept for the next start)", KeyAction::ToggleSound, "M", {{{'M', 0}}}},
    {"right button on a die", "hold that die (it keeps its face), or free it", KeyAction::None, "", {}},
    {"Ctrl+1 .. Ctrl+9, Ctrl+0", "the same for dice 1 to 10", KeyAction::None, "", {}},
    {"Ctrl+R", "type a roll such as 2d6+3 or 4d6dl1: Return rolls it, Escape closes", KeyAction::TypedRoll, "Ctrl+R",
     {{{'R', kModCtrl}}}},
    {"Up, Down, Ctrl+S in it", "the last 20 typed rolls; save it under a name (data/rolls.txt)", KeyAction::None, "", {}},
    {"Alt+1 .. Alt+9", "roll the first nine saved rolls", KeyAction::None, "", {}},
    {"Ctrl+H", "the history of every roll, and how fair the dice were", KeyAction::History, "Ctrl+H",
     {{{'H', kModCtrl}}}},
    {"Ctrl+P", "the chances of what the dice shown can roll, the last roll marked", KeyAction::Chances, "Ctrl+P",
     {{{'P', kModCtrl}}}},
    // Ctrl+= is Ctrl++ without reaching for Shift, as in every program that zooms.
    {"Ctrl+=, Ctrl++, Ctrl+-", "larger or smaller dice (kept for the next start)", KeyAction::LargerDice, "Ctrl+=",
     {{{kKeyPlus, kModCtrl}, {kKeyPlus, kModCtrl | kModShift}}}},
    {"", "", KeyAction::SmallerDice, "Ctrl+-", {{{kKeyMinus, kModCtrl}}}},
    {"Ctrl+Q", "quit, as the close button does", KeyAction::Quit, "Ctrl+Q", {{{'Q', kModCtrl}}}},
    {"Menu key, right button beside the lists", "a menu with all of these, the dice size, the language and About",
     KeyAction::Menu, "", {{{kKeyMenu, 0}, {kKeyRightButton, 0}}}},
    {"", "", KeyAction::CopyHistory, "", {{{kKeyHistoryCopy, 0}}}},
    {"", "", KeyAction::ClearHistory, "", {{{kKeyHistoryClear, 0}}}},
    {"", "", KeyAction::AddOwnDice, "", {{{kKeyHistoryOwnDice, 0}}}},
    {"", "", KeyAction::CountProgramRolls, "", {{{kKeyHistoryCountProgram, 0}}}},
    {"", "", KeyAction::CountOwnDice, "", {{{kKeyHistoryCountOwn, 0}}}},
    {"", "", KeyAction::CountBothRolls, "", {{{kKeyHistoryCountBoth, 0}}}},
};

// The "Mouse and keys" part of --help, in English, as the catalogues hold it.
std::string_view keysHelp();
// The menu's shortcut for an action, empty for none.
std::string_view menuShortcut(KeyAction action);

inline constexpr std::string_view kAboutTitle = "About Plomvex";
extern const std::string_view kAboutText;
// The About box's line about the program, which a translation replaces.
inline constexpr std::string_view kAboutLine =
    "A dice roller for tabletop games: one to ten dice, shaken and rolled with the mouse or the keyboard.";

// What one key event asks for. An open popup keeps its keys; auto-repeat changes nothing; the
// right button opens the menu only in the lists row outside the lists; while the typed-roll entry
// has the keyboard only its own keys act, the rest are the text field's.
KeyAction keyAction(const KeyEvent& event, const StripGeometry& geometry = {}, const ListsRow& lists = {});

// Acts on the keys that came since the previous pass.
void readKeys(Program& program, Platform& platform);

// Every press of the roll key and its release is one roll of its own, however short the press
// and however quickly the next one follows: a roll shakes in one pass at least and shows its
// faces in the next, so a press that comes before the last roll showed waits its turn here.
// showing: this pass shows the roll of a release in the previous pass; no shake starts in it.
void pressRollKey(RollKey& key, RollKeyPresses& waiting, bool showing);
void releaseRollKey(RollKey& key, RollKeyPresses& waiting);
// At the start of a pass that shows nothing: the oldest waiting press takes its turn.
void startWaitingRoll(RollKey& key, RollKeyPresses& waiting);

// "Dice D20: 17, 3, 20 = 40": what Copy puts on the clipboard; empty while the dice shake.
std::string copyLine(const Program& program);

// The menu's entries that can be chosen, in order: the sound entry checked when the rolls are
// heard, the sizes one group with the size in use chosen, and Language a submenu of "System"
// (MenuLanguage) and then each catalogue (MenuLanguage + 1 + its place in kLanguages).
// "Saved Rolls" stands after "Roll…" when there are any: its entries count from MenuSavedRolls,
// and the entries after it come that many places later than numbered here.
enum MenuEntry {
    MenuRoll = 0,
    MenuTypedRoll = 1,
    MenuSavedRolls = 2,
    MenuCopy = 2,
    MenuHistory = 3,
    MenuChances = 4,
    MenuSound = 5,
    MenuNormalDice = 6,
    MenuLargeDice = 7,
    MenuHugeDice = 8,
    MenuLanguage = 9,
    MenuAbout = MenuLanguage + 1 + static_cast<int>(std::size(kLanguages)),
    MenuQuit
};
// Acts on a chosen menu entry as its key would.
void chooseMenuEntry(Program& program, Platform& platform, int entry);

}  // namespace plomvex
