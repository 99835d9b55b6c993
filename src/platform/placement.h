#pragma once

#include <span>

#include "platform/platform.h"

namespace plomvex {

struct Size {
    int width = 0;
    int height = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where to open a window stored at `stored`: there when any part of it would be on one of the
// screens, otherwise at the primary screen's top-left corner.
Point placeOnScreens(Point stored, Size windowOuterSize, std::span<const Rect> screens, Rect primary);

// Where a second window of the program opens next to the main window's frame, within the room
// the screen gives: right of it, else left of it, else below it, all with a gap; where none fits,
// as near the right as the room allows.
Point besideWindow(Rect mainFrame, Size windowOuterSize, Rect room, int gap);

}  // namespace plomvex
