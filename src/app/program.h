#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "app/chances.h"
#include "app/history.h"
#include "app/pointer.h"
#include "app/typed_roll.h"
#include "dice/catalogue.h"
#include "dice/hold.h"
#include "dice/pool.h"
#include "dice/roll.h"
#include "display/assets.h"
#include "platform/platform.h"
#include "platform/strip_geometry.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "settings/translations.h"

namespace plomvex {

// Room for the strip's description without allocating on a pass. The longest in the program's
// own words, ten held "Развилка" (16 bytes each), takes 258 bytes; a translation's longer words
// and held mark fit in four times that.
using DescriptionBuffer = std::array<char, 1024>;

// What the strip shows in a pass, worked out before it is drawn.
struct StripState {
    // The dice that are not held show the shaker instead of their faces.
    bool shaking = false;
    // Under each die that shows its face; empty under a shaking one.
    std::array<std::string_view, kMaxDice> labels{};
};

// The choices as a save from another thread sees them: the window system may end the process
// from a thread of its own when the display goes away (Wayland), while the loop may be changing
// them. The loop publishes a copy under the lock whenever they change; that save reads only it.
struct PublishedChoices {
    std::mutex lock;
    DiceSettings settings;
    Options options;
};

// The face labels in the chosen language. The catalogue keeps the program's own words, which
// the history file is written in whatever the language.
struct ShownLabels {
    // Whole, for the copied line and what a screen reader hears.
    std::array<std::string_view, kFaceCount> whole{};
    // Cut with an ellipsis where wider than a die's column, for the strip.
    std::array<std::string, kFaceCount> strip{};
};

// A roll typed in the entry or chosen from the saved ones, shown on the strip in place of the kind
// list's dice until the player uses the lists again; never set for a player who types none.
struct TypedRoll {
    std::string expression;
    // The saved roll's name, empty for one typed.
    std::string name;
    StripPool pool;
    // What the roll came to (its first repeat's result), marked in the Chances window; none for
    // word faces.
    std::optional<std::int64_t> total;
    // As the terminal writes it, "2d6+3: [4, 2] + 3 = 9": in the program's words for the
    // history, and in the player's for the copy and the screen reader.
    std::string line;
    std::string shown;
};

// Everything the program keeps between passes; zero at start.
struct Program {
    DiceCatalogue catalogue;
    DiceSettings settings;
    std::int32_t windowX = 0;
    std::int32_t windowY = 0;
    RollPhase rollPhase = RollIdle;
    RollResults rollResults{};
    // The results as the strip showed them when the dice began to shake: a die held during a
    // shake keeps the face the player saw.
    RollResults facesBeforeShake{};
    HoldState holds;
    PointerState pointer;
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    WindowEvent passEvent = WindowEvent::None;
    // Where the strip's parts stand at the dice size shown.
    StripGeometry geometry;
    // Where the lists and the total stand under the strip, for the names the kind list shows.
    ListsRow lists;
    StripState strip;
    PublishedChoices published;
    // The window callback is in place; it is installed once, by the first pass.
    bool trackingPointer = false;
    // The strip's device pixels to a pixel when its pictures were last fitted to it.
    double pixelRatio = 1;
    // Quiet mode: rolls make no sound. --mute sets it for one run; the player's own choice (M,
    // the menu) is also kept in options.soundOn.
    bool quiet = false;
    HistoryState history;
    Options options;
    // As data/options.txt gave them: saved only when they changed.
    Options loadedOptions;
    // The languages the system asks for, best first, as the OS edge read them.
    std::vector<std::string> systemLanguages;
    Translations translations;
    ShownLabels shown;
    std::optional<TypedRoll> typed;
    EntryState entry;
    ChancesState chances;
    // The kind from a file the kind list shows, by its place in catalogue.customKinds; -1 while
    // it shows one of the ten (settings.kind, which stays the one last chosen).
    std::int32_t fileKind = -1;
    // That kind's labels for the strip, by its faces' places.
    std::vector<std::string> fileKindLabels;
};

// The platform's facilities, brought up before start-up and shut down after it ends.
struct Platform {
    WindowSystem& windows;
    Surface& surface;
    Mouse& mouse;
    Media& media;
    SoundOutput& sound;
    FileSystem& files;
    RandomSource& random;
    Messages& messages;
    HistoryWindow& history;
    HostSystem& host;
    // Null where an edge has none (a test that draws the strip alone): Ctrl+P then does nothing.
    ChancesWindow* chances = nullptr;
};

void startUp(Program& program, Platform& platform);
// Loads the catalogue of the chosen language (the menu's, else the system's) and the face labels
// in it; the window's own texts follow in showWindowTexts.
void chooseLanguage(Program& program, FileSystem& files);
// Copies the choices where the display-loss save reads them; after every change.
void publishChoices(Program& program);
// One pass of the main loop; false when it took the close request and the loop ends.
bool runPass(Program& program, Platform& platform);
// Saves the choices; a failed save is told in a message box.
void shutDown(Program& program, Platform& platform);
// Instead of shut-down when the display goes away under the loop: the choices last published
// are kept, with the window's last known place; no message box can tell of a failure then, the
// error output does. May run on another thread than the loop's.
void saveOnDisplayLoss(Program& program, Platform& platform);
// The failed save told in the box, or, when nobody saw the box (an ending closed it or came
// before it), on the error output. The box speaks the player's language.
void reportSaveFailure(Platform& platform, const Translations& translations = {});
// The box's words, the program's own, on the error output.
void tellSaveFailure(HostSystem& host);

// Start-up, the loop until the window is closed, and shut-down.
void runProgram(Program& program, Platform& platform);

inline constexpr std::string_view kSaveErrorTitle = "Error";
inline constexpr std::string_view kSaveErrorText = "Невозможно сохранить изменения в файл cfg.px";
inline constexpr std::string_view kOptionsSaveFailed = "plomvex: cannot save the choices in data/options.txt";

constexpr int kWakePeriodMs = 50;

}  // namespace plomvex
