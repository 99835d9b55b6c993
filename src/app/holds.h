#pragma once

#include "app/program.h"

namespace plomvex {

// A right click on a die while the strip holds the pointer holds that die, or frees it.
void takeHoldClick(Program& program, Platform& platform);

// The die that a key event holds or frees: Ctrl+1 the first, ..., Ctrl+9 the ninth, Ctrl+0 the
// tenth, on the press only, once however long the key is down, and not while a popup has the
// keyboard; -1 for every other event.
int holdKeyDie(const KeyEvent& event);

// Ctrl with a digit (main keyboard or keypad) is the program's: it holds a die. A list with the
// keyboard focus never sees it, or its type-ahead would pick a number of dice.
constexpr bool keptFromLists(int key, int modifiers) { return modifiers == kModCtrl && key >= '0' && key <= '9'; }

// Applies a key event to the holds; true when it was a hold key, so nothing else acts on it.
bool takeHoldKey(Program& program, const KeyEvent& event);

}  // namespace plomvex
