#include "dice/fairness.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <cmath>
#include <cstdio>
#include <vector>

#include "dice/roll.h"

namespace plomvex {

namespace {

// Beyond this, "once in N tries" would be a number with no meaning to anyone.
constexpr double kLargestTries = 1e15;

std::string format(const char* pattern, auto... values) {
    char text[256];
    // snprintf returns the length the full text would have had, or a negative number on failure.
    // Clamping keeps a cut text at 255 bytes and turns a failure into an empty string.
    const int n = std::snprintf(text, sizeof text, pattern, values...);
    return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

// The statistic above which fair dice are called unusual.
double unusualAbove(int degreesOfFreedom) {
    const boost::math::chi_squared_distribution<double> fair(degreesOfFreedom);
    return boost::math::quantile(boost::math::complement(fair, kUnusualBelow));
}

// The chance that Pearson's statistic exceeds `threshold`, from its exact mean and variance for
// the loaded die. The statistic is a non-central chi-square only for large samples and small
// biases: the plain one, with non-centrality rolls * (bias - 1)^2 / (faces - 1), says 1007 rolls
// find a d12's 1.5-times face 8 times in 10, where they find it about 74 times. So a non-central
// chi-square, scaled and with the degrees of freedom kept, is fitted to the mean and the
// variance; where no such fit exists, a scaled central one with fractional degrees of freedom.
double fittedChanceAbove(double threshold, double mean, double variance, int degreesOfFreedom) {
    // A die that always shows one face gives the same counts every time.
    if (variance <= 1e-12 * mean * mean) return mean > threshold ? 1 : 0;
    if ((mean - threshold) / std::sqrt(variance) > 40) return 1;
    const double df = degreesOfFreedom;
    const double root = mean * mean - df * variance / 2;
    if (root < 0) {
        const double scale = variance / (2 * mean);
        const boost::math::chi_squared_distribution<double> fitted(2 * mean * mean / variance);
        return boost::math::cdf(boost::math::complement(fitted, threshold / scale));
    }
    const double scale = (mean - std::sqrt(root)) / df;
    const double nonCentrality = std::max(0.0, mean / scale - df);
    if (nonCentrality == 0) {
        const boost::math::chi_squared_distribution<double> fitted(df);
        return boost::math::cdf(boost::math::complement(fitted, threshold / scale));
    }
    const boost::math::non_central_chi_squared_distribution<double> fitted(df, nonCentrality);
    return boost::math::cdf(boost::math::complement(fitted, threshold / scale));
}

// The chance that Pearson's statistic over `rolls` rolls of a die with one face at `bias` times
// its chance (the rest even) exceeds `threshold`, its moments from the multinomial's.
double chanceAbove(double threshold, std::int64_t rolls, int faces, double bias) {
    const double k = faces;
    const double n = static_cast<double>(rolls);
    const double high = bias / k;
    const double low = (1 - high) / (k - 1);
    const double s2 = high * high + (k - 1) * low * low;
    const double s3 = high * high * high + (k - 1) * low * low * low;
    // s3 - s2^2 and k * s2 - 1 written so that nothing cancels: both are small for small biases.
    const double spread = high * (high - s2) * (high - s2) + (k - 1) * low * (low - s2) * (low - s2);
    const double excess = k * ((high - 1 / k) * (high - 1 / k) + (k - 1) * (low - 1 / k) * (low - 1 / k));
    const double mean = n * excess - k * s2 + k;
    const double variance =
        k * k * (4 * n * spread + (10 * s2 * s2 - 12 * s3 + 2 * s2) + (8 * s3 - 6 * s2 * s2 - 2 * s2) / n);
    return fittedChanceAbove(threshold, mean, variance, faces - 1);
}

// The same for a kind whose faces are not equally likely (`fair`, summing to 1), loaded as
// `loaded` gives. Pearson's statistic over n rolls is X = sum (N_i - n p_i)^2 / (n p_i) with N
// multinomial(n, q). Its moments, written per roll with Y = e_J - q for the face J rolled, a_i =
// 1 / p_i and c_i = (q_i - p_i) / p_i: the mean is sum q_i (1 - q_i) / p_i + n sum (q_i - p_i)^2
// / p_i, the variance Var(U) / n + 2 (n - 1) / n tr(A S A S) + 4 n Var(c.Y) + 4 Cov(U, c.Y), with
// U = Y' A Y and S = diag(q) - q q'. For even odds they are the closed forms above.
double chanceAbove(double threshold, std::int64_t rolls, std::span<const double> fair, std::span<const double> loaded) {
    const double n = static_cast<double>(rolls);
    const std::size_t k = fair.size();
    double sumAq2 = 0;  // sum a_i q_i^2
    double cMean = 0;   // E c.Y's offset: sum q_i c_i
    double mean = 0;
    for (std::size_t i = 0; i < k; ++i) {
        const double q = loaded[i];
        const double p = fair[i];
        sumAq2 += q * q / p;
        cMean += q * (q - p) / p;
        mean += q * (1 - q) / p + n * (q - p) * (q - p) / p;
    }
    double uMean = 0;
    for (std::size_t j = 0; j < k; ++j) uMean += loaded[j] * ((1 - 2 * loaded[j]) / fair[j] + sumAq2);
    double uVariance = 0;
    double cVariance = 0;
    double covariance = 0;
    double trace = sumAq2 * sumAq2;
    for (std::size_t j = 0; j < k; ++j) {
        const double q = loaded[j];
        const double a = 1 / fair[j];
        const double u = a * (1 - 2 * q) + sumAq2 - uMean;
        const double c = (q - fair[j]) * a - cMean;
        uVariance += q * u * u;
        cVariance += q * c * c;
        covariance += q * u * c;
        trace += a * a * q * q * ((1 - q) * (1 - q) - q * q);
    }
    const double variance = uVariance / n + 2 * (n - 1) / n * trace + 4 * n * cVariance + 4 * covariance;
    return fittedChanceAbove(threshold, mean, variance, static_cast<int>(k) - 1);
}

// Fair odds in proportion to the weights, and a die whose rarest face comes up `bias` times as
// often, the others sharing what is left in their proportions.
struct LoadedOdds {
    std::vector<double> fair;
    std::vector<double> loaded;
};
LoadedOdds loadedOdds(std::span<const double> weights, double bias) {
    LoadedOdds odds;
    double total = 0;
    for (const double w : weights) total += w;
    const std::size_t rarest = static_cast<std::size_t>(std::min_element(weights.begin(), weights.end()) - weights.begin());
    for (const double w : weights) odds.fair.push_back(w / total);
    const double high = bias * odds.fair[rarest];
    const double rest = (1 - high) / (1 - odds.fair[rarest]);
    for (std::size_t i = 0; i < weights.size(); ++i) odds.loaded.push_back(i == rarest ? high : odds.fair[i] * rest);
    return odds;
}

// The rolls before a kind of these weights is judged at all: those that expect 5 of its rarest.
std::int64_t rollsToJudge(std::span<const double> weights) {
    double total = 0;
    for (const double w : weights) total += w;
    return static_cast<std::int64_t>(std::ceil(kMinimumExpected * total / *std::min_element(weights.begin(), weights.end()) - 1e-9));
}

bool evenWeights(std::span<const double> weights) {
    return std::all_of(weights.begin(), weights.end(), [&](double w) { return w == weights.front(); });
}

std::string timesInHundred(double chance, const auto& words) {
    const double percent = std::round(chance * 100);
    if (percent > 99) return std::string(words(kPowerAlmostAlways));
    return format("%.0f", std::max(percent, 1.0));
}

// Characters, not bytes: every text here is UTF-8, and none holds a wide or a combining one.
std::size_t displayWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

double chanceCalledUnusual(std::int64_t rolls, int faces, double bias) {
    if (faces < 2 || rolls < kMinimumExpected * faces) return 0;
    return chanceAbove(unusualAbove(faces - 1), rolls, faces, bias);
}

double chanceCalledUnusual(std::int64_t rolls, std::span<const double> weights, double bias) {
    if (weights.size() < 2 || *std::min_element(weights.begin(), weights.end()) <= 0 || rolls < rollsToJudge(weights))
        return 0;
    const LoadedOdds odds = loadedOdds(weights, bias);
    return chanceAbove(unusualAbove(static_cast<int>(weights.size()) - 1), rolls, odds.fair, odds.loaded);
}

FairnessPower fairnessPower(std::int64_t rolls, std::span<const double> weights) {
    // Even odds keep the figures they always had.
    if (weights.size() < 2 || evenWeights(weights)) return fairnessPower(rolls, static_cast<int>(weights.size()));
    FairnessPower power;
    if (*std::min_element(weights.begin(), weights.end()) <= 0) return power;
    power.weak = chanceCalledUnusual(rolls, weights, kWeakBias);
    power.strong = chanceCalledUnusual(rolls, weights, kStrongBias);
    std::int64_t fails = rollsToJudge(weights) - 1;
    std::int64_t does = fails + 1;
    while (chanceCalledUnusual(does, weights, kWeakBias) < kPowerWanted) {
        fails = does;
        does *= 2;
    }
    while (does - fails > 1) {
        const std::int64_t middle = fails + (does - fails) / 2;
        (chanceCalledUnusual(middle, weights, kWeakBias) < kPowerWanted ? fails : does) = middle;
    }
    power.rollsForWeak = does;
    return power;
}

FairnessPower fairnessPower(std::int64_t rolls, int faces) {
    FairnessPower power;
    if (faces < 2) return power;
    power.weak = chanceCalledUnusual(rolls, faces, kWeakBias);
    power.strong = chanceCalledUnusual(rolls, faces, kStrongBias);
    // The fewest rolls that reach the chance wanted: it grows with the rolls, so a doubling
    // finds a number that does, and halving the gap the first.
    std::int64_t fails = kMinimumExpected * faces - 1;
    std::int64_t does = kMinimumExpected * faces;
    while (chanceCalledUnusual(does, faces, kWeakBias) < kPowerWanted) {
        fails = does;
        does *= 2;
    }
    while (does - fails > 1) {
        const std::int64_t middle = fails + (does - fails) / 2;
        (chanceCalledUnusual(middle, faces, kWeakBias) < kPowerWanted ? fails : does) = middle;
    }
    power.rollsForWeak = does;
    return power;
}

namespace {

std::string powerText(const Fairness& f, const FairnessPower& power, const TextTranslator& translate) {
    auto words = [&](std::string_view text) { return translate ? translate(text) : text; };
    const std::string needed = format("%lld", static_cast<long long>(power.rollsForWeak));
    if (f.rollsNeeded > 0 || f.rolls == 0) return fillIn(words(kPowerTooFew), "needed", needed);
    std::string text = fillIn(words(kPowerJudged), "rolls", format("%lld", static_cast<long long>(f.rolls)));
    text = fillIn(text, "weak", timesInHundred(power.weak, words));
    text = fillIn(text, "strong", timesInHundred(power.strong, words));
    return fillIn(text, "needed", needed);
}

std::string judgement(const Fairness& f, const std::string& power, const TextTranslator& translate) {
    std::string text = fairnessVerdict(f, translate) + "\n" + power;
    if (f.rollsNeeded == 0 && f.rolls > 0 && f.p < kUnusualBelow)
        text += "\n" + std::string(translate ? translate(kRepeatedLooks) : kRepeatedLooks);
    return text;
}

}  // namespace

std::string fairnessPowerText(const Fairness& f, int faces, const TextTranslator& translate) {
    return powerText(f, fairnessPower(f.rolls, faces), translate);
}

std::string fairnessPowerText(const Fairness& f, std::span<const double> weights, const TextTranslator& translate) {
    return powerText(f, fairnessPower(f.rolls, weights), translate);
}

std::string fairnessJudgement(const Fairness& f, int faces, const TextTranslator& translate) {
    return judgement(f, fairnessPowerText(f, faces, translate), translate);
}

std::string fairnessJudgement(const Fairness& f, std::span<const double> weights, const TextTranslator& translate) {
    return judgement(f, fairnessPowerText(f, weights, translate), translate);
}

Fairness judgeFairness(std::span<const std::int64_t> counts) {
    Fairness f;
    const auto faces = static_cast<std::int64_t>(counts.size());
    // With fewer than two faces there is nothing to compare, and the degrees of freedom would be
    // zero.
    if (faces < 2) return f;
    for (const std::int64_t c : counts) f.rolls += c;
    f.degreesOfFreedom = static_cast<int>(faces - 1);
    f.expected = static_cast<double>(f.rolls) / static_cast<double>(faces);
    // Six faces need 5 * 6 = 30 rolls, so after 12 rolls 18 are still needed.
    f.rollsNeeded = std::max<std::int64_t>(0, kMinimumExpected * faces - f.rolls);
    // Without rolls the expected count is 0, and the sum below would divide by it.
    if (f.rolls == 0) return f;
    for (const std::int64_t c : counts) {
        const double d = static_cast<double>(c) - f.expected;
        // A coin with counts 60 and 40 expects 50 of each: 100 / 50 twice gives 4, and with one
        // degree of freedom p is about 0.046, not below kUnusualBelow.
        f.chiSquare += d * d / f.expected;
    }
    const boost::math::chi_squared_distribution<double> distribution(f.degreesOfFreedom);
    f.p = boost::math::cdf(boost::math::complement(distribution, f.chiSquare));
    return f;
}

Fairness judgeFairness(std::span<const std::int64_t> counts, std::span<const double> weights) {
    if (weights.size() != counts.size() || std::all_of(weights.begin(), weights.end(), [&](double w) { return w == weights.front(); }))
        return judgeFairness(counts);
    Fairness f;
    const auto faces = static_cast<std::int64_t>(counts.size());
    double total = 0;
    for (const double w : weights) total += w;
    const double rarest = *std::min_element(weights.begin(), weights.end());
    if (faces < 2 || rarest <= 0) return f;
    for (const std::int64_t c : counts) f.rolls += c;
    f.degreesOfFreedom = static_cast<int>(faces - 1);
    f.expected = static_cast<double>(f.rolls) / total;
    const auto needed = static_cast<std::int64_t>(std::ceil(kMinimumExpected * total / rarest - 1e-9));
    f.rollsNeeded = std::max<std::int64_t>(0, needed - f.rolls);
    if (f.rolls == 0) return f;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double expected = f.expected * weights[i];
        const double d = static_cast<double>(counts[i]) - expected;
        f.chiSquare += d * d / expected;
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
    // A p of 0.004 reads as once in 250 tries. A p too small for a double arrives as 0 and becomes
    // infinity, which the next line catches.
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

std::vector<std::int64_t> rollCustomForFairness(const CustomKind& kind, std::int64_t rolls, RandomSource& random) {
    // Each face as written, as the roller draws it, counted under the face it shows.
    const std::vector<DistinctFace> distinct = distinctFaces(kind);
    std::vector<std::size_t> shows(kind.faces.size());
    for (std::size_t d = 0; d < distinct.size(); ++d)
        for (std::size_t f = 0; f < kind.faces.size(); ++f)
            if (kind.faces[f].label == kind.faces[distinct[d].first].label) shows[f] = d;
    std::vector<std::int64_t> counts(distinct.size());
    const UniformRange range = uniformRange(0, static_cast<std::int32_t>(kind.faces.size()) - 1);
    auto count = [&](auto& engine) {
        for (std::int64_t i = 0; i < rolls; ++i) ++counts[shows[static_cast<std::size_t>(drawFrom(range, engine))]];
    };
    if (auto* real = dynamic_cast<RandomEngine*>(&random)) count(*real);
    else count(random);
    return counts;
}

std::string fairnessTable(std::int64_t rollsPerKind, const DiceCatalogue& catalogue, RandomSource& random,
                          const TextTranslator& translate) {
    auto words = [&](std::string_view text) { return std::string(translate ? translate(text) : text); };
    // Each column as wide as its widest cell, at least as wide as the table has always had it;
    // the kind left-aligned, the figures right-aligned, the verdict last as it stands.
    constexpr std::array<std::size_t, kFairnessHeadings.size() - 1> kLeastWidth = {9, 5, 12, 12, 12, 10, 3, 8};
    std::vector<std::array<std::string, kFairnessHeadings.size()>> rows(1);
    for (std::size_t column = 0; column < kFairnessHeadings.size(); ++column) rows[0][column] = words(kFairnessHeadings[column]);
    std::string powers;
    for (const DiceKind kind : kAllKinds) {
        FaceCounts counts{};
        rollForFairness(kind, rollsPerKind, catalogue, random, counts);
        const auto mine = kindCounts(counts, kind, catalogue);
        const auto [smallest, largest] = std::minmax_element(mine.begin(), mine.end());
        const Fairness f = judgeFairness(mine);
        const std::string name = words(kKindNames[kind.index()]);
        rows.push_back({name, format("%zu", mine.size()), format("%lld", static_cast<long long>(f.rolls)),
                        format("%lld", static_cast<long long>(*smallest)), format("%lld", static_cast<long long>(*largest)),
                        format("%.2f", f.chiSquare), format("%d", f.degreesOfFreedom), format("%.4f", f.p),
                        fairnessVerdict(f, translate)});
        powers += name + ": " + fairnessPowerText(f, static_cast<int>(mine.size()), translate) + "\n";
    }
    // The kinds from files after the ten, each face judged at its weight.
    for (const CustomKind& kind : catalogue.customKinds) {
        const std::vector<DistinctFace> distinct = distinctFaces(kind);
        std::vector<std::int64_t> mine = rollCustomForFairness(kind, rollsPerKind, random);
        std::vector<double> weights;
        for (const DistinctFace& face : distinct) weights.push_back(face.weight);
        const auto [smallest, largest] = std::minmax_element(mine.begin(), mine.end());
        const Fairness f = judgeFairness(mine, weights);
        const std::string name(customKindName(kind, translate ? catalogue.customLanguage : std::string_view()));
        rows.push_back({name, format("%zu", mine.size()), format("%lld", static_cast<long long>(f.rolls)),
                        format("%lld", static_cast<long long>(*smallest)), format("%lld", static_cast<long long>(*largest)),
                        format("%.2f", f.chiSquare), format("%d", f.degreesOfFreedom), format("%.4f", f.p),
                        fairnessVerdict(f, translate)});
        powers += name + ": " + fairnessPowerText(f, weights, translate) + "\n";
    }
    std::array<std::size_t, kLeastWidth.size()> width = kLeastWidth;
    for (const auto& row : rows)
        for (std::size_t column = 0; column < width.size(); ++column)
            width[column] = std::max(width[column], displayWidth(row[column]));
    std::string table;
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < width.size(); ++column) {
            const std::string padding(width[column] - displayWidth(row[column]), ' ');
            table += column == 0 ? row[column] + padding : " " + padding + row[column];
        }
        table += " " + row.back() + "\n";
    }
    return table + "\n" + powers;
}

}  // namespace plomvex
