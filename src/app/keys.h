#pragma once

#include <string>
#include <string_view>

#include "app/pointer.h"
#include "platform/platform.h"
#include "platform/strip_geometry.h"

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
    CopyHistory,
    ClearHistory,
    LargerDice,
    SmallerDice
};

struct KeyBinding {
    int key = 0;
    int modifiers = 0;
    KeyAction action = KeyAction::None;
};

// Every key the program answers to; the menu shows the same shortcuts.
inline constexpr KeyBinding kKeyBindings[] = {
    {kKeyEnter, 0, KeyAction::RollPress},
    {kKeyCopy, 0, KeyAction::Copy},
    {'M', 0, KeyAction::ToggleSound},
    {kKeyMenu, 0, KeyAction::Menu},
    {kKeyRightButton, 0, KeyAction::Menu},
    {'H', kModCtrl, KeyAction::History},
    {kKeyHistoryCopy, 0, KeyAction::CopyHistory},
    {kKeyHistoryClear, 0, KeyAction::ClearHistory},
    // Ctrl+= is Ctrl++ without reaching for Shift, as in every program that zooms.
    {kKeyPlus, kModCtrl, KeyAction::LargerDice},
    {kKeyPlus, kModCtrl | kModShift, KeyAction::LargerDice},
    {kKeyMinus, kModCtrl, KeyAction::SmallerDice},
};

inline constexpr std::string_view kAboutTitle = "About Plomvex";
extern const std::string_view kAboutText;
// The About box's line about the program, which a translation replaces.
inline constexpr std::string_view kAboutLine =
    "A dice roller for tabletop games: one to ten dice, shaken and rolled with the mouse or the keyboard.";

// What one key event asks for. An open popup keeps its keys; auto-repeat changes nothing; the
// right button opens the menu only in the lists row outside the lists.
KeyAction keyAction(const KeyEvent& event, const StripGeometry& geometry = {});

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

// The menu's entries in order, the sound entry checked when the rolls are heard and the dice
// size's entry checked.
enum MenuEntry {
    MenuRoll = 0,
    MenuCopy = 1,
    MenuHistory = 2,
    MenuSound = 3,
    MenuNormalDice = 4,
    MenuLargeDice = 5,
    MenuHugeDice = 6,
    MenuLanguage = 7,
    MenuAbout = 8
};
// Acts on a chosen menu entry as its key would.
void chooseMenuEntry(Program& program, Platform& platform, int entry);

}  // namespace plomvex
