#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/pointer.h"
#include "dice/catalogue.h"
#include "dice/hold.h"
#include "dice/roll.h"
#include "display/assets.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "settings/translations.h"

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
    // Quiet mode: rolls make no sound. --mute sets it for one run; the player's own choice (M,
    // the menu) is also kept in options.soundOn.
    bool quiet = false;
    Options options;
    // The languages the system asks for, best first, as the OS edge read them.
    std::vector<std::string> systemLanguages;
    Translations translations;
    // As data/options.txt gave them: saved only when they changed.
    Options loadedOptions;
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
// Loads the catalogue of the chosen language (the menu's, else the system's) and translates the
// face labels; the window's own texts follow in showWindowTexts.
void chooseLanguage(Program& program, FileSystem& files);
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
