#pragma once

#include <array>
#include <cstdint>

#include "dice/catalogue.h"
#include "dice/roll.h"
#include "display/assets.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace plomvex {

// Room for the strip's description ("Dice D20: 20, 20, ..." for ten dice) without allocating
// on every pass.
using DescriptionBuffer = std::array<char, 256>;

// Everything the program keeps between passes; zero at start.
struct Program {
    DiceCatalogue catalogue;
    DiceSettings settings;
    std::int32_t windowX = 0;
    std::int32_t windowY = 0;
    std::int32_t rollPhase = RollIdle;
    RollResults rollResults{};
    PointerState pointer;
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    std::int32_t passEvent = 0;
    DescriptionBuffer description{};
};

// The platform's facilities, brought up before start-up and shut down after it ends.
struct Platform {
    WindowSystem& windows;
    Surface& surface;
    Mouse& mouse;
    Media& media;
    SoundOutput& sound;
    FileSystem& files;
    RandomEngine& random;
};

void startUp(Program& program, Platform& platform);
// One pass of the main loop; false when it took the close request and the loop ends.
bool runPass(Program& program, Platform& platform);
void shutDown(Program& program, Platform& platform);
// Instead of shut-down when the display goes away under the loop: the choices made are kept,
// with the window's last known place; no message box can tell of a failure then.
void saveOnDisplayLoss(const Program& program, Platform& platform);

// Start-up, the loop until the window is closed, and shut-down.
void runProgram(Program& program, Platform& platform);

constexpr int kWakeTimerId = 200;
constexpr int kWakePeriodMs = 50;

}  // namespace plomvex
