// Dice rolled in the terminal: the longest input, 64 KiB, of each shape that costs the most,
// answered whole as plomvex --roll answers it. Each must stay well under 10 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/roll_command.h"
#include "dice/notation.h"

namespace {

using namespace plomvex;

// first, then piece as often as 64 KiB and the run's 1000 expressions allow.
std::string repeated(std::string_view first, std::string_view piece) {
    std::string text(first);
    std::size_t expressions = 1;
    for (char c : first) expressions += c == ';';
    const auto inPiece = static_cast<std::size_t>(std::count(piece.begin(), piece.end(), ';'));
    while (text.size() + piece.size() <= kMaxNotationBytes && expressions + inPiece <= kMaxRunExpressions) {
        text += piece;
        expressions += inPiece;
    }
    return text;
}

// Like a terminal or a file: takes everything, keeps nothing.
struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void answer(benchmark::State& state, const std::string& text, bool json = false) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    const std::vector<std::string> texts{text};
    RandomEngine random(1);
    Discard discard;
    std::ostream out(&discard);
    for (auto _ : state) benchmark::DoNotOptimize(answerRolls(texts, json, catalogue, random, out, out));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// As many dice as a run may roll, shown; then each expression fails at its first die.
void mostDice(benchmark::State& state) { answer(state, repeated("", "10x1000d6;")); }
// Rerolls and explosions that each go on for a hundred dice: the run's dice are drawn and
// thrown away.
void mostRerolls(benchmark::State& state) { answer(state, repeated("", "10x1000d1000r<1000;")); }
void mostExplosions(benchmark::State& state) { answer(state, repeated("", "1000d1000!>=2;")); }
void mostCompounding(benchmark::State& state) { answer(state, repeated("", "1000d1000!!>=2;")); }
void mostPenetrating(benchmark::State& state) { answer(state, repeated("", "1000d1000!p>=2;")); }
void mostErrors(benchmark::State& state) { answer(state, repeated("x", ";x")); }
void longestSum(benchmark::State& state) { answer(state, repeated("1d6", "+1")); }
void mostPools(benchmark::State& state) { answer(state, repeated("1d6", "+1d6")); }
void deepestNesting(benchmark::State& state) {
    answer(state, repeated("", std::string(32, '(') + "1d6kh1" + std::string(32, ')') + ";"));
}
void errorAtTheEnd(benchmark::State& state) {
    std::string text = repeated("1", "+1");
    text.back() = 'x';
    answer(state, text);
}
void longestLabel(benchmark::State& state) { answer(state, repeated("1d6 [", "Развилка ") + "]"); }
void longestComment(benchmark::State& state) { answer(state, repeated("1d6 #", "Развилка ")); }
void wordDice(benchmark::State& state) { answer(state, repeated("", "1000dZodiac;")); }
void json(benchmark::State& state) { answer(state, repeated("", "10x1000d6!>=6kh900;"), true); }

BENCHMARK(mostDice)->Unit(benchmark::kMillisecond);
BENCHMARK(mostRerolls)->Unit(benchmark::kMillisecond);
BENCHMARK(mostExplosions)->Unit(benchmark::kMillisecond);
BENCHMARK(mostCompounding)->Unit(benchmark::kMillisecond);
BENCHMARK(mostPenetrating)->Unit(benchmark::kMillisecond);
BENCHMARK(mostErrors)->Unit(benchmark::kMillisecond);
BENCHMARK(longestSum)->Unit(benchmark::kMillisecond);
BENCHMARK(mostPools)->Unit(benchmark::kMillisecond);
BENCHMARK(deepestNesting)->Unit(benchmark::kMillisecond);
BENCHMARK(longestLabel)->Unit(benchmark::kMillisecond);
BENCHMARK(longestComment)->Unit(benchmark::kMillisecond);
BENCHMARK(wordDice)->Unit(benchmark::kMillisecond);
BENCHMARK(errorAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(json)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
