#include "app/program.h"

#include "app/keys.h"
#include "app/pointer.h"
#include "app/window.h"
#include "app/strip.h"

namespace plomvex {

void chooseLanguage(Program& p, FileSystem& files) {
    const std::vector<std::string> chosen{p.options.language};
    p.translations = loadTranslations(p.options.language.empty() ? std::span<const std::string>(p.systemLanguages)
                                                                 : std::span<const std::string>(chosen),
                                      files);
    buildDiceCatalogue(p.catalogue);
    for (auto& label : p.catalogue.faceLabels) label = translate(p.translations, label);
    fitStripLabels(p.catalogue);
}

void startUp(Program& p, Platform& platform) {
    buildDiceCatalogue(p.catalogue);
    p.rollPhase = RollIdle;
    p.settings = {};
    p.pointer = {};
    p.pointer.captured = 0;
    loadSettings(p.settings, p.windowX, p.windowY, platform.files);
    p.loadedOptions = loadOptions(platform.files);
    p.options = p.loadedOptions;
    if (!p.options.soundOn) p.quiet = true;
    chooseLanguage(p, platform.files);
    p.rollResults = {};
    p.holds = {};
    openMainWindow(p, platform);
    loadAssets(platform.media, platform.sound, platform.files, p.settings.listedCountIndex,
               platform.surface.pixelRatio());
    p.rollPhase = RollRequested;
    rollDice(p.rollPhase, p.rollResults, p.settings.kind, p.catalogue, platform.random);
    platform.mouse.releaseMouse();
}

bool runPass(Program& p, Platform& platform) {
    platform.windows.waitEvent();
    p.passEvent = platform.windows.pollEvent();
    platform.mouse.readMouse();
    updatePointerState(p.pointer, platform.mouse);
    readKeys(p, platform);
    drawDiceStrip(p, platform);
    if (p.passEvent == kCloseRequest) return false;
    platform.windows.startWakeTimer(kWakeTimerId, kWakePeriodMs);
    platform.windows.setWindowCallback([&p, &platform](int message) { trackPointer(p, platform.windows, message); });
    updateHoverCapture(p, platform);
    checkSelectionLists(p, platform);
    rollDice(p.rollPhase, p.rollResults, p.settings.kind, p.catalogue, platform.random, p.holds,
             p.settings.countIndex);
    return true;
}

void shutDown(Program& p, Platform& platform) {
    // A failed save opens a message box; a pointer still held on the strip could not reach it.
    platform.mouse.releaseMouse();
    saveSettings(p.settings, platform.windows, platform.files, p.translations);
    saveOptions(p.options, p.loadedOptions, platform.files);
}

void saveOnDisplayLoss(const Program& p, Platform& platform) {
    writeSettings(p.settings, platform.windows.windowPosition(), platform.files);
    saveOptions(p.options, p.loadedOptions, platform.files);
}

void runProgram(Program& program, Platform& platform) {
    startUp(program, platform);
    platform.windows.setDisplayLostCallback([&program, &platform] { saveOnDisplayLoss(program, platform); });
    while (runPass(program, platform)) {
    }
    // The callback refers to the program's state; nothing that the window dispatches from now
    // on, during shut-down or while it is torn down, may reach it.
    platform.windows.setWindowCallback(nullptr);
    platform.windows.setDisplayLostCallback(nullptr);
    shutDown(program, platform);
}

}  // namespace plomvex
