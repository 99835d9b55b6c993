#pragma once

// Rolls typed in the entry under the lists (Ctrl+R, "Roll…") and the saved ones (the menu's
// "Saved Rolls", Alt+1 to Alt+9): read with the notation of --roll, rolled with the window's
// generator, shown on the strip and kept in the history as the terminal writes them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dice/notation.h"
#include "platform/platform.h"
#include "settings/rolls.h"

namespace plomvex {

struct Program;
struct Platform;

struct EntryState {
    bool open = false;
    // Neither file is read before its first use: a player who types no roll reads none.
    bool recentLoaded = false;
    bool savedLoaded = false;
    RecentRolls recent;
    SavedRolls saved;
    // Where Up and Down stand among the recent rolls; recent.rolls.size() is the text being typed.
    std::size_t recallAt = 0;
    // What was typed before Up first went back; Down past the newest roll gives it back.
    std::string draft;
    // The typed roll's dice, for its words in another language.
    RolledNotation rolled;
    // Typed rolls that cannot be kept are told once a run.
    bool recentFailureTold = false;
};

inline constexpr std::string_view kTypedRollMenu = "Roll…";
inline constexpr std::string_view kSavedRollsMenu = "Saved Rolls";
inline constexpr std::string_view kEntryName = "Roll to type, such as 2d6+3";
inline constexpr std::string_view kEntrySave = "Save…";
inline constexpr std::string_view kSaveRollTitle = "Save Roll";
inline constexpr std::string_view kSaveRollPrompt = "A name for {expression}:";
inline constexpr std::string_view kBadRollName = "A name cannot be blank, longer than 64 bytes or hold [, ] or =.";
inline constexpr std::string_view kRollSaved = "Saved as {name}.";
inline constexpr std::string_view kRecentRollsFailure =
    "plomvex: cannot keep the typed rolls in data/recent-rolls.txt; Up and Down will not find them next time";
inline constexpr std::string_view kRollsNotSaved = "The saved rolls could not be written to data/rolls.txt.";

// The keys the entry's text field never sees: they are the entry's rules.
bool keptFromEntry(int key, int modifiers);
// The saved roll an Alt+1 .. Alt+9 press rolls, from 0; -1 for any other key.
int savedRollKey(const KeyEvent& event);

// Ctrl+R and "Roll…": the entry shown under the lists, the window grown to hold it.
void openEntry(Program& program, Platform& platform);
// Escape: the entry gone, the window as it was.
void closeEntry(Program& program, Platform& platform);
// The entry at its place again after the window's layout changed, in the language now chosen;
// takeKeyboard gives it the keys too.
void layOutEntry(Program& program, Platform& platform, bool takeKeyboard = false);
// Return: rolls what the entry holds, or tells what is wrong with it there.
void rollEntry(Program& program, Platform& platform);
// Up (-1) and Down (+1) through the last typed rolls.
void stepRecentRolls(Program& program, Platform& platform, int step);
// Ctrl+S and Save…: asks for a name and saves what the entry holds under it.
void saveEntryRoll(Program& program, Platform& platform);
// The saved rolls, loaded at the first call.
const SavedRolls& savedRolls(Program& program, Platform& platform);
// A saved roll, by its place in data/rolls.txt; one the notation cannot read opens the entry
// with it, told there.
void rollSavedRoll(Program& program, Platform& platform, std::size_t index);

// Rolls an expression onto the strip as a typed roll (a saved roll's name its label): the dice
// settle at once, with the sound and the history line. Nothing changes on an error.
std::optional<NotationError> rollTypedExpression(Program& program, Platform& platform, std::string_view expression,
                                                 std::string_view name = {});
// The last step of a pass: the roll asked for, of the typed roll while one is shown (a shake
// rolls its expression again), else of the kind list's dice.
void rollStrip(Program& program, Platform& platform);

// After the language changed: the typed roll's words in the new one.
void showTypedRollInLanguage(Program& program);

// The typed roll as one line in the player's words; empty without one.
std::string_view typedRollText(const Program& program);

}  // namespace plomvex
