// Timings of the work a player waits for: one pass drawing ten dice, loading every asset,
// reading and saving the settings.
// Run from anywhere: build/bench/plomvex_bench (it uses Qt's offscreen platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <thread>

#include "app/window.h"
#include "app/strip.h"
#include "platform/linux/posix_files.h"
#include "platform/linux/qt_pointer_device.h"
#include "platform/linux/qt_surface.h"
#include "platform/linux/qt_history_window.h"
#include "platform/linux/qt_window_system.h"
#include "unit/huge_frame_gif.h"

namespace {

using namespace plomvex;

// The strip's part of a pass: its state advanced, then drawn.
void showStrip(Program& program, Platform& platform) {
    updateDiceStrip(program, platform);
    drawDiceStrip(program, platform);
}
// The runtime folder's files, but a settled roll joins no history there: these passes are about
// the drawing, and the runtime folder is the one ./run plays in.
struct FilesWithoutHistory : FileSystem {
    PosixFileSystem files;
    std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t maxBytes) override {
        return files.readWholeFile(path, maxBytes);
    }
    SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        return files.replaceFile(path, bytes);
    }
    std::optional<AppendedLine> appendLine(const std::string&, std::string_view line, std::uint64_t) override {
        return AppendedLine{line.size(), false};
    }
    FileKind fileKind(const std::string& path) override { return files.fileKind(path); }
    bool moveAside(const std::string&, std::string_view) override { return false; }
    void removeStaleTemporaries(const std::string&) override {}
};

struct SilentHost : HostSystem {
    LocalTime localTime() override { return {2026, 12, 15, 14, 3, 7}; }
    void printError(std::string_view) override {}
    std::vector<std::string> uiLanguages() override { return {}; }
};

struct SilentSound : SoundOutput {
    bool loadSound(int, std::span<const std::uint8_t>) override { return false; }
    void playSound(int, int) override {}
};

struct NoMessages : Messages {
    void tell(std::string_view) override {}
};

// Two offscreen screens side by side: an ordinary one and one of twice the density.
constexpr const char* kScreens = R"({"screens": [
    {"name": "ordinary", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1},
    {"name": "dense", "x": 1280, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 2}]})";

int screenLeft(double ratio) { return ratio == 2 ? 1280 : 0; }

struct Setup {
    QtWindowSystem windows;
    QtSurface surface;
    QtPointerDevice device{windows, surface};
    Mouse mouse{device};
    Media media;
    SilentSound sound;
    FilesWithoutHistory files;
    RandomEngine random{1};
    NoMessages messages;
    QtHistoryWindow history{windows};
    SilentHost host;
    Platform platform{windows, surface, mouse, media, sound, files, random, messages, history, host};
    Program program;

    explicit Setup(QtSurface::Pacing pacing = QtSurface::Pacing::Refresh, double ratio = 1, DiceSize size = DiceSize::Normal)
        : surface(windows, pacing) {
        std::filesystem::current_path(PLOMVEX_RUNTIME_DIR);
        buildDiceCatalogue(program.catalogue);
        program.settings.countIndex = 9;
        program.options.size = size;
        program.geometry = StripGeometry(size);
        // The window opens where it was left: on the screen of the ratio asked for.
        program.windowX = screenLeft(ratio) + 100;
        program.windowY = 100;
        openMainWindow(program, platform);
        if (surface.pixelRatio() != ratio)
            std::fprintf(stderr, "the strip's pixel ratio is %g, not %g\n", surface.pixelRatio(), ratio);
        loadAssets(media, sound, files, 9, surface.pixelRatio(), program.geometry);
        program.rollPhase = RollRequested;
        rollDice(program.rollPhase, program.rollResults, 4, program.catalogue, random);
        // The program's pointer picture rests over the fifth die.
        program.pointerX = program.geometry.scaled(300);
        program.pointerY = program.geometry.scaled(40);
    }
};

// Passes by themselves, without waiting for the display, each after a new roll so that the flip
// always has a changed strip to present.
void drawChangedPasses(Setup& s, benchmark::State& state) {
    for (auto _ : state) {
        s.program.rollPhase = RollRequested;
        rollDice(s.program.rollPhase, s.program.rollResults, 4, s.program.catalogue, s.random);
        showStrip(s.program, s.platform);
    }
}

void passDrawingTenDice(benchmark::State& state) {
    Setup s(QtSurface::Pacing::None);
    drawChangedPasses(s, state);
}
BENCHMARK(passDrawingTenDice)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The same on a screen of twice the density: four times the pixels, from the large pictures.
void passDrawingTenDiceAtRatio2(benchmark::State& state) {
    Setup s(QtSurface::Pacing::None, 2);
    drawChangedPasses(s, state);
}
BENCHMARK(passDrawingTenDiceAtRatio2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void passDrawingTenDiceUnchangedAtRatio2(benchmark::State& state) {
    Setup s(QtSurface::Pacing::None, 2);
    for (auto _ : state) showStrip(s.program, s.platform);
}
BENCHMARK(passDrawingTenDiceUnchangedAtRatio2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The dice at the Large and Huge sizes: 2.25 and 4 times the pixels of a changed pass, drawn
// from the large pictures.
void passDrawingTenDiceLarge(benchmark::State& state) {
    Setup s(QtSurface::Pacing::None, 1, DiceSize::Large);
    drawChangedPasses(s, state);
}
BENCHMARK(passDrawingTenDiceLarge)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void passDrawingTenDiceHuge(benchmark::State& state) {
    Setup s(QtSurface::Pacing::None, 1, DiceSize::Huge);
    drawChangedPasses(s, state);
}
BENCHMARK(passDrawingTenDiceHuge)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void passDrawingTenDiceUnchangedHuge(benchmark::State& state) {
    Setup s(QtSurface::Pacing::None, 1, DiceSize::Huge);
    for (auto _ : state) showStrip(s.program, s.platform);
}
BENCHMARK(passDrawingTenDiceUnchangedHuge)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void passPointerMovingHuge(benchmark::State& state) {
    Setup s(QtSurface::Pacing::None, 1, DiceSize::Huge);
    int step = 0;
    for (auto _ : state) {
        s.program.pointerX = 200 + 2 * (step++ % 400);
        showStrip(s.program, s.platform);
    }
}
BENCHMARK(passPointerMovingHuge)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The idle pass: nothing changed, so the flip presents nothing.
void passDrawingTenDiceUnchanged(benchmark::State& state) {
    Setup s(QtSurface::Pacing::None);
    for (auto _ : state) showStrip(s.program, s.platform);
}
BENCHMARK(passDrawingTenDiceUnchanged)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The pointer moving over the strip: only the boxes it left and entered change.
void passPointerMoving(benchmark::State& state) {
    Setup s(QtSurface::Pacing::None);
    int step = 0;
    for (auto _ : state) {
        s.program.pointerX = 100 + (step++ % 400);
        showStrip(s.program, s.platform);
    }
}
BENCHMARK(passPointerMoving)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A typed roll of a hundred dice at Huge on the dense screen, laid out as the window would be:
// twenty-sided dice from the kind list's pictures, d10s from their sheet, d6 and d12 on faces the
// program draws, dice dimmed, crossed and marked. The dice change on every pass, as while rolls
// land one after another; their faces were drawn before, as a few rolls draw every face of such
// dice. `sides` of the twenty after the d6s: 12, or 1000 for faces that are mostly new each pass.
TypedRoll hundredDice(int sides) {
    TypedRoll typed;
    typed.expression = "40d20kh30+30d6r1+20d12!+10d10>=8";
    for (int i = 0; i < kMaxStripPoolDice; ++i) {
        PoolDie die;
        if (i < 40) {
            die.look = DieLook::Kind;
            die.kind = 4;
            die.dropped = i % 4 == 3;
        } else {
            die.look = DieLook::Sides;
            die.sides = i < 70 ? 6 : i < 90 ? sides : 10;
            die.rerolled = i < 70 && i % 5 == 0;
            die.explodes = i >= 70 && i < 90 && i % 7 == 0;
            die.success = i >= 90 && i % 2 == 0;
        }
        typed.pool.dice.push_back(die);
    }
    typed.pool.result = "= 12345";
    return typed;
}

void rollHundred(Setup& s) {
    const KindRange d20 = s.program.catalogue.kindRanges[4];
    for (PoolDie& die : s.program.typed->pool.dice) {
        if (die.look == DieLook::Kind)
            die.face = static_cast<std::int16_t>(randomInteger(s.random, d20.first, d20.last));
        else
            die.value = randomInteger(s.random, 1, die.sides);
    }
}

struct HundredDice : Setup {
    explicit HundredDice(int sides = 12) : Setup(QtSurface::Pacing::None, 2, DiceSize::Huge) {
        program.typed = hundredDice(sides);
        rollHundred(*this);
        fitStripToDice(program, platform);
        std::fprintf(stderr, "a hundred dice at Huge on the dense screen: %d x %d, %d a row in %d rows, drawn at %g\n",
                     program.geometry.width(), program.geometry.height(), program.geometry.columns(),
                     program.geometry.rows(), program.geometry.scale());
        // The pictures read, the marks made and every face of these dice drawn once.
        for (int i = 0; i < 200; ++i) {
            rollHundred(*this);
            showStrip(program, platform);
        }
    }
};

void passDrawingHundredDiceHugeAtRatio2(benchmark::State& state) {
    HundredDice s;
    for (auto _ : state) {
        rollHundred(s);
        showStrip(s.program, s.platform);
    }
}
BENCHMARK(passDrawingHundredDiceHugeAtRatio2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void passDrawingHundredDiceUnchangedHugeAtRatio2(benchmark::State& state) {
    HundredDice s;
    for (auto _ : state) showStrip(s.program, s.platform);
}
BENCHMARK(passDrawingHundredDiceUnchangedHugeAtRatio2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The same with twenty d1000 among them: most of their faces are new on every pass and drawn then.
void passDrawingHundredDiceNewFacesHugeAtRatio2(benchmark::State& state) {
    HundredDice s(1000);
    for (auto _ : state) {
        rollHundred(s);
        showStrip(s.program, s.platform);
    }
}
BENCHMARK(passDrawingHundredDiceNewFacesHugeAtRatio2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The program runs a pass when an event or its 50 ms timer wakes it, so passes normally come
// more than one display refresh apart. Each timed pass here follows such a gap, spent outside
// the timing; whatever the machine did meanwhile to the caches is in the figure.
void afterIdleGap(benchmark::State& state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.ResumeTiming();
}

void passDrawingTenDiceAfterIdleGap(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        afterIdleGap(state);
        s.program.rollPhase = RollRequested;
        rollDice(s.program.rollPhase, s.program.rollResults, 4, s.program.catalogue, s.random);
        showStrip(s.program, s.platform);
    }
}
BENCHMARK(passDrawingTenDiceAfterIdleGap)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void passDrawingTenDiceUnchangedAfterIdleGap(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        afterIdleGap(state);
        showStrip(s.program, s.platform);
    }
}
BENCHMARK(passDrawingTenDiceUnchangedAfterIdleGap)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

// Passes back to back, as under a stream of pointer motion: every flip waits out the refresh.
void passesBackToBack(benchmark::State& state) {
    Setup s;
    for (auto _ : state) showStrip(s.program, s.platform);
}
BENCHMARK(passesBackToBack)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// What waiting for the next refresh costs by itself: the floor under a paced pass.
void refreshWaitAlone(benchmark::State& state) {
    for (auto _ : state) std::this_thread::sleep_for(std::chrono::microseconds(16667));
}
BENCHMARK(refreshWaitAlone)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void loadingAllAssets(benchmark::State& state) {
    Setup s;
    for (auto _ : state) loadAssets(s.media, s.sound, s.files, 9, s.surface.pixelRatio());
}
BENCHMARK(loadingAllAssets)->Unit(benchmark::kMillisecond);

// What the start pays for its pictures now that a face is decoded when first shown: the loading,
// then the first strip of ten dice, which decodes the faces it draws. Against loadingAllAssets,
// which no longer decodes any face, this is the figure to compare with the eager loading.
void loadingAssetsAndDrawingTheFirstStrip(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        loadAssets(s.media, s.sound, s.files, 9, s.surface.pixelRatio());
        s.program.rollPhase = RollRequested;
        rollDice(s.program.rollPhase, s.program.rollResults, 4, s.program.catalogue, s.random);
        showStrip(s.program, s.platform);
    }
}
BENCHMARK(loadingAssetsAndDrawingTheFirstStrip)->Unit(benchmark::kMillisecond);

// The hostile picture: two frames of 65535 x 65535 outside a 1 x 1 screen, loaded as the face
// picture would be. Must stay far below 50 ms: start-up waits for it.
void loadingHugeHiddenFramesGif(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = samples::hugeFramesGif(2);
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    ImageTable images;
    for (auto _ : state) {
        images.load(kFaceImage, bytes);
        benchmark::DoNotOptimize(images);
    }
}
BENCHMARK(loadingHugeHiddenFramesGif)->Unit(benchmark::kMillisecond);

// With the large pictures, as on a screen of twice the density.
void loadingAllAssetsAtRatio2(benchmark::State& state) {
    Setup s(QtSurface::Pacing::Refresh, 2);
    for (auto _ : state) loadAssets(s.media, s.sound, s.files, 9, s.surface.pixelRatio());
}
BENCHMARK(loadingAllAssetsAtRatio2)->Unit(benchmark::kMillisecond);

// Reading and saving data/cfg.px in a scratch runtime folder; the save syncs to disk.
struct SettingsFolder {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "plomvex_bench_settings";
    SettingsFolder() {
        std::filesystem::create_directories(root / "data");
        std::filesystem::current_path(root);
    }
    ~SettingsFolder() {
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(root);
    }
};

void settingsRead(benchmark::State& state) {
    Setup s;
    SettingsFolder folder;
    saveSettings(s.program.settings, s.windows.windowPosition(), s.files);
    for (auto _ : state) {
        DiceSettings settings;
        std::int32_t x = 0, y = 0;
        loadSettings(settings, x, y, s.files);
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(settingsRead)->Unit(benchmark::kMicrosecond);

void settingsWrite(benchmark::State& state) {
    Setup s;
    SettingsFolder folder;
    for (auto _ : state) saveSettings(s.program.settings, s.windows.windowPosition(), s.files);
}
BENCHMARK(settingsWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path screens = std::filesystem::temp_directory_path() / "plomvex_bench_screens.json";
    std::ofstream(screens) << kScreens;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(screens.string()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
