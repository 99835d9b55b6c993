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

// Where a second window of the program (the History, the odds) opens next to the main window's
// frame, `gap` apart, within `room` (the work area of the main window's screen, so never under a
// panel): right of it, else left of it, else below it, else above it; the first side with room
// for the whole window wins, and along that side the window starts level with the main window's
// edge, slid back inside the room where it would stick out. Where no side has room, each side's
// place is slid inside the room (at its corner for a window larger than the room) and the one
// that covers the least of the main window wins.
Point besideWindow(Rect mainFrame, Size windowOuterSize, Rect room, int gap);

// The outer size a secondary window opens at: the size it has, no wider or taller than `room`.
Size sizeWithin(Size outer, Rect room);

// The frame a secondary window of outer size `size` takes beside the main window: where
// besideWindow puts it when that leaves the main window uncovered; else, where a side has room for
// the window made smaller, but no smaller than `least`, it shrinks to that room (right, left,
// below, above, the first that has it); else besideWindow's place at its size. The size is first
// fitted within the room.
//
// With `other`, the frame of the program's other second window already open: where that place
// covers `other`, the window goes where it covers neither and keeps `gap` from both, inside the
// room. The room on each side of the main window (right, left, below, above) is split around
// `other` into the part between the two, those along `other`, and the one beyond it; the first
// part, in that order, that holds the window at its size takes it, else the first that holds it
// no smaller than `least`, as large as the part lets it be. The window stands against the main
// window's side, level with the main window where the part allows. Where no part has room, the
// place as without `other`.
Rect placeBeside(Rect mainFrame, Size size, Size least, Rect room, int gap, std::optional<Rect> other = std::nullopt);

// Frames overlap when they share a pixel; frames that only touch do not.
bool framesOverlap(Rect a, Rect b);

// Where a second window whose frame is `frame` goes once the main window's frame has changed (the
// dice grew, more dice were chosen): where it is while the two do not overlap, so that a window
// the player put somewhere stays there; else where placeBeside puts it, clear of `other` too.
Rect keepAside(Rect mainFrame, Rect frame, Size least, Rect room, int gap, std::optional<Rect> other = std::nullopt);

}  // namespace plomvex
