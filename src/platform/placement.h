#pragma once

#include <optional>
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

// How much of a window's title bar, along the top of its frame, one screen must show for the
// window to be grabbed and moved with the mouse.
constexpr Size kGrabbableTitle{64, 16};

// Where to open a window stored at `stored`, its outer frame windowOuterSize:
// - there, when the top kGrabbableTitle.height rows of the frame show at least
//   kGrabbableTitle.width pixels on one screen;
// - at the primary screen's top-left corner when no part of the window would be on any screen
//   (the screen it was on is gone);
// - otherwise moved the least distance that makes its title bar grabbable on one screen.
Point placeOnScreens(Point stored, Size windowOuterSize, std::span<const Rect> screens, Rect primary);

// The main window's place: the one it was asked to stand at (stored, or kept from before a
// resize) and the one it was put at, which differs only where placeOnScreens moved it so that its
// title bar can be grabbed. Both in the program's pixels.
struct WindowPlace {
    Point asked;
    Point placedAt;
};

// The place to keep for the window, given where it stands now (nothing where the system keeps
// that to itself): the asked place until the player moves the window, so that a screen that is
// missing today leaves the stored place as it was; where the player put it after that.
Point placeToKeep(const WindowPlace& place, std::optional<Point> now);

// Where a second window of the program opens next to the main window's frame, within the room
// the screen gives: right of it, else left of it, else below it, all with a gap; where none fits,
// as near the right as the room allows.
Point besideWindow(Rect mainFrame, Size windowOuterSize, Rect room, int gap);

}  // namespace plomvex
