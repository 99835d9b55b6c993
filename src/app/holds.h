#pragma once

#include "app/program.h"

namespace plomvex {

// A right click on a die while the strip holds the pointer holds that die, or frees it.
void takeHoldClick(Program& program, Platform& platform);

// The die that Ctrl with a digit key holds or frees: Ctrl+1 the first, ..., Ctrl+9 the ninth,
// Ctrl+0 the tenth; -1 for every other key. The key is the digit's character ('0'..'9'), the
// code the main keyboard's digits have in Qt and in X alike.
int holdKeyDie(int key, bool control);

// Applies a key press to the holds; true when the key was one of them, so it goes no further
// (the lists never see it).
bool takeHoldKey(Program& program, int key, bool control);

}  // namespace plomvex
