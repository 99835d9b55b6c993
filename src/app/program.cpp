#include "app/program.h"

#include "app/pointer.h"
#include "app/window.h"
#include "display/strip.h"

namespace plomvex {

void startUp(Program& p, Platform& platform) {
    buildDiceCatalogue(p.catalogue);
    p.rollPhase = RollIdle;
    p.settings = {};
    p.pointer = {};
    p.pointer.captured = 0;
    loadSettings(p.settings, p.windowX, p.windowY, platform.files);
    p.rollResults = {};
    openMainWindow(p, platform);
    loadAssets(platform.media, platform.sound, platform.files, p.settings.listedCountIndex);
    p.rollPhase = RollRequested;
    rollDice(p.rollPhase, p.rollResults, p.settings.kind, p.catalogue, platform.random);
    platform.mouse.releaseMouse();
}

bool runPass(Program& p, Platform& platform) {
    platform.windows.waitEvent();
    p.passEvent = platform.windows.pollEvent();
    platform.mouse.readMouse();
    updatePointerState(p.pointer, platform.mouse);
    drawDiceStrip(p, platform);
    if (p.passEvent == kCloseRequest) return false;
    platform.windows.startWakeTimer(kWakeTimerId, kWakePeriodMs);
    platform.windows.setWindowCallback([&p, &platform](int message) { trackPointer(p, platform.windows, message); });
    updateHoverCapture(p, platform);
    checkSelectionLists(p, platform);
    rollDice(p.rollPhase, p.rollResults, p.settings.kind, p.catalogue, platform.random);
    return true;
}

void shutDown(Program& p, Platform& platform) { saveSettings(p.settings, platform.windows, platform.files); }

void saveOnDisplayLoss(const Program& p, Platform& platform) {
    writeSettings(p.settings, platform.windows.windowPosition(), platform.files);
}

void runProgram(Program& program, Platform& platform) {
    startUp(program, platform);
    platform.windows.setDisplayLostCallback([&program, &platform] { saveOnDisplayLoss(program, platform); });
    while (runPass(program, platform)) {
    }
    platform.windows.setDisplayLostCallback(nullptr);
    shutDown(program, platform);
}

}  // namespace plomvex
