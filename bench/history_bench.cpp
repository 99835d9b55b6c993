// The roll history and the fairness check: the History window opening on a full history file,
// and the rolls of `plomvex --fairness`.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <filesystem>
#include <fstream>

#include "app/history.h"
#include "app/program.h"
#include "dice/fairness.h"
#include "dice/history.h"
#include "platform/linux/posix_files.h"
#include "platform/linux/qt_history_window.h"
#include "platform/linux/qt_window_system.h"
#include "unit/platform_fakes.h"

namespace {

using namespace plomvex;

// A scratch folder whose data/history.txt is as full as the program lets it grow: the next roll
// would trim it.
struct FullHistoryFolder {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "plomvex_bench_history";
    std::filesystem::path previous = std::filesystem::current_path();
    std::size_t lines = 0;
    FullHistoryFolder() {
        std::filesystem::create_directories(root / "data");
        std::filesystem::current_path(root);
        DiceCatalogue catalogue;
        buildDiceCatalogue(catalogue);
        RandomEngine random(1);
        std::string text;
        for (int n = 0;; ++n) {
            // Ten dice of every kind in turn, some held: the longest lines a player writes.
            const DiceKind kind = kAllKinds[static_cast<std::size_t>(n % kKindCount)];
            RollResults faces{};
            HoldState holds;
            for (int die = 0; die < 10; ++die) {
                const KindRange r = catalogue.kindRanges[static_cast<std::size_t>(kind)];
                faces[static_cast<std::size_t>(die)] = randomInteger(random, r.first, r.last);
                holds.held[static_cast<std::size_t>(die)] = (n + die) % 7 == 0;
            }
            const std::string line =
                historyLine(settledRoll({2026, 12, 15, n / 3600 % 24, n / 60 % 60, n % 60}, kind, 1 + n % 10, faces, holds),
                            catalogue) + "\n";
            if (text.size() + line.size() >= kHistoryCapBytes) break;
            text += line;
            ++lines;
        }
        std::ofstream(root / "data" / "history.txt", std::ios::binary) << text;
    }
    ~FullHistoryFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
};

// From Ctrl+H to the window shown with every line and the chart: the file read and parsed, the
// window made, filled, placed and painted. Each time as the first time in a run.
void historyWindowOpeningWithFullFile(benchmark::State& state) {
    FullHistoryFolder folder;
    QtWindowSystem windows;
    windows.openWindow(100, 100, 706, 120, "Plomvex v0.81 2019");
    testing::Log log;
    testing::FakeSurface surface(log);
    testing::FakePointerDevice device;
    Mouse mouse(device);
    Media media;
    testing::FakeSound sound;
    PosixFileSystem files;
    RandomEngine random(1);
    testing::FakeHost host;
    for (auto _ : state) {
        QtHistoryWindow history(windows);
        testing::FakeMessages messages;
        Platform platform{windows, surface, mouse, media, sound, files, random, messages, history, host};
        Program program;
        buildDiceCatalogue(program.catalogue);
        program.settings.kind = 4;
        openHistory(program, platform);
        history.widget()->repaint();
        // Until the list has laid out all it will: a list that lays its lines out in batches does
        // so in later turns of the event loop, which count as much as the first.
        for (int turn = 0; turn < 400; ++turn) QApplication::processEvents();
        history.widget()->list()->viewport()->repaint();
        benchmark::DoNotOptimize(history.widget());
        state.PauseTiming();
        if (history.widget()->lines()->rowCount() != static_cast<int>(folder.lines))
            state.SkipWithError("not every line was listed");
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(folder.lines);
}
BENCHMARK(historyWindowOpeningWithFullFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The work a settled roll adds to its pass, before the next flip shows it: the line made and
// appended to a history file (not synced), the window not open.
void rollSettledAndKept(benchmark::State& state) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "plomvex_bench_settle";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::create_directories(root / "data");
    std::filesystem::current_path(root);
    testing::FakePlatform fake;
    PosixFileSystem files;
    Platform platform{fake.windows, fake.surface, fake.mouse, fake.media, fake.sound, files, fake.random, fake.messages,
                      fake.history, fake.host};
    Program program;
    buildDiceCatalogue(program.catalogue);
    program.settings.kind = 4;
    program.settings.countIndex = 9;
    int rolls = 0;
    for (auto _ : state) {
        keepSettledRoll(program, platform);
        // Kept under the cap, so that every roll is an append and none a rewrite.
        if (++rolls % 10000 == 0) {
            state.PauseTiming();
            std::filesystem::remove(root / "data" / "history.txt");
            state.ResumeTiming();
        }
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(root);
}
BENCHMARK(rollSettledAndKept)->Unit(benchmark::kMicrosecond);

// What `plomvex --fairness` does by default: a million rolls of every kind, counted and judged.
void millionRollsOfEveryKind(benchmark::State& state) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    RandomEngine random(1);
    for (auto _ : state) benchmark::DoNotOptimize(fairnessTable(1'000'000, catalogue, random));
}
BENCHMARK(millionRollsOfEveryKind)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
