#pragma once

#include <cstdint>

#include "platform/mouse.h"
#include "platform/platform.h"

namespace plomvex {

struct Program;
struct Platform;

enum RollKey : std::int32_t { RollKeyUp = 0, RollKeyHeld = 1, RollKeyLetGo = 2 };

// Presses of the roll key that came while the previous roll had not shown yet (app/keys.h).
struct RollKeyPresses {
    // Pressed and let go.
    std::int32_t taps = 0;
    // Pressed after those, not let go yet.
    bool held = false;
};

struct PointerState {
    // The left button is down, as read in this pass (only while the mouse is captured).
    bool leftButton = false;
    std::int32_t shakerFrame = 0;
    std::int32_t firstFrame = 0;
    std::int32_t lastFrame = 0;
    std::int32_t frameDelay = 0;
    std::int32_t delayCounter = 0;
    std::int32_t endPause = 0;
    std::int32_t pauseCounter = 0;
    bool captured = false;
    // The roll key: up, held, or let go but not yet shaken (a tap within one pass still rolls).
    RollKey rollKey = RollKeyUp;
    RollKeyPresses waitingRollKeys;
    // Presses of the left button not shaken yet: each is a roll of its own, however close they
    // came, and shakes once the previous one has shown.
    std::int32_t waitingClicks = 0;
    // The left button shook this pass from a press already let go: the next pass shows its roll.
    bool clickShaken = false;
};

// Takes the left button as this pass's read left it and advances the shaker animation by one pass.
void updatePointerState(PointerState& state, Mouse& mouse);

// The main window's callback: on a pointer movement, stores where the pointer is.
void trackPointer(Program& program, WindowSystem& windows, WindowMessage message);

// Takes a right click on a die (app/holds.h), then captures the mouse while the pointer is over
// the strip and releases it when it leaves.
void updateHoverCapture(Program& program, Platform& platform);

}  // namespace plomvex
