#include "dice/fairness.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>
#include <cstdio>

#include "dice/roll.h"

namespace plomvex {

namespace {

// Beyond this, "once in N tries" would be a number with no meaning to anyone.
constexpr double kLargestTries = 1e15;

std::string format(const char* pattern, auto... values) {
    char text[256];
    const int n = std::snprintf(text, sizeof text, pattern, values...);
    return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

}  // namespace

Fairness judgeFairness(std::span<const std::int64_t> counts) {
    Fairness f;
    const auto faces = static_cast<std::int64_t>(counts.size());
    if (faces < 2) return f;
    for (const std::int64_t c : counts) f.rolls += c;
    f.degreesOfFreedom = static_cast<int>(faces - 1);
    f.expected = static_cast<double>(f.rolls) / static_cast<double>(faces);
    f.rollsNeeded = std::max<std::int64_t>(0, kMinimumExpected * faces - f.rolls);
    if (f.rolls == 0) return f;
    for (const std::int64_t c : counts) {
        const double d = static_cast<double>(c) - f.expected;
        f.chiSquare += d * d / f.expected;
    }
    const boost::math::chi_squared_distribution<double> distribution(f.degreesOfFreedom);
    f.p = boost::math::cdf(boost::math::complement(distribution, f.chiSquare));
    return f;
}

std::string fairnessVerdict(const Fairness& f, const TextTranslator& translate) {
    auto words = [&](std::string_view text) { return translate ? translate(text) : text; };
    if (f.rollsNeeded > 0 || f.rolls == 0)
        return fillIn(words(kVerdictTooFew), "count", format("%lld", static_cast<long long>(std::max<std::int64_t>(f.rollsNeeded, 1))));
    if (f.p >= kUnusualBelow) return std::string(words(kVerdictFair));
    const double tries = f.p > 0 ? std::round(1 / f.p) : HUGE_VAL;
    if (tries > kLargestTries) return fillIn(words(kVerdictBeyond), "tries", format("%.0f", kLargestTries));
    return fillIn(words(kVerdictUnusual), "tries", format("%.0f", tries));
}

std::span<const std::int64_t> kindCounts(const FaceCounts& counts, DiceKind kind, const DiceCatalogue& catalogue) {
    if (kind < 0 || kind >= kKindCount) return {};
    const KindRange r = catalogue.kindRanges[static_cast<std::size_t>(kind)];
    return std::span<const std::int64_t>(counts).subspan(static_cast<std::size_t>(r.first),
                                                         static_cast<std::size_t>(r.last - r.first + 1));
}

namespace {

template <class Engine>
void countDraws(const UniformRange& range, std::int64_t rolls, Engine& engine, FaceCounts& counts) {
    for (std::int64_t i = 0; i < rolls; ++i) ++counts[static_cast<std::size_t>(drawFrom(range, engine))];
}

}  // namespace

void rollForFairness(DiceKind kind, std::int64_t rolls, const DiceCatalogue& catalogue, RandomSource& random,
                     FaceCounts& counts) {
    // rollDice with nine dice held draws exactly one face from the kind's range a roll, the
    // kind mapped as rollDice maps it: the same draws, without walking the holds of the other
    // nine for every die. The real generator is called directly, not through its interface.
    if (kind < 0 || kind >= kKindCount) kind = 0;
    const KindRange faces = catalogue.kindRanges[static_cast<std::size_t>(kind)];
    const UniformRange range = uniformRange(faces.first, faces.last);
    if (auto* real = dynamic_cast<RandomEngine*>(&random))
        countDraws(range, rolls, *real, counts);
    else
        countDraws(range, rolls, random, counts);
}

std::string fairnessTable(std::int64_t rollsPerKind, const DiceCatalogue& catalogue, RandomSource& random) {
    std::string table = format("%-9s %5s %12s %12s %12s %10s %3s %8s\n", "kind", "faces", "rolls", "smallest",
                               "largest", "chi-square", "df", "p");
    for (DiceKind kind = 0; kind < kKindCount; ++kind) {
        FaceCounts counts{};
        rollForFairness(kind, rollsPerKind, catalogue, random, counts);
        const auto mine = kindCounts(counts, kind, catalogue);
        const auto [smallest, largest] = std::minmax_element(mine.begin(), mine.end());
        const Fairness f = judgeFairness(mine);
        table += format("%-9s %5zu %12lld %12lld %12lld %10.2f %3d %8.4f\n",
                        std::string(kKindNames[static_cast<std::size_t>(kind)]).c_str(), mine.size(),
                        static_cast<long long>(f.rolls), static_cast<long long>(*smallest),
                        static_cast<long long>(*largest), f.chiSquare, f.degreesOfFreedom, f.p);
    }
    return table;
}

}  // namespace plomvex
