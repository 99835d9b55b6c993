// plomvex --fairness against the plainest loop that draws the same numbers from the same
// generator: one std::mt19937_64, the kinds' ranges with the same throw-back, counts in an array.
// The table should cost at most half again as much as the loop.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>

#include "dice/catalogue.h"
#include "dice/fairness.h"

namespace {

using namespace plomvex;

constexpr std::int64_t kRollsPerKind = 1000000;

void fairnessTableOfAMillion(benchmark::State& state) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    for (auto _ : state) {
        RandomEngine random(1);
        benchmark::DoNotOptimize(fairnessTable(kRollsPerKind, catalogue, random));
    }
}

void plainLoopOfAMillion(benchmark::State& state) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    for (auto _ : state) {
        std::mt19937_64 engine(1);
        std::array<std::int64_t, kFaceCount> counts{};
        for (const KindRange& faces : catalogue.kindRanges) {
            const std::uint64_t span = static_cast<std::uint64_t>(faces.last - faces.first) + 1;
            const std::uint64_t thrownBack = (0 - span) % span;
            for (std::int64_t i = 0; i < kRollsPerKind; ++i) {
                std::uint64_t draw = engine();
                while (draw < thrownBack) draw = engine();
                ++counts[static_cast<std::size_t>(faces.first + static_cast<std::int64_t>(draw % span))];
            }
        }
        benchmark::DoNotOptimize(counts);
    }
}

BENCHMARK(fairnessTableOfAMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(plainLoopOfAMillion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
