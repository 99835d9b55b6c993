#include "app/program.h"

#include "app/file_kinds.h"
#include "app/keys.h"
#include "app/kind_files.h"
#include "app/pointer.h"
#include "app/window.h"
#include "app/strip.h"

#include <cstddef>
#include <mutex>
#include <string>

namespace plomvex {

void chooseLanguage(Program& p, FileSystem& files) {
    p.translations = chosenTranslations(p.options, p.systemLanguages, files);
    for (std::size_t f = 0; f < kFaceCount; ++f) {
        p.shown.whole[f] = translate(p.translations, p.catalogue.faceLabels[f]);
        // The catalogue's own short form where it has one: a word cut short reads worse.
        p.shown.strip[f] = fitLabel(translate(p.translations, kStripContext, p.catalogue.faceLabels[f]), StripGeometry::kLabelColumns);
    }
    p.catalogue.customLanguage = p.translations.language;
    fitFileKindLabels(p);
}

namespace {

// The dice not held get new faces of the kind the list shows.
void rollShownKind(Program& p, RandomSource& random) {
    if (shownFileKind(p))
        rollFileKind(p, random);
    else
        rollDice(p.rollPhase, p.rollResults, p.settings.kind, p.catalogue, random, p.holds, p.settings.countIndex);
}

}  // namespace

void startUp(Program& p, Platform& platform) {
    buildDiceCatalogue(p.catalogue);
    p.rollPhase = RollIdle;
    p.settings = {};
    p.pointer = {};
    p.pointer.captured = false;
    // A save killed between its write and its rename leaves its temporary file beside the file.
    for (const std::string_view path : {kSettingsPath, kOptionsPath, kHistoryPath})
        platform.files.removeStaleTemporaries(std::string(path));
    loadSettings(p.settings, p.windowX, p.windowY, platform.files);
    p.loadedOptions = loadOptions(platform.files);
    if (const std::string problem = optionsFileProblem(p.loadedOptions); !problem.empty()) platform.messages.tell(problem);
    p.options = p.loadedOptions;
    if (!p.options.soundOn) p.quiet = true;
    p.geometry = StripGeometry(p.options.size);
    platform.mouse.setGeometry(p.geometry);
    p.systemLanguages = platform.host.uiLanguages();
    chooseLanguage(p, platform.files);
    // The kinds from files after the ten; a file left out is told, in the player's words. The one
    // options.txt names is shown if its file is still there, else data/cfg.px's kind.
    loadCustomKinds(p.catalogue, platform.files, [&platform](std::string_view line) { platform.messages.tell(line); },
                    [&p](std::string_view text) { return translate(p.translations, text); });
    p.fileKind = fileKindNamed(p.catalogue, p.options.kind);
    fitFileKindLabels(p);
    publishChoices(p);
    p.rollResults = {};
    p.holds = {};
    openMainWindow(p, platform);
    p.pixelRatio = platform.surface.pixelRatio();
    for (const std::string& line : loadAssets(platform.media, platform.sound, platform.files,
                                              p.settings.countIndex, p.pixelRatio, p.geometry))
        platform.messages.tell(line);
    p.rollPhase = RollRequested;
    rollShownKind(p, platform.random);
    p.history.startUpRoll = true;
    platform.mouse.releaseMouse();
}

bool runPass(Program& p, Platform& platform) {
    platform.windows.waitEvent();
    p.passEvent = platform.windows.pollEvent();
    platform.mouse.readMouse();
    updatePointerState(p.pointer, platform.mouse);
    readKeys(p, platform);
    updateDiceStrip(p, platform);
    drawDiceStrip(p, platform);
    updateChances(p, platform);
    const double ratioBefore = p.pixelRatio;
    fitPicturesToScreen(p, platform);
    // On a screen of another density the system's font may take a pixel more or less.
    if (p.pixelRatio != ratioBefore) fitListsRow(p, platform);
    if (p.passEvent == WindowEvent::CloseRequest) return false;
    platform.windows.startWakeTimer(kWakePeriodMs);
    if (!p.trackingPointer) {
        platform.windows.setWindowCallback([&p, &platform](WindowMessage message) { trackPointer(p, platform.windows, message); });
        p.trackingPointer = true;
    }
    updateHoverCapture(p, platform);
    checkSelectionLists(p, platform);
    if (p.typed)
        rollStrip(p, platform);
    else
        rollShownKind(p, platform.random);
    return true;
}

void shutDown(Program& p, Platform& platform) {
    // A failed save opens a message box; a pointer still held on the strip could not reach it.
    platform.mouse.releaseMouse();
    const bool saved = saveSettings(p.settings, platform.windows.windowPosition(), platform.files) == SaveResult::Saved;
    // The box speaks of cfg.px alone; the choices' file is told on the error output.
    if (saveOptions(p.options, p.loadedOptions, platform.files,
                    [&platform](std::string_view line) { platform.messages.tell(line); }) != SaveResult::Saved)
        platform.messages.tell(kOptionsSaveFailed);
    if (saved) return;
    // Should the display go while the box waits, nobody will read it: its words go to the error
    // output as the process ends.
    platform.windows.setDisplayLostCallback([&platform] { tellSaveFailure(platform.host); });
    reportSaveFailure(platform, p.translations);
    platform.windows.setDisplayLostCallback(nullptr);
}

void reportSaveFailure(Platform& platform, const Translations& translations) {
    // A signal or the session's end may come with nobody at the screen: a box would keep the
    // process waiting until it is killed, and its words would be lost with it.
    if (!platform.windows.showMessageBox(translate(translations, kSaveErrorTitle), translate(translations, kSaveErrorText)))
        tellSaveFailure(platform.host);
}

void tellSaveFailure(HostSystem& host) { host.printError(std::string("plomvex: ").append(kSaveErrorText)); }

void publishChoices(Program& p) {
    const std::lock_guard hold(p.published.lock);
    p.published.settings = p.settings;
    p.published.options = p.options;
}

void saveOnDisplayLoss(Program& p, Platform& platform) {
    DiceSettings settings;
    Options options;
    {
        const std::lock_guard hold(p.published.lock);
        settings = p.published.settings;
        options = p.published.options;
    }
    if (saveSettings(settings, platform.windows.windowPosition(), platform.files) != SaveResult::Saved)
        tellSaveFailure(platform.host);
    saveOptions(options, p.loadedOptions, platform.files, [&platform](std::string_view line) { platform.host.printError(line); });
}

void runProgram(Program& program, Platform& platform) {
    startUp(program, platform);
    platform.windows.setDisplayLostCallback([&program, &platform] { saveOnDisplayLoss(program, platform); });
    while (runPass(program, platform)) {
    }
    // The callback refers to the program's state; nothing that the window dispatches from now
    // on, during shut-down or while it is torn down, may reach it.
    platform.windows.setWindowCallback(nullptr);
    program.trackingPointer = false;
    platform.windows.setDisplayLostCallback(nullptr);
    shutDown(program, platform);
}

}  // namespace plomvex
