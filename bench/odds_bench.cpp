// The chances of --odds: the common expressions, each to be answered within a millisecond, and
// the costliest shapes, each answered or refused within 100 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "dice/notation.h"
#include "dice/odds.h"

namespace {

using namespace plomvex;

// Reads the text once, before the loop, so the timing covers notationOdds and the release of its
// result, not the parsing or the building of the catalogue.
void odds(benchmark::State& state, const std::string& text) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    auto parsed = parseNotation(text, catalogue);
    // Must come before the loop: std::get below would throw on any other alternative. The error
    // marks this one benchmark as failed and the rest still run.
    if (!std::holds_alternative<ParsedNotation>(parsed)) {
        state.SkipWithError("the expression does not read");
        return;
    }
    bool answered = false;
    for (auto _ : state) {
        auto result = notationOdds(std::get<ParsedNotation>(parsed), catalogue);
        answered = std::holds_alternative<NotationOdds>(result);
        benchmark::DoNotOptimize(result);
    }
    // A refusal is a valid outcome, not an error. The label tells the two apart, since a short
    // time may only mean that the work was turned down early; it reflects the last pass.
    state.SetLabel(answered ? "answered" : "refused");
}

// Joins copies of term with + for as long as the text stays within bytes. For "1d2" and 40000 the
// first copy takes 3 bytes and each further one 4, so it stops at 39999 bytes with 10000 terms.
// The first copy goes in whatever the limit.
std::string repeatedSum(std::string_view term, std::size_t bytes) {
    std::string text(term);
    while (text.size() + term.size() + 1 <= bytes) text += "+" + std::string(term);
    return text;
}

}  // namespace

// The common ones.
BENCHMARK_CAPTURE(odds, 4d6dl1, std::string("4d6dl1"))->Unit(benchmark::kMicrosecond);
// The second argument only names the run, as odds/2d20kh1_plus_5; the string after it is what gets
// parsed. Change both together.
BENCHMARK_CAPTURE(odds, 2d20kh1_plus_5, std::string("2d20kh1+5"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(odds, 8d6, std::string("8d6"))->Unit(benchmark::kMicrosecond);
// Counts successes instead of adding faces: 11 possible results, 0 to 10, where the plain sum has
// 91.
BENCHMARK_CAPTURE(odds, 10d10_successes, std::string("10d10>=7"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(odds, 4dF, std::string("4dF"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(odds, 3d6_exploding, std::string("3d6!"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(odds, 6x4d6dl1, std::string("6x4d6dl1"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(odds, 4d6_exploding_kh3, std::string("4d6!kh3"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(odds, 3d6_compounding, std::string("3d6!!"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(odds, 4d6_compounding_kh3, std::string("4d6!!kh3"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(odds, 3d6_penetrating, std::string("3d6!p"))->Unit(benchmark::kMicrosecond);
// Large pools.
BENCHMARK_CAPTURE(odds, 1000d6, std::string("1000d6"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 30d20kh5, std::string("30d20kh5"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 100d10_successes, std::string("100d10>=7"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 1000d6dl1, std::string("1000d6dl1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 5d1000kh3, std::string("5d1000kh3"))->Unit(benchmark::kMillisecond);
// Only two dice are kept, so the totals run from 2 to 2000 however many are rolled.
BENCHMARK_CAPTURE(odds, 1000d1000kh2, std::string("1000d1000kh2"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 100d6_exploding, std::string("100d6!"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 1d1000_times_1d1000, std::string("1d1000*1d1000"))->Unit(benchmark::kMillisecond);
// The costliest: answered or refused at the limit of the work allowed.
BENCHMARK_CAPTURE(odds, 1000d20, std::string("1000d20"))->Unit(benchmark::kMillisecond);
// Totals from 1000 to 1000000, against 1000 to 20000 for the twenty-sided dice above.
BENCHMARK_CAPTURE(odds, 1000d1000, std::string("1000d1000"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 1000d20kl999, std::string("1000d20kl999"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 1000d6_exploding, std::string("1000d6!"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 1000d6_exploding_kh3, std::string("1000d6!kh3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 10d6_exploding_on_4_dl1, std::string("10d6!>=4dl1"))->Unit(benchmark::kMillisecond);
// 999 of the 1000 faces explode, so a chain seldom ends early.
BENCHMARK_CAPTURE(odds, 1d1000_exploding_on_2, std::string("1d1000!>=2"))->Unit(benchmark::kMillisecond);
// One face is rerolled and the other explodes, so neither simply ends the die.
BENCHMARK_CAPTURE(odds, 1000d2_reroll_exploding, std::string("1000d2r1!"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, sum_of_10000_1d2, repeatedSum("1d2", 40000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, sum_of_10000_1d6, repeatedSum("1d6", 40000))->Unit(benchmark::kMillisecond);
// Each further term takes 7 bytes, which gives 2000 terms in 13999 bytes.
BENCHMARK_CAPTURE(odds, sum_of_2000_4d6dl1, repeatedSum("4d6dl1", 14000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, quotients_of_1d1000, std::string("1d1000/1d1000/1d1000/1d1000/1d1000/1d1000/1d1000/1d1000"))
    ->Unit(benchmark::kMillisecond);
// The greatest product is 2000000 here, 5000000 in the next and 1000000000 in the last, so the
// three step up in size.
BENCHMARK_CAPTURE(odds, 1d1000_times_1d1000_times_1d2, std::string("1d1000*1d1000*1d2"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, 1d1000_times_1d1000_times_1d5, std::string("1d1000*1d1000*1d5"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(odds, products_of_1d1000, std::string("1d1000*1d1000*1d1000"))->Unit(benchmark::kMillisecond);

// The captures register themselves during static initialisation, before this main runs them.
BENCHMARK_MAIN();
