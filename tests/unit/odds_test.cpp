/*
 * Holds the odds worked out for dice notation against answers reached by other means: a plain
 * listing of outcomes, closed forms and a chi-squared test on rolled dice. A test's text is parsed
 * against the fixture's catalogue, the parse goes to notationOdds, and the fixture's helpers
 * unwrap the result or record a failure. The catalogue has to be built first, since both parsing
 * and working out take it. Later tests pin the CPU time a costly expression may use, where and how
 * a refusal is told, how rare a failure must be to be left out, and the JSON and text output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/odds_command.h"
#include "app/roll_command.h"
#include "dice/notation.h"
#include "dice/odds.h"
#include "unit/cpu_time.h"

namespace plomvex {
namespace {

using Chances = std::map<std::int64_t, double>;

// The sanitizers check every memory access: budgets of time stretch with them.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kSlowdown = 10;
#else
constexpr double kSlowdown = 1;
#endif

// Every outcome listed, the slow way: each die's draws one by one as the roller takes them,
// each pool's dice in every combination, kept and dropped by sorting them.
class Enumerator {
public:
    Enumerator(const ParsedNotation& parsed, const DiceCatalogue& catalogue) : m_parsed(parsed), m_catalogue(catalogue) {}

    Chances run() { return evaluate(m_parsed.root); }

private:
    static bool meets(Compare compare, std::int64_t value, std::int64_t against) {
        switch (compare) {
            case Compare::None: return false;
            case Compare::Equal: return value == against;
            case Compare::Less: return value < against;
            case Compare::LessEqual: return value <= against;
            case Compare::Greater: return value > against;
            case Compare::GreaterEqual: return value >= against;
        }
        return false;
    }

    // Works from the leaves up: each node returns the full table of its values and their chances,
    // and its parent combines the tables. Multiplying chances is right because each operand's dice
    // are rolled on their own.
    Chances evaluate(int index) {
        const NotationNode& n = m_parsed.nodes[static_cast<std::size_t>(index)];
        switch (n.type) {
            case NodeType::Number: return {{n.number, 1.0}};
            case NodeType::Pool: return pool(m_parsed.pools[static_cast<std::size_t>(n.pool)]);
            case NodeType::Group: return evaluate(n.child);
            case NodeType::Negate: {
                Chances out;
                for (const auto& [v, p] : evaluate(n.child)) out[-v] += p;
                return out;
            }
            case NodeType::Chain: {
                // Folds strictly from left to right, starting from the first operand, whose op is
                // not looked at. There is no precedence here, so a product inside a sum has to
                // arrive as a nested node.
                Chances total = evaluate(n.operands.front().node);
                for (std::size_t i = 1; i < n.operands.size(); ++i) {
                    const Chances next = evaluate(n.operands[i].node);
                    Chances out;
                    for (const auto& [a, pa] : total)
                        for (const auto& [b, pb] : next) {
                            const char op = n.operands[i].op;
                            // Division drops the fraction towards zero: (1d6-4)/2 on a 1 is -3/2,
                            // which gives -1. Neither a zero divisor nor an overflow is caught, so
                            // only expressions that cannot reach them may be listed this way.
                            const std::int64_t v = op == '+' ? a + b : op == '-' ? a - b : op == '*' ? a * b : a / b;
                            out[v] += pa * pb;
                        }
                    total = out;
                }
                return total;
            }
        }
        return {};
    }

    // One die's last face after its rerolls, draw by draw.
    void die(const DicePool& pool, int lowest, int highest, int rerollsLeft, double p, std::map<int, double>& out) {
        const PoolModifiers& m = pool.modifiers;
        for (int v = lowest; v <= highest; ++v) {
            const double q = p / (highest - lowest + 1);
            // A matching face with rerolls left hands its chance to a new draw. For 1d6 rerolling
            // a 1 once, the 1 ends at 1/36 and each other face at 1/6 + 1/36 = 7/36. Each matching
            // face recurses at every level, so two of them under the full kMaxRerollsPerDie would
            // double the calls per level.
            if (rerollsLeft > 0 && meets(m.reroll, v, m.rerollValue)) die(pool, lowest, highest, rerollsLeft - 1, q, out);
            else out[v] += q;
        }
    }

    // One die and the dice its explosions add: every list of faces it can leave.
    // Compounding adds each face into the first die; penetrating dice count one less than their
    // face, which still decides whether they explode.
    void chain(const std::map<int, double>& faces, std::int64_t explodeAt, const PoolModifiers& m, int extrasLeft,
               std::vector<int>& dice, double p, std::vector<std::pair<std::vector<int>, double>>& out) {
        using Explosion = PoolModifiers::Explosion;
        // dice is one buffer for the whole recursion: each turn of the loop undoes what it did, so
        // the next face starts from the same list. It must come in empty, as that is what marks
        // the first die.
        for (const auto& [v, q] : faces) {
            const bool added = !dice.empty();
            const bool compounds = m.explosion == Explosion::Compound && added;
            if (compounds) dice.back() += v;
            else dice.push_back(added && m.explosion == Explosion::Penetrate ? v - 1 : v);
            // The test uses the rolled face v, not the number stored, so a penetrating 6 kept as 5
            // still explodes. With extrasLeft at 0 the die stands even on an exploding face, which
            // ends the recursion and keeps the chances adding up to one.
            if (m.explode && v >= explodeAt && extrasLeft > 0) chain(faces, explodeAt, m, extrasLeft - 1, dice, p * q, out);
            else out.emplace_back(dice, p * q);
            if (compounds) dice.back() -= v;
            else dice.pop_back();
        }
    }

    Chances pool(const DicePool& pool) {
        const PoolModifiers& m = pool.modifiers;
        int lowest = 1;
        int highest = pool.sides;
        if (pool.sidesKind == SidesKind::Fudge) lowest = -1, highest = 1;
        if (pool.sidesKind == SidesKind::Kind) {
            const KindRange range = m_catalogue.kindRanges[static_cast<std::size_t>(pool.kind)];
            highest = range.last - range.first + 1;
        }
        std::map<int, double> faces;
        die(pool, lowest, highest, m.reroll == Compare::None ? 0 : m.rerollOnce ? 1 : kMaxRerollsPerDie, 1.0, faces);
        std::vector<std::pair<std::vector<int>, double>> chains;
        std::vector<int> dice;
        chain(faces, m.explodeThreshold ? m.explodeAtLeast : highest, m, kMaxExtraDicePerDie, dice, 1.0, chains);
        std::vector<std::pair<std::vector<int>, double>> pools{{{}, 1.0}};
        // Each die multiplies the list by the number of chains, so 5d6 ends with 6^5 = 7776 pools.
        // Expressions listed this way have to stay small.
        for (int i = 0; i < pool.count; ++i) {
            std::vector<std::pair<std::vector<int>, double>> next;
            for (const auto& [shown, p] : pools)
                for (const auto& [more, q] : chains) {
                    std::vector<int> all = shown;
                    all.insert(all.end(), more.begin(), more.end());
                    next.emplace_back(std::move(all), p * q);
                }
            pools = std::move(next);
        }
        Chances out;
        for (auto& [all, p] : pools) {
            // Ascending order puts the lowest dice first, so keeping or dropping only moves one
            // end of [from, to). For 4d6dl1 showing 2, 3, 5, 6, from becomes 1 and the total is
            // 14.
            std::sort(all.begin(), all.end());
            std::size_t from = 0;
            std::size_t to = all.size();
            const std::size_t n = static_cast<std::size_t>(m.keepDropCount);
            // std::min holds a count larger than the pool to the pool's size; without it the
            // unsigned subtraction would wrap round.
            if (m.keepDrop == 'k' && m.highLow == 'h') from = all.size() - std::min(n, all.size());
            if (m.keepDrop == 'k' && m.highLow == 'l') to = std::min(n, all.size());
            if (m.keepDrop == 'd' && m.highLow == 'l') from = std::min(n, all.size());
            if (m.keepDrop == 'd' && m.highLow == 'h') to = all.size() - std::min(n, all.size());
            std::int64_t total = 0;
            for (std::size_t i = from; i < to; ++i)
                total += m.success == Compare::None ? all[i] : meets(m.success, all[i], m.successValue) ? 1 : 0;
            out[total] += p;
        }
        return out;
    }

    // Both members are references, so the parse and the catalogue must outlive the Enumerator; a
    // temporary ParsedNotation would be gone before run().
    const ParsedNotation& m_parsed;
    const DiceCatalogue& m_catalogue;
};

struct OddsTest : ::testing::Test {
    OddsTest() { buildDiceCatalogue(catalogue); }

    // A parse error is recorded as a failure and an empty parse returned, because the ASSERT
    // macros can only leave a function that returns void. The test runs on, so callers check a
    // result is not empty before taking its first or last outcome.
    ParsedNotation parsed(std::string_view text) {
        auto result = parseNotation(text, catalogue);
        if (const auto* error = std::get_if<NotationError>(&result)) ADD_FAILURE() << notationErrorText(text, *error);
        return std::get_if<ParsedNotation>(&result) ? std::get<ParsedNotation>(result) : ParsedNotation{};
    }

    NotationOdds odds(std::string_view text) {
        auto result = notationOdds(parsed(text), catalogue);
        if (const auto* error = std::get_if<NotationError>(&result)) ADD_FAILURE() << notationErrorText(text, *error);
        return std::get_if<NotationOdds>(&result) ? std::get<NotationOdds>(result) : NotationOdds{};
    }

    std::optional<NotationError> refusal(std::string_view text) {
        auto result = notationOdds(parsed(text), catalogue);
        if (const auto* error = std::get_if<NotationError>(&result)) return *error;
        return std::nullopt;
    }

    // What the chances add up to as worked out, before the rounding is spread over them.
    static double total(const NotationOdds& o) {
        // The rounding is spread before the outcomes are handed out, so their sum alone could look
        // right after some chance was lost on the way; the raw total would show it.
        EXPECT_NEAR(o.workedTotal, 1.0, 1e-12);
        long double sum = 0;
        for (const OddsOutcome& outcome : o.outcomes) sum += outcome.p;
        return static_cast<double>(sum);
    }

    DiceCatalogue catalogue;
};

TEST_F(OddsTest, SmallPoolsMatchEveryOutcomeListed) {
    for (const char* text : {"4d6dl1", "3d6kh2", "5d4kl2", "4d6dh1", "4d6kl3", "3dF", "4dFkh2", "2d6-1d4", "(2d4+1)*3",
                             "1d6/1d3", "-1d6/2", "(1d6-4)/2", "3d6>=5", "4d6<3", "5d6kh3>4", "4d6r1", "3d6r<2", "1d20ro1",
                             "2d6ro<3", "2d6!", "1d6!+1d4!", "2d6!kh1", "2d6!dl1", "2d4!kl1", "2d4!dh1+1d6", "2d6!>=6kh1",
                             "1dF!", "2d6r1!", "2d6!dl1>4", "3dDiceD8kh1", "adv", "dis", "adv+dis", "1d1000", "2d100kh1", "6x2d4",
                             "1d6*1d6-1d6", "1d4*-1d4/1d2", "4d6dl1 [stats]", "4d6r1kh3", "3d6ro1dl1", "2d6r1!kh1", "2dF!kh1",
                             "3dFkl1>=0", "3d12kl2", "4d10kh2>=6", "3d20dh1", "3d20kh1+1d20kl1", "2d6!!", "2d6!!kh1",
                             "3d4!!dl1", "2d4!!kh1>4", "1d6!!+1d6!", "2d6!p", "2d6!p>=6", "1dF!p", "2d6r1!!kh1", "2d6>4!p"}) {
        SCOPED_TRACE(text);
        const ParsedNotation p = parsed(text);
        const Chances listed = Enumerator(p, catalogue).run();
        const NotationOdds o = odds(text);
        std::map<std::int64_t, double> worked;
        for (const OddsOutcome& outcome : o.outcomes) worked[outcome.value] = outcome.p;
        double mean = 0;
        for (const auto& [value, chance] : listed) {
            mean += value * chance;
            // Skipped only after the mean has taken it in. Below about 1e-308 a double loses
            // digits, so relative precision cannot be asked for near there.
            if (chance < 1e-290) continue;
            // operator[] adds a missing value with chance 0, so an outcome that was not worked out
            // fails here instead of being passed over. The tolerance is relative, as the chances
            // in an exploding tail are tiny.
            EXPECT_NEAR(worked[value], chance, chance * 1e-12 + 1e-300) << value;
        }
        // The other direction: the values operator[] added above are all in listed, so only an
        // outcome unknown to the listing can fail.
        for (const auto& [value, chance] : worked) EXPECT_TRUE(listed.contains(value)) << value;
        EXPECT_NEAR(total(o), 1.0, 1e-12);
        EXPECT_NEAR(o.mean, mean, 1e-9 * std::max(1.0, std::abs(mean)));
    }
}

TEST_F(OddsTest, MeansMatchTheirClosedForms) {
    EXPECT_NEAR(odds("4d6dl1").mean, 15869.0 / 1296.0, 1e-12);
    EXPECT_NEAR(odds("adv").mean, 13.825, 1e-12);
    // Swapping each face v for 21 - v turns the higher of two dice into the lower, so the two
    // means add up to 21.
    EXPECT_NEAR(odds("dis").mean, 21 - 13.825, 1e-12);
    EXPECT_NEAR(odds("1000d6").mean, 3500, 1e-8);
    EXPECT_NEAR(odds("1000d6").stddev, std::sqrt(1000 * 35.0 / 12), 1e-8);
    EXPECT_NEAR(odds("100d10>=7").mean, 40, 1e-10);
    EXPECT_NEAR(odds("100d10>=7").stddev, std::sqrt(24.0), 1e-10);
    // An exploding d6 adds up its faces until one is not a six: 3.5 * (1 + 1/6 + ... + 1/6^100).
    EXPECT_NEAR(odds("3d6!").mean, 3 * 3.5 * (1 - std::pow(1.0 / 6, 101)) / (1 - 1.0 / 6), 1e-12);
    EXPECT_NEAR(odds("4dF").mean, 0, 1e-15);
    // Compounding moves the faces into one die and keeps their sum; penetrating takes one off
    // each added die: 3.5 + 2.5 * (1/6 + ... + 1/6^100).
    EXPECT_NEAR(odds("3d6!!").mean, odds("3d6!").mean, 1e-12);
    EXPECT_NEAR(odds("1d6!p").mean, 3.5 + 2.5 * (1 - std::pow(1.0 / 6, 100)) / 5, 1e-12);
    // The five best of thirty d20: the order statistics' means, each from the binomial tail.
    double best5 = 0;
    // The mean of a value from 1 to 20 is the sum over v of the chance that it is at least v, and
    // the rank-th best die is at least v when rank or more dice are. Adding that up for ranks 1 to
    // 5 gives the mean of the kept sum.
    for (int rank = 1; rank <= 5; ++rank)
        for (int v = 1; v <= 20; ++v) {
            const double above = (21.0 - v) / 20;  // a die shows v or more
            double atLeastRank = 0;                // at least `rank` dice do
            // lgamma(31) is ln 30!, so the exponential gives the number of ways to pick c of 30
            // dice. At v = 1 above is 1, and std::pow(0, 0) = 1 leaves just the term for c = 30.
            for (int c = rank; c <= 30; ++c)
                atLeastRank += std::exp(std::lgamma(31.0) - std::lgamma(c + 1.0) - std::lgamma(31.0 - c)) *
                               std::pow(above, c) * std::pow(1 - above, 30 - c);
            best5 += atLeastRank;
        }
    EXPECT_NEAR(odds("30d20kh5").mean, best5, 1e-9);
}

TEST_F(OddsTest, ExplosionsCountTheChanceBeyondTheirCap) {
    // 1d2! stops on a 1; past 100 extra dice the last die stands, whatever it shows.
    const NotationOdds o = odds("1d2!");
    ASSERT_FALSE(o.outcomes.empty());
    EXPECT_EQ(o.outcomes.back().value, 2 * 101);
    // 2^-101 is about 4e-31, so the tolerance has to scale with it; a fixed 1e-12 would accept 0
    // as well.
    EXPECT_NEAR(o.outcomes.back().p, std::pow(0.5, 101), std::pow(0.5, 101) * 1e-12);
    EXPECT_NEAR(o.outcomes[o.outcomes.size() - 2].p, std::pow(0.5, 101), std::pow(0.5, 101) * 1e-12);  // 2*100 + 1
    EXPECT_NEAR(total(o), 1.0, 1e-12);
    EXPECT_NEAR(o.outcomes.front().atLeast, 1.0, 1e-12);
}

TEST_F(OddsTest, AgreeWithAMillionRolls) {
    const char* expressions[] = {"4d6dl1", "3d6!", "10d10>=7", "2d20kh1+5", "4dF", "(2d4+1)*3", "4d6r1", "2d6!>=5kl1"};
    const int rollsEach = 1'000'000 / static_cast<int>(std::size(expressions));
    RandomEngine random(20260103);
    for (const char* text : expressions) {
        SCOPED_TRACE(text);
        const ParsedNotation p = parsed(text);
        std::map<std::int64_t, std::int64_t> seen;
        for (int i = 0; i < rollsEach; ++i) {
            int left = kMaxRunDice;
            auto rolled = rollNotation(p, catalogue, random, left);
            ASSERT_TRUE(std::holds_alternative<RolledNotation>(rolled));
            ++seen[*std::get<RolledNotation>(rolled).rolls.front().result];
        }
        // Values pooled from the low end until each bin expects at least ten rolls.
        double statistic = 0;
        int bins = 0;
        double expected = 0;
        std::int64_t observed = 0;
        for (const OddsOutcome& outcome : odds(text).outcomes) {
            expected += outcome.p * rollsEach;
            observed += seen.contains(outcome.value) ? seen[outcome.value] : 0;
            // Each value is taken out once matched, so whatever remains in seen was rolled
            // although the odds give it no chance.
            seen.erase(outcome.value);
            if (expected >= 10) {
                statistic += (observed - expected) * (observed - expected) / expected;
                ++bins;
                expected = 0;
                observed = 0;
            }
        }
        // Values left at the high end expected fewer than ten rolls together; they add their term
        // without counting as a bin. The floor of 1e-9 keeps an almost impossible tail from
        // dividing by next to nothing.
        statistic += expected > 0 ? (observed - expected) * (observed - expected) / std::max(expected, 1e-9) : 0;
        // The message is built only on failure, when seen has an element for begin() to point at.
        EXPECT_TRUE(seen.empty()) << "rolled a value with no chance: " << seen.begin()->first;
        ASSERT_GE(bins, 2);
        // One degree of freedom goes because the counts are tied to a fixed number of rolls; the
        // check above leaves at least one.
        const boost::math::chi_squared_distribution<double> chi(bins - 1);
        // complement asks for the upper tail: with the right odds, about one run in a million
        // would pass this value.
        EXPECT_LT(statistic, boost::math::quantile(boost::math::complement(chi, 1e-6)));
    }
}

TEST_F(OddsTest, LargePoolsAreAnsweredOrRefusedQuickly) {
    struct Case {
        const char* text;
        bool answered;
    } cases[] = {
        {"1000d6", true},         {"30d20kh5", true},      {"100d10>=7", true},     {"1000d10>=7", true},
        {"1000d6dl1", true},      {"1000d1000kh1", true},  {"100d6!", true},        {"1000dF", true},
        {"1d1000*1d1000", true},  {"4d6!kh3", true},       {"40d2r1!", true},       {"1000d6r<6", true},
        {"5d1000kh3", true},      {"1000d1000kh2", true},       {"1000d1000", false},    {"1000d20kl999", false},
        {"1000d6!", false},       {"500d50", false},       {"1000d6!kh3", false},   {"1d1000!>=2", false},
        {"1d1000*1d1000*1d1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedNotation p = parsed(c.text);
        const double start = processCpuMs();
        auto result = notationOdds(p, catalogue);
        const double cpuMs = processCpuMs() - start;
        // Refusals are held to the same limit, so a pool too costly to finish must be turned down
        // before the work is spent.
        EXPECT_LT(cpuMs, 100 * kSlowdown);
        if (c.answered) {
            ASSERT_TRUE(std::holds_alternative<NotationOdds>(result));
            EXPECT_NEAR(total(std::get<NotationOdds>(result)), 1.0, 1e-12);
        } else {
            ASSERT_TRUE(std::holds_alternative<NotationError>(result));
            EXPECT_EQ(std::get<NotationError>(result).message, "too large to work out exactly");
        }
    }
}

TEST_F(OddsTest, ARunOfCostlyExpressionsStopsAtItsOwnLimit) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "1000d20;";
    std::ostringstream out, err;
    const double start = processCpuMs();
    EXPECT_EQ(answerOdds({text + "4d6dl1"}, true, catalogue, {}, out, err), 2);
    const double cpuMs = processCpuMs() - start;
    EXPECT_LT(cpuMs, 400 * kSlowdown);
    const std::string told = err.str();
    EXPECT_NE(told.find("too much to work out in one run"), std::string::npos) << told;
    // The first ones are answered; once the run's share is used up, so is the rest of it.
    const std::string lines = out.str();
    // Three of the eleven expressions are answered, one line each. That leaves eight to refuse,
    // each with its caret, the cheap last one among them.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
    EXPECT_EQ(lines.find("\"expression\":\"4d6dl1\""), std::string::npos);
    EXPECT_EQ(std::count(told.begin(), told.end(), '^'), 8);
}

TEST_F(OddsTest, WhatWouldFailToRollIsAnErrorWhereTheRollerNamesIt) {
    // offset counts from 0 in the text and points at the part that fails: 3 is the slash in
    // 1d6/(1d2-1), 23 the third asterisk of the long product, and 5 the k of 4d6!pkh3.
    struct Case {
        const char* text;
        std::size_t offset;
        const char* message;
    } cases[] = {
        {"1d6/(1d2-1)", 3, "division by zero"},
        {"1000000*1000000*1000000*1000000", 23, "the result is too large"},
        // All 39 dice on 1, one roll in 2^39, is still too often to leave out; see below for 40.
        {"10/(39d2-39)", 2, "division by zero"},
        {"1000000*1000000*1000000*(39d2/39+3)", 23, "the result is too large"},
        {"11x1000d6", 3, "more than 10,000 dice"},
        {"10x1000d2+1d2", 3, "more than 10,000 dice"},
        {"4d6!pkh3", 5, "penetrating dice that are kept or dropped cannot be worked out exactly"},
        // Every die draws about two dice for each of its 101, and 50 of them pass the limit; 48 do
        // it one roll in a thousand or so, which is still far too often to leave out.
        {"1d6+50d2r1!", 4, "more than 10,000 dice"},
        {"48d2r1!", 0, "more than 10,000 dice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto error = refusal(c.text);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->offset, c.offset);
        EXPECT_EQ(error->message, c.message);
    }
}

TEST_F(OddsTest, FailuresRarerThanTheirPrecisionAreLeftOut) {
    // 40 dice all on 1, a chance of 2^-40, would divide by zero: the other rolls stand.
    const NotationOdds quotient = odds("10/(40d2-40)");
    ASSERT_FALSE(quotient.outcomes.empty());
    EXPECT_EQ(quotient.outcomes.front().value, 0);
    // One die on 2 gives 10 / 1, in 40 ways of 2^-40 each. Dividing by 1 - 2^-40 spreads the
    // left-out chance over the outcomes that stand.
    EXPECT_NEAR(quotient.outcomes.back().p, 40 * std::pow(0.5, 40) / (1 - std::pow(0.5, 40)), 1e-20);  // 10 / 1
    // And all on 2 would pass the largest result.
    const NotationOdds product = odds("1000000*1000000*1000000*(40d2/40+3)");
    // A sum from 40 to 79 divided by 40 gives 1, so all the remaining rolls end at 10^18 * 4.
    ASSERT_EQ(product.outcomes.size(), 1u);
    EXPECT_EQ(product.outcomes.front().value, 4'000'000'000'000'000'000);
}

TEST_F(OddsTest, WordPoolsGiveEachFacesCounts) {
    const NotationOdds o = odds("3dZodiac");
    ASSERT_TRUE(o.words);
    ASSERT_EQ(o.faces.size(), 12u);
    for (const FaceChances& face : o.faces) {
        // counts[c] is the chance that exactly c of the three dice show this face, with c from 0
        // to 3, hence four entries.
        ASSERT_EQ(face.counts.size(), 4u);
        EXPECT_NEAR(face.counts[0], std::pow(11.0 / 12, 3), 1e-15);
        EXPECT_NEAR(face.counts[3], std::pow(1.0 / 12, 3), 1e-18);
    }
    Translations english;
    english.texts["Овен"] = "Aries";
    const nlohmann::json line = nlohmann::json::parse(oddsJson(o, catalogue, english));
    EXPECT_EQ(line["expression"], "3dZodiac");
    EXPECT_EQ(line["faces"][0]["face"], "Овен");
    EXPECT_EQ(line["faces"][0]["label"], "Aries");
    EXPECT_EQ(line["faces"][0]["counts"].size(), 4u);
    EXPECT_FALSE(line.contains("outcomes"));

    // In parentheses, repeated and labelled, still one pool's faces.
    const NotationOdds coins = odds("(3dCoin)");
    ASSERT_TRUE(coins.words);
    ASSERT_EQ(coins.faces.size(), 2u);
    const std::vector<double> threeCoins{0.125, 0.375, 0.375, 0.125};
    ASSERT_EQ(coins.faces[1].counts.size(), 4u);
    for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(coins.faces[1].counts[c], threeCoins[c], 1e-15);
    const NotationOdds compass = odds("2x1dCompass [way]");
    EXPECT_EQ(compass.label, "way");
    EXPECT_EQ(compass.faces.size(), 8u);
    // The repeat does not pool the dice: each throw is still one die, so there are counts for 0
    // and 1 only, with 7/8 for 0.
    ASSERT_EQ(compass.faces[0].counts.size(), 2u);
    EXPECT_NEAR(compass.faces[0].counts[0], 0.875, 1e-15);
}

TEST_F(OddsTest, JsonAndTextCarryTheChances) {
    const NotationOdds o = odds("4d6dl1 [stats]");
    const nlohmann::json line = nlohmann::json::parse(oddsJson(o, catalogue, {}));
    EXPECT_EQ(line["expression"], "4d6dl1");
    EXPECT_EQ(line["label"], "stats");
    EXPECT_EQ(line["outcomes"][0]["value"], 3);
    EXPECT_NEAR(line["outcomes"][0]["p"].get<double>(), 1.0 / 1296, 1e-18);
    EXPECT_NEAR(line["outcomes"][0]["atLeast"].get<double>(), 1.0, 1e-15);
    EXPECT_EQ(line["outcomes"].size(), 16u);
    EXPECT_NEAR(line["mean"].get<double>(), 15869.0 / 1296.0, 1e-12);
    const std::string text = oddsText(o, catalogue, {});
    EXPECT_TRUE(text.starts_with("4d6dl1 [stats]:\n")) << text;
    EXPECT_NE(text.find("\n      3    0.0772 %  100.0000 %  |\n"), std::string::npos) << text;
    // 13 is the likeliest total, 172 of 1296 ways, and gets 40 marks. On that scale the single way
    // to a total of 3 would be about 0.23 of a mark, and its line above shows a | instead.
    EXPECT_NE(text.find("\n     13   13.2716 %   48.7654 %  " + std::string(40, '#') + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  mean 12.2446, standard deviation 2.8468\n"), std::string::npos) << text;

    const NotationOdds commented = odds("1d20+5 [attack] # to hit");
    EXPECT_TRUE(oddsText(commented, catalogue, {}).starts_with("1d20+5 [attack] # to hit:\n"));
    EXPECT_EQ(nlohmann::json::parse(oddsJson(commented, catalogue, {}))["comment"], "to hit");

    EXPECT_EQ(percentText(0), "0.0000 %");
    EXPECT_EQ(percentText(1e-6), "0.0001 %");
    // Four decimals would show 2e-9 as zero, so a chance that small changes to scientific form; an
    // exact 0 does not.
    EXPECT_EQ(percentText(2e-9), "2.0e-07 %");
    EXPECT_EQ(percentText(1), "100.0000 %");
}

TEST_F(OddsTest, BadInputIsToldAsRollTellsIt) {
    // 1d6/0 fails on every roll, so both commands have to refuse it. A divisor that is zero only
    // sometimes would make the roller's answer depend on chance.
    for (const char* text : {"2dZodiac+1", "4d6dl1; 3d6kq", "1d6/0", ""}) {
        SCOPED_TRACE(text);
        std::ostringstream rollOut, rollErr, oddsOut, oddsErr;
        RandomEngine random(1);
        const int rollCode = answerRolls({text}, false, catalogue, random, rollOut, rollErr);
        const int oddsCode = answerOdds({text}, false, catalogue, {}, oddsOut, oddsErr);
        EXPECT_EQ(oddsCode, 2);
        EXPECT_EQ(rollCode, 2);
        EXPECT_EQ(oddsErr.str(), rollErr.str());
        EXPECT_EQ(oddsOut.str().find("3d6kq"), std::string::npos);
    }
    std::ostringstream out, err;
    EXPECT_EQ(answerOdds({"1d2; 1d3"}, true, catalogue, {}, out, err), 0);
    const std::string lines = out.str();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
    EXPECT_TRUE(err.str().empty());
}

}  // namespace
}  // namespace plomvex
