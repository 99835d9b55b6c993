#pragma once

#include <array>
#include <cstdint>

#include "app/pointer.h"
#include "dice/catalogue.h"
#include "dice/hold.h"
#include "dice/roll.h"
#include "display/assets.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace plomvex {

// Room for the strip's description without allocating on every pass. The longest, ten held
// "Развилка" (16 bytes each), takes 258 bytes.
using DescriptionBuffer = std::array<char, 512>;

// Everything the program keeps between passes; zero at start.
struct Program {
    DiceCatalogue catalogue;
    DiceSettings settings;
    std::int32_t windowX = 0;
    std::int32_t windowY = 0;
    std::int32_t rollPhase = RollIdle;
    RollResults rollResults{};
    HoldState holds;
    PointerState pointer;
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    std::int32_t passEvent = 0;
    DescriptionBuffer description{};
    // Quiet mode: rolls make no sound for the rest of the run. Never stored.
    bool quiet = false;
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
// with the window's last known place; no message box can tell of a failure then, the error
// output does.
void saveOnDisplayLoss(const Program& program, Platform& platform);

// Start-up, the loop until the window is closed, and shut-down.
void runProgram(Program& program, Platform& platform);

constexpr int kWakeTimerId = 200;
constexpr int kWakePeriodMs = 50;

}  // namespace plomvex
