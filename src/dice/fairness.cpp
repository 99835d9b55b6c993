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
    const KindRange r = catalogue.kindRanges[kind.index()];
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
    // rollDice with nine dice held draws exactly one face from the kind's range a roll: the
    // same draws, without walking the holds of the other nine for every die. The real generator
    // is called directly, not through its interface.
    const KindRange faces = catalogue.kindRanges[kind.index()];
    const UniformRange range = uniformRange(faces.first, faces.last);
    if (auto* real = dynamic_cast<RandomEngine*>(&random))
        countDraws(range, rolls, *real, counts);
    else
        countDraws(range, rolls, random, counts);
}

namespace {

// A heading's word at least width characters wide, on the left or the right: UTF-8 counts
// characters, not bytes, so that a translated word keeps its column.
std::string padded(std::string_view word, std::size_t width, bool left) {
    const auto characters = static_cast<std::size_t>(
        std::count_if(word.begin(), word.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    const std::string fill(characters < width ? width - characters : 0, ' ');
    return left ? std::string(word) + fill : fill + std::string(word);
}

}  // namespace

std::string fairnessTable(std::int64_t rollsPerKind, const DiceCatalogue& catalogue, RandomSource& random,
                          const TextTranslator& translate) {
    // A translated heading wider than its column widens the column.
    int widths[] = {9, 5, 12, 12, 12, 10, 3, 8};
    std::string table;
    for (std::size_t i = 0; i < std::size(kFairnessHeadings); ++i) {
        const std::string_view word = translate ? translate(kFairnessHeadings[i]) : kFairnessHeadings[i];
        const std::string cell = padded(word, static_cast<std::size_t>(widths[i]), i == 0);
        widths[i] = static_cast<int>(std::count_if(cell.begin(), cell.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
        table += (i ? " " : "") + cell;
    }
    table += "\n";
    for (const DiceKind kind : kAllKinds) {
        FaceCounts counts{};
        rollForFairness(kind, rollsPerKind, catalogue, random, counts);
        const auto mine = kindCounts(counts, kind, catalogue);
        const auto [smallest, largest] = std::minmax_element(mine.begin(), mine.end());
        const Fairness f = judgeFairness(mine);
        table += format("%-*s %*zu %*lld %*lld %*lld %*.2f %*d %*.4f\n", widths[0],
                        std::string(kKindNames[kind.index()]).c_str(), widths[1], mine.size(),
                        widths[2], static_cast<long long>(f.rolls), widths[3], static_cast<long long>(*smallest),
                        widths[4], static_cast<long long>(*largest), widths[5], f.chiSquare, widths[6],
                        f.degreesOfFreedom, widths[7], f.p);
    }
    return table;
}

}  // namespace plomvex
