#pragma once

#include "app/program.h"

namespace plomvex {

// A right click on a die while the strip holds the pointer holds that die, or frees it.
void takeHoldClick(Program& program, Platform& platform);

// The die that a key event holds or frees: Ctrl+1 the first, ..., Ctrl+9 the ninth, Ctrl+0 the
// tenth, on the press only, once however long the key is down, and not while a popup has the
// keyboard; -1 for every other event.
int holdKeyDie(const KeyEvent& event);

// Applies a key event to the holds; true when it was a hold key, so nothing else acts on it.
bool takeHoldKey(Program& program, const KeyEvent& event);

}  // namespace plomvex
