#include "dice/odds.h"

#include <algorithm>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "dice/notation_messages.h"
#include "dice/notation_parts.h"

namespace plomvex {

namespace {

using notation::holds;
using notation::withThousands;

// Doubles carry enough digits that a thousand convolutions stay well within 1e-12 of the exact
// chances, and the convolutions vectorise.
using Real = double;
// For the weights of keep and drop, which come from large factorials and powers.
using Wide = long double;

// Chances below this are dropped as they arise, so that long tails cost nothing and no chance
// becomes subnormal; all they could add up to is far below 1e-280.
constexpr Real kNegligible = 1e-305;

constexpr std::int64_t kMaxResult = std::int64_t{1} << 62;
constexpr Wide kMaxDenseSpan = 1 << 22;
// A roll that fails with a chance up to this leaves the chances of the others within 1e-12.
constexpr Real kMostFailing = 1e-12;

struct Failure {
    NotationError error;
};

using Fields = std::vector<std::pair<std::string_view, std::string>>;

// The error at offset, in the program's words and with what another language needs.
[[noreturn]] void fail(std::size_t offset, std::string_view pattern, const Fields& fields = {}) {
    std::string message(pattern);
    for (const auto& [name, value] : fields) message = fillIn(message, name, value);
    NotationError error(offset, std::move(message));
    error.pattern = pattern;
    error.fields = fields;
    throw Failure{std::move(error)};
}

// A distribution over consecutive whole numbers: p[i] is the chance of lowest + i.
struct Dense {
    std::int64_t lowest = 0;
    std::vector<Real> p;
};

// A distribution over any whole numbers, in order of value, without zero chances.
using Sparse = std::vector<std::pair<std::int64_t, Real>>;

void trim(Dense& d) {
    std::size_t first = 0;
    std::size_t last = d.p.size();
    while (first < last && d.p[first] < kNegligible) ++first;
    while (last > first && d.p[last - 1] < kNegligible) --last;
    for (std::size_t i = first; i < last; ++i)
        if (d.p[i] < kNegligible) d.p[i] = 0;
    d.p.erase(d.p.begin() + static_cast<std::ptrdiff_t>(last), d.p.end());
    d.p.erase(d.p.begin(), d.p.begin() + static_cast<std::ptrdiff_t>(first));
    d.lowest += static_cast<std::int64_t>(first);
}

// Adds scale times `from` into `into`, widening it as needed.
void addInto(Dense& into, const Dense& from, Real scale = 1) {
    if (from.p.empty()) return;
    if (into.p.empty()) {
        into.lowest = from.lowest;
        into.p.assign(from.p.size(), 0);
    }
    const std::int64_t lowest = std::min(into.lowest, from.lowest);
    const std::int64_t highest = std::max(into.lowest + static_cast<std::int64_t>(into.p.size()),
                                          from.lowest + static_cast<std::int64_t>(from.p.size()));
    if (lowest < into.lowest) into.p.insert(into.p.begin(), static_cast<std::size_t>(into.lowest - lowest), 0);
    into.lowest = lowest;
    into.p.resize(static_cast<std::size_t>(highest - lowest), 0);
    const auto at = static_cast<std::size_t>(from.lowest - lowest);
    for (std::size_t i = 0; i < from.p.size(); ++i) into.p[at + i] += scale * from.p[i];
}

class Calculator {
public:
    Calculator(const ParsedNotation& parsed, const DiceCatalogue& catalogue, double workLimit)
        : m_parsed(parsed), m_catalogue(catalogue), m_workLimit(workLimit) {}

    double work() const { return m_work; }

    NotationOdds run() {
        NotationOdds odds;
        odds.canonical = m_parsed.canonical;
        odds.label = m_parsed.label;
        odds.comment = m_parsed.comment;
        checkDiceCount();
        checkDiceChance();
        const NotationNode& root = node(m_parsed.root);
        if (root.words) {
            odds.words = true;
            wordCounts(root, odds);
            return odds;
        }
        Sparse result = evaluate(m_parsed.root);
        // The chances add up to one but for the rounding of each step, which this spreads over
        // all of them rather than leaving it in the chance of "at least" the lowest value.
        Wide total = 0;
        for (const auto& entry : result) total += entry.second;
        for (auto& entry : result) entry.second = static_cast<Real>(entry.second / total);
        odds.workedTotal = static_cast<double>(total);
        // Sums of many terms, each added with more digits than the terms carry.
        Wide mean = 0;
        for (const auto& [value, p] : result) mean += p * static_cast<Wide>(value);
        Wide variance = 0;
        for (const auto& [value, p] : result) {
            const Wide off = static_cast<Wide>(value) - mean;
            variance += p * off * off;
        }
        odds.mean = static_cast<double>(mean);
        odds.stddev = static_cast<double>(std::sqrt(std::max<Wide>(variance, 0)));
        Wide atLeast = 0;
        for (auto it = result.rbegin(); it != result.rend(); ++it) {
            atLeast += it->second;
            if (it->second >= kLeastShownChance)
                odds.outcomes.push_back({it->first, static_cast<double>(it->second), static_cast<double>(atLeast)});
        }
        std::reverse(odds.outcomes.begin(), odds.outcomes.end());
        return odds;
    }

private:
    const NotationNode& node(int index) const { return m_parsed.nodes[static_cast<std::size_t>(index)]; }

    void spend(double work, std::size_t at) {
        m_work += work;
        if (m_work <= m_workLimit) return;
        fail(at, m_workLimit < kMaxOddsWork ? kTooMuchInOneRun : kTooLargeToWorkOut);
    }

    // The roll fails once the dice drawn pass the limit; every die takes at least one draw.
    void checkDiceCount() const {
        std::vector<int> pools;
        collectPools(m_parsed.root, pools);
        std::int64_t least = 0;
        for (int i = 0; i < m_parsed.repeat; ++i)
            for (int index : pools) {
                least += m_parsed.pools[static_cast<std::size_t>(node(index).pool)].count;
                if (least > kMaxExpressionDice)
                    fail(node(index).offset, notation_messages::kTooManyDice, {{"most", withThousands(kMaxExpressionDice)}});
            }
    }

    // Rerolls and explosions draw more dice, and the roll fails past the limit. Where that can
    // happen, its chance is bounded from above (Chernoff's bound over each pool's number of
    // draws); a roll that fails with a chance above 1e-12 fails here, at the pool where the
    // chance first passes it, and one below has chances within 1e-12 of these.
    void checkDiceChance() {
        std::vector<int> pools;
        collectPools(m_parsed.root, pools);
        std::int64_t most = 0;
        for (int index : pools) {
            const DicePool& pool = m_parsed.pools[static_cast<std::size_t>(node(index).pool)];
            const PoolModifiers& m = pool.modifiers;
            const std::int64_t perDie = (m.reroll == Compare::None ? 1 : m.rerollOnce ? 2 : kMaxRerollsPerDie + 1) *
                                        (m.explode ? kMaxExtraDicePerDie + 1 : 1);
            most += pool.count * perDie;
        }
        if (most * m_parsed.repeat <= kMaxExpressionDice) return;
        // Each pool's log moment at a ladder of points; any point gives a bound, the least of
        // them is taken.
        constexpr int kPoints = 120;
        std::vector<double> thetas(kPoints);
        for (int g = 0; g < kPoints; ++g) thetas[static_cast<std::size_t>(g)] = 1e-4 * std::pow(4e5, g / double(kPoints - 1));
        std::vector<std::vector<double>> logMoments;
        for (int index : pools) {
            const DicePool& pool = m_parsed.pools[static_cast<std::size_t>(node(index).pool)];
            const Dense d = chainDraws(pool, node(index).offset);
            spend(10.0 * kPoints * static_cast<double>(d.p.size()), node(index).offset);
            std::vector<double> moments(kPoints);
            const double top = static_cast<double>(d.lowest + static_cast<std::int64_t>(d.p.size()) - 1);
            for (int g = 0; g < kPoints; ++g) {
                const double theta = thetas[static_cast<std::size_t>(g)];
                double moment = 0;
                for (std::size_t k = 0; k < d.p.size(); ++k)
                    moment += d.p[k] * std::exp(theta * (static_cast<double>(d.lowest + static_cast<std::int64_t>(k)) - top));
                moments[static_cast<std::size_t>(g)] = pool.count * (theta * top + std::log(moment));
            }
            logMoments.push_back(std::move(moments));
        }
        // The log of the bound on the chance that the first `taken` pools of the roll, repeats
        // included, draw more dice than allowed.
        const auto logBound = [&](std::size_t taken) {
            spend(static_cast<double>(kPoints) * static_cast<double>(pools.size()), node(pools.front()).offset);
            const std::size_t whole = taken / pools.size();
            const std::size_t part = taken % pools.size();
            Wide least = 0;
            for (int g = 0; g < kPoints; ++g) {
                Wide sum = -Wide(thetas[static_cast<std::size_t>(g)]) * (kMaxExpressionDice + 1);
                for (std::size_t i = 0; i < pools.size(); ++i)
                    sum += static_cast<Wide>(whole + (i < part ? 1 : 0)) * logMoments[i][static_cast<std::size_t>(g)];
                least = std::min(least, sum);
            }
            return least;
        };
        const Wide limit = std::log(Wide(1e-12));
        const std::size_t all = pools.size() * static_cast<std::size_t>(m_parsed.repeat);
        if (logBound(all) < limit) return;
        std::size_t below = 0;  // taking this many pools, the bound is below the limit
        std::size_t above = all;
        while (above - below > 1) {
            const std::size_t middle = (below + above) / 2;
            (logBound(middle) < limit ? below : above) = middle;
        }
        fail(node(pools[(above - 1) % pools.size()]).offset, notation_messages::kTooManyDice,
             {{"most", withThousands(kMaxExpressionDice)}});
    }

    // How many dice one die of the pool draws: its rerolls, its explosions and theirs.
    Dense chainDraws(const DicePool& pool, std::size_t at) {
        const PoolModifiers& m = pool.modifiers;
        const std::vector<Face> faces = dieFaces(pool);
        Real rerolled = 0;
        for (const Face& face : faces)
            if (holds(m.reroll, face.value, m.rerollValue)) rerolled += face.draw;
        const int cap = m.reroll == Compare::None ? 0 : m.rerollOnce ? 1 : kMaxRerollsPerDie;
        const std::int64_t explodeAt = m.explodeThreshold ? m.explodeAtLeast : faces.back().value;
        Dense stopping{1, std::vector<Real>(static_cast<std::size_t>(cap) + 1, 0)};
        Dense exploding = stopping;
        for (int k = 0; k <= cap; ++k)
            for (const Face& face : faces) {
                const bool again = holds(m.reroll, face.value, m.rerollValue);
                if (again && k < cap) continue;  // drawn again
                Dense& into = m.explode && face.value >= explodeAt ? exploding : stopping;
                into.p[static_cast<std::size_t>(k)] += std::pow(rerolled, k) * face.draw;
            }
        trim(stopping);
        trim(exploding);
        Dense chain = stopping;
        addInto(chain, exploding);
        if (m.explode)
            for (int i = 0; i < kMaxExtraDicePerDie; ++i) {
                Dense next = convolve(exploding, chain, at);
                addInto(next, stopping);
                trim(next);
                chain = std::move(next);
            }
        return chain;
    }

    void collectPools(int index, std::vector<int>& pools) const {
        const NotationNode& n = node(index);
        switch (n.type) {
            case NodeType::Number: break;
            case NodeType::Pool: pools.push_back(index); break;
            case NodeType::Group:
            case NodeType::Negate: collectPools(n.child, pools); break;
            case NodeType::Chain:
                for (const ChainOperand& operand : n.operands) collectPools(operand.node, pools);
                break;
        }
    }

    // Exactly c of `dice` dice show a face of chance p, for c from 0 to dice.
    static std::vector<double> binomial(int dice, Real p) {
        std::vector<double> counts(static_cast<std::size_t>(dice) + 1);
        for (int c = 0; c <= dice; ++c) {
            Real logChance = std::lgamma(Real(dice) + 1) - std::lgamma(Real(c) + 1) - std::lgamma(Real(dice - c) + 1);
            if (c > 0) logChance += c * std::log(p);
            if (dice - c > 0) logChance += (dice - c) * std::log1p(-p);
            counts[static_cast<std::size_t>(c)] = p >= 1 ? (c == dice ? 1.0 : 0.0) : static_cast<double>(std::exp(logChance));
        }
        return counts;
    }

    void wordCounts(const NotationNode& root, NotationOdds& odds) {
        const NotationNode* n = &root;
        while (n->type == NodeType::Group) n = &node(n->child);
        if (n->type == NodeType::Chain) {
            // A sum of dice of symbols: only its tally has chances to tell.
            std::vector<int> pools;
            collectPools(static_cast<int>(n - m_parsed.nodes.data()), pools);
            std::vector<std::pair<int, int>> kinds;
            for (const int index : pools) {
                const DicePool& pool = m_parsed.pools[static_cast<std::size_t>(node(index).pool)];
                kinds.emplace_back(pool.customKind, pool.count);
            }
            odds.customKind = kinds.front().first;
            symbolCounts(kinds, n->offset, odds);
            return;
        }
        const DicePool& pool = m_parsed.pools[static_cast<std::size_t>(n->pool)];
        const int dice = pool.count;
        if (pool.sidesKind == SidesKind::Custom) {
            const CustomKind& kind = m_catalogue.customKinds[static_cast<std::size_t>(pool.customKind)];
            odds.customKind = pool.customKind;
            const Real sides = static_cast<Real>(kind.faces.size());
            for (const DistinctFace& face : distinctFaces(kind))
                odds.faces.push_back({static_cast<std::int16_t>(face.first), binomial(dice, Real(face.weight) / sides)});
            if (kind.meaning == FaceMeaning::Symbols) symbolCounts({{pool.customKind, dice}}, n->offset, odds);
            return;
        }
        const KindRange range = m_catalogue.kindRanges[static_cast<std::size_t>(pool.kind)];
        const int faces = range.last - range.first + 1;
        const std::vector<double> counts = binomial(dice, Real{1} / faces);
        for (int face = range.first; face <= range.last; ++face)
            odds.faces.push_back({static_cast<std::int16_t>(face), counts});
    }

    // Each symbol that no pair cancels, and each pair's net, as the sum over the dice of what
    // one die adds to it; symbols are one by their names across the kinds, as in a roll's tally.
    // Pairs that share a symbol are each worked out on their own.
    void symbolCounts(const std::vector<std::pair<int, int>>& pools, std::size_t at, NotationOdds& odds) {
        const auto kindAt = [&](int k) -> const CustomKind& { return m_catalogue.customKinds[static_cast<std::size_t>(k)]; };
        const auto nameOf = [&](int k, int s) -> const std::string& { return kindAt(k).symbols[static_cast<std::size_t>(s)]; };
        std::vector<std::pair<int, int>> symbols;  // (kind, symbol), one per name
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        const auto place = [&](int k, int s) {
            for (std::size_t i = 0; i < symbols.size(); ++i)
                if (nameOf(symbols[i].first, symbols[i].second) == nameOf(k, s)) return i;
            symbols.emplace_back(k, s);
            return symbols.size() - 1;
        };
        for (const auto& [k, dice] : pools)
            for (int s = 0; s < static_cast<int>(kindAt(k).symbols.size()); ++s) place(k, s);
        for (const auto& [k, dice] : pools)
            for (const CancelPair& pair : kindAt(k).cancels) {
                const std::pair<std::size_t, std::size_t> p{place(k, pair.kept), place(k, pair.cancels)};
                const std::pair<std::size_t, std::size_t> turned{p.second, p.first};
                if (std::find(pairs.begin(), pairs.end(), p) == pairs.end() &&
                    std::find(pairs.begin(), pairs.end(), turned) == pairs.end())
                    pairs.push_back(p);
            }
        auto netOf = [&](std::size_t symbol, std::optional<std::size_t> against) {
            const std::string& name = nameOf(symbols[symbol].first, symbols[symbol].second);
            const std::string* againstName = against ? &nameOf(symbols[*against].first, symbols[*against].second) : nullptr;
            Dense all{0, {1}};
            for (const auto& [k, dice] : pools) {
                const CustomKind& kind = kindAt(k);
                const Real each = Real{1} / static_cast<Real>(kind.faces.size());
                Dense one;
                for (const CustomFace& face : kind.faces) {
                    std::int64_t net = 0;
                    for (const int s : face.symbols) {
                        const std::string& shown = kind.symbols[static_cast<std::size_t>(s)];
                        if (shown == name) ++net;
                        else if (againstName && shown == *againstName) --net;
                    }
                    addInto(one, Dense{net, {each}});
                }
                all = convolve(all, power(one, dice, at), at);
                trim(all);
            }
            SymbolChances chances;
            chances.kind = symbols[symbol].first;
            chances.symbol = symbols[symbol].second;
            if (against) {
                chances.againstKind = symbols[*against].first;
                chances.against = symbols[*against].second;
            }
            chances.lowest = all.lowest;
            for (const Real p : all.p) chances.p.push_back(static_cast<double>(p));
            odds.symbols.push_back(std::move(chances));
        };
        for (std::size_t s = 0; s < symbols.size(); ++s) {
            const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == s; });
            const bool cancelsOther = std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == s; });
            if (pair != pairs.end()) netOf(s, pair->second);
            else if (!cancelsOther) netOf(s, std::nullopt);
        }
    }

    Sparse evaluate(int index) {
        const NotationNode& n = node(index);
        switch (n.type) {
            case NodeType::Number: return {{n.number, 1}};
            case NodeType::Pool: return toSparse(pool(n));
            case NodeType::Group: return evaluate(n.child);
            case NodeType::Negate: return negated(evaluate(n.child));
            case NodeType::Chain: {
                Sparse total = evaluate(n.operands.front().node);
                // A long sum of dice stays one convolution after another, not turned back and
                // forth for each term.
                std::optional<Dense> sum;
                for (std::size_t i = 1; i < n.operands.size(); ++i) {
                    const ChainOperand& operand = n.operands[i];
                    Sparse next = evaluate(operand.node);
                    if (operand.op == '-') next = negated(std::move(next));
                    const bool close = next.back().first - next.front().first < 4 * static_cast<std::int64_t>(next.size());
                    if ((operand.op == '+' || operand.op == '-') && close) {
                        if (!sum && total.back().first - total.front().first < 4 * static_cast<std::int64_t>(total.size()))
                            sum = toDense(total);
                        const std::int64_t lowest = (sum ? sum->lowest : total.front().first) + next.front().first;
                        const std::int64_t highest =
                            (sum ? sum->lowest + static_cast<std::int64_t>(sum->p.size()) - 1 : total.back().first) +
                            next.back().first;
                        if (sum && lowest >= -kMaxResult && highest <= kMaxResult) {
                            sum = convolve(*sum, toDense(next), operand.opOffset);
                            continue;
                        }
                    }
                    if (sum) {
                        total = toSparse(*sum);
                        sum.reset();
                    }
                    total = combine(operand.op == '-' ? '+' : operand.op, total, next, operand.opOffset);
                }
                return sum ? toSparse(*sum) : total;
            }
        }
        return {};
    }

    static Dense toDense(const Sparse& s) {
        Dense d;
        d.lowest = s.front().first;
        d.p.assign(static_cast<std::size_t>(s.back().first - s.front().first) + 1, 0);
        for (const auto& [value, p] : s) d.p[static_cast<std::size_t>(value - d.lowest)] = p;
        return d;
    }

    static Sparse negated(Sparse s) {
        std::reverse(s.begin(), s.end());
        for (auto& entry : s) entry.first = -entry.first;
        return s;
    }

    static Sparse toSparse(const Dense& d) {
        Sparse out;
        for (std::size_t i = 0; i < d.p.size(); ++i)
            if (d.p[i] > 0) out.emplace_back(d.lowest + static_cast<std::int64_t>(i), d.p[i]);
        return out;
    }

    // The result as the roller works it out, or false where the roller fails on its size.
    static bool apply(char op, std::int64_t a, std::int64_t b, std::int64_t& out) {
        bool overflow = false;
        switch (op) {
            case '+': overflow = __builtin_add_overflow(a, b, &out); break;
            case '-': overflow = __builtin_sub_overflow(a, b, &out); break;
            case '*': overflow = __builtin_mul_overflow(a, b, &out); break;
            default: out = a / b; break;  // toward zero, as the roller divides
        }
        return !overflow && out <= kMaxResult && out >= -kMaxResult;
    }

    // Every pair of outcomes. The roller fails on a division by zero and on a result out of
    // range: where such outcomes have a chance above kMostFailing, the expression fails here at
    // the same place; below it they are left out, and the chances are those of the rolls that
    // succeed.
    Sparse combine(char op, const Sparse& a, Sparse b, std::size_t at) {
        // A pair of outcomes costs about ten multiply-adds of a convolution.
        spend(10 * static_cast<double>(a.size()) * static_cast<double>(b.size()), at);
        if (op == '/') {
            const auto zero = std::find_if(b.begin(), b.end(), [](const auto& entry) { return entry.first == 0; });
            if (zero != b.end()) {
                if (zero->second > kMostFailing) fail(at, notation_messages::kDivisionByZero);
                b.erase(zero);
            }
        }
        if (b.empty()) fail(at, notation_messages::kDivisionByZero);
        // The range of the results, those out of range left out.
        Wide lowest = 0;
        Wide highest = 0;
        bool first = true;
        for (const std::int64_t x : {a.front().first, a.back().first})
            for (const std::int64_t y : {b.front().first, b.back().first}) {
                const Wide value = op == '+' ? Wide(x) + Wide(y) : op == '-' ? Wide(x) - Wide(y) : Wide(x) * Wide(y);
                if (first || value < lowest) lowest = value;
                if (first || value > highest) highest = value;
                first = false;
            }
        if (op == '/') {
            // The quotient's size never passes the dividend's.
            highest = static_cast<Wide>(std::max(-a.front().first, a.back().first));
            lowest = -highest;
        }
        lowest = std::max<Wide>(lowest, -kMaxResult);
        highest = std::min<Wide>(highest, kMaxResult);
        if (lowest > highest) fail(at, notation_messages::kResultTooLarge);
        Real failing = 0;
        // A table of the results' range, where it is not mostly empty.
        const double pairs = static_cast<double>(a.size()) * static_cast<double>(b.size());
        if (highest - lowest < kMaxDenseSpan && static_cast<double>(highest - lowest) < 8 * pairs + 1024) {
            Dense dense;
            dense.lowest = static_cast<std::int64_t>(lowest);
            dense.p.assign(static_cast<std::size_t>(highest - lowest) + 1, 0);
            for (const auto& [x, px] : a)
                for (const auto& [y, py] : b) {
                    std::int64_t value = 0;
                    if (apply(op, x, y, value)) dense.p[static_cast<std::size_t>(value - dense.lowest)] += px * py;
                    else failing += px * py;
                }
            if (failing > kMostFailing) fail(at, notation_messages::kResultTooLarge);
            trim(dense);
            return toSparse(dense);
        }
        // Outcomes too far apart for a table are sorted, which costs some thirty times as much.
        spend(300 * static_cast<double>(a.size()) * static_cast<double>(b.size()), at);
        Sparse out;
        out.reserve(a.size() * b.size());
        for (const auto& [x, px] : a)
            for (const auto& [y, py] : b) {
                std::int64_t value = 0;
                if (apply(op, x, y, value)) out.emplace_back(value, px * py);
                else failing += px * py;
            }
        if (failing > kMostFailing) fail(at, notation_messages::kResultTooLarge);
        std::sort(out.begin(), out.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        Sparse merged;
        for (const auto& entry : out) {
            if (!merged.empty() && merged.back().first == entry.first) merged.back().second += entry.second;
            else merged.push_back(entry);
        }
        std::erase_if(merged, [](const auto& entry) { return entry.second < kNegligible; });
        return merged;
    }

    Dense convolve(const Dense& longer, const Dense& shorter, std::size_t at) {
        // The inner loop over the longer one, where it vectorises.
        const bool swap = longer.p.size() < shorter.p.size();
        const Dense& a = swap ? longer : shorter;
        const Dense& b = swap ? shorter : longer;
        if (a.p.empty() || b.p.empty()) return {};
        spend(static_cast<double>(a.p.size()) * static_cast<double>(b.p.size()), at);
        Dense out;
        out.lowest = a.lowest + b.lowest;
        out.p.assign(a.p.size() + b.p.size() - 1, 0);
        for (std::size_t i = 0; i < a.p.size(); ++i) {
            const Real x = a.p[i];
            if (x == 0) continue;
            Real* row = out.p.data() + i;
            for (std::size_t j = 0; j < b.p.size(); ++j) row[j] += x * b.p[j];
        }
        trim(out);
        return out;
    }

    // The sum of `count` independent copies.
    Dense power(Dense base, int count, std::size_t at) {
        Dense result{0, {1}};
        while (count > 0) {
            if (count & 1) result = convolve(result, base, at);
            count >>= 1;
            if (count > 0) base = convolve(base, base, at);
        }
        return result;
    }

    struct Face {
        std::int64_t value = 0;
        std::int64_t score = 0;  // what it adds to the pool: its value, or 1 or 0 for a success
        Real p = 0;
        Real draw = 0;  // the chance of one draw showing it
    };

    // The values one draw of the pool's die shows, lowest first, each with its chance: a kind
    // from a file may show a number on several faces.
    std::vector<std::pair<std::int64_t, Real>> drawnValues(const DicePool& pool) const {
        std::vector<std::pair<std::int64_t, Real>> values;
        if (pool.sidesKind == SidesKind::Custom) {
            const CustomKind& kind = m_catalogue.customKinds[static_cast<std::size_t>(pool.customKind)];
            const Real each = Real{1} / static_cast<Real>(kind.faces.size());
            for (const CustomFace& face : kind.faces) values.emplace_back(face.number, each);
            std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<std::pair<std::int64_t, Real>> merged;
            for (const auto& entry : values) {
                if (!merged.empty() && merged.back().first == entry.first) merged.back().second += entry.second;
                else merged.push_back(entry);
            }
            return merged;
        }
        std::int64_t lowest = 1;
        std::int64_t highest = pool.sides;
        if (pool.sidesKind == SidesKind::Fudge) {
            lowest = -1;
            highest = 1;
        } else if (pool.sidesKind == SidesKind::Kind) {
            const KindRange range = m_catalogue.kindRanges[static_cast<std::size_t>(pool.kind)];
            highest = range.last - range.first + 1;
        }
        const Real each = Real{1} / static_cast<Real>(highest - lowest + 1);
        for (std::int64_t v = lowest; v <= highest; ++v) values.emplace_back(v, each);
        return values;
    }

    // One die's faces after its rerolls: the last draw stands, also when the cap ends them.
    std::vector<Face> dieFaces(const DicePool& pool) const {
        const PoolModifiers& m = pool.modifiers;
        const std::vector<std::pair<std::int64_t, Real>> values = drawnValues(pool);
        Real rerolled = 0;
        for (const auto& [v, chance] : values)
            if (holds(m.reroll, v, m.rerollValue)) rerolled += chance;
        const int cap = m.rerollOnce ? 1 : kMaxRerollsPerDie;
        Real lastDraw = 1;  // the chance that every reroll allowed was taken
        Real anyDraw = 0;   // the chance summed over the draws that may stand
        for (int i = 0; i <= cap; ++i) {
            if (i == cap) lastDraw = std::pow(rerolled, cap);
            anyDraw += std::pow(rerolled, i);
        }
        std::vector<Face> faces;
        for (const auto& [v, chance] : values) {
            Face face;
            face.value = v;
            face.score = m.success != Compare::None ? (holds(m.success, v, m.successValue) ? 1 : 0) : v;
            face.p = chance * (holds(m.reroll, v, m.rerollValue) ? lastDraw : anyDraw);
            face.draw = chance;
            faces.push_back(face);
        }
        return faces;
    }

    static Dense scores(const std::vector<Face>& faces, bool (*keep)(const Face&, std::int64_t), std::int64_t against) {
        Dense d;
        for (const Face& face : faces) {
            if (!keep(face, against)) continue;
            addInto(d, Dense{face.score, {face.p}});
        }
        return d;
    }

    Dense pool(const NotationNode& n) {
        const DicePool& pool = m_parsed.pools[static_cast<std::size_t>(n.pool)];
        const PoolModifiers& m = pool.modifiers;
        const std::vector<Face> faces = dieFaces(pool);
        const std::size_t at = n.offset;
        if (m.explode) {
            const std::int64_t explodeAt = m.explodeThreshold ? m.explodeAtLeast : faces.back().value;
            using Explosion = PoolModifiers::Explosion;
            if (m.explosion == Explosion::Compound) {
                // One die whose value is the sum of its faces: kept, dropped and counted whole.
                const std::vector<Face> compounded = compoundedFaces(pool, faces, explodeAt, at);
                if (m.keepDrop) return kept(compounded, pool.count, keptCount(pool), keepsHigh(pool), at);
                return power(scores(compounded, [](const Face&, std::int64_t) { return true; }, 0), pool.count, at);
            }
            if (m.explosion == Explosion::Penetrate) {
                // The extra dice count one less than they show, which mixes them among the dice
                // that did not explode: no order of the groups to keep or drop by.
                if (m.keepDrop) fail(m.keepDropOffset, kPenetratingKept);
                return power(penetratingChain(pool, faces, explodeAt, at), pool.count, at);
            }
            if (m.keepDrop) return keptExploding(pool, faces, explodeAt, at);
            const Dense exploding = scores(faces, [](const Face& f, std::int64_t e) { return f.value >= e; }, explodeAt);
            const Dense stopping = scores(faces, [](const Face& f, std::int64_t e) { return f.value < e; }, explodeAt);
            // A die with no explosions left is just a die: the chance past the cap stays in.
            Dense chain = scores(faces, [](const Face&, std::int64_t) { return true; }, 0);
            for (int i = 0; i < kMaxExtraDicePerDie; ++i) {
                Dense next = convolve(exploding, chain, at);
                addInto(next, stopping);
                trim(next);
                chain = std::move(next);
            }
            return power(chain, pool.count, at);
        }
        if (m.keepDrop) return kept(faces, pool.count, keptCount(pool), keepsHigh(pool), at);
        return power(scores(faces, [](const Face&, std::int64_t) { return true; }, 0), pool.count, at);
    }

    // The sum of a compounding die's faces: each face as it comes up decides whether another is
    // added, at most kMaxExtraDicePerDie of them.
    std::vector<Face> compoundedFaces(const DicePool& pool, const std::vector<Face>& faces, std::int64_t explodeAt,
                                      std::size_t at) {
        const PoolModifiers& m = pool.modifiers;
        Dense exploding;
        Dense stopping;
        Dense total;
        for (const Face& face : faces) {
            addInto(face.value >= explodeAt ? exploding : stopping, Dense{face.value, {face.p}});
            addInto(total, Dense{face.value, {face.p}});
        }
        for (int i = 0; i < kMaxExtraDicePerDie; ++i) {
            Dense next = convolve(exploding, total, at);
            addInto(next, stopping);
            trim(next);
            total = std::move(next);
        }
        std::vector<Face> out;
        for (std::size_t i = 0; i < total.p.size(); ++i) {
            if (total.p[i] <= 0) continue;
            const std::int64_t value = total.lowest + static_cast<std::int64_t>(i);
            const std::int64_t score = m.success != Compare::None ? (holds(m.success, value, m.successValue) ? 1 : 0) : value;
            out.push_back({value, score, total.p[i]});
        }
        return out;
    }

    // A penetrating die and the dice it adds, each added one counting its face less one; the
    // face as it came up decides the next explosion.
    Dense penetratingChain(const DicePool& pool, const std::vector<Face>& faces, std::int64_t explodeAt, std::size_t at) {
        const PoolModifiers& m = pool.modifiers;
        const auto score = [&](std::int64_t value) {
            return m.success != Compare::None ? (holds(m.success, value, m.successValue) ? 1 : 0) : value;
        };
        Dense exploding;
        Dense stopping;
        Dense extraExploding;
        Dense extraStopping;
        Dense extra;  // an added die with no explosions left
        for (const Face& face : faces) {
            const bool again = face.value >= explodeAt;
            addInto(again ? exploding : stopping, Dense{score(face.value), {face.p}});
            addInto(again ? extraExploding : extraStopping, Dense{score(face.value - 1), {face.p}});
            addInto(extra, Dense{score(face.value - 1), {face.p}});
        }
        for (int i = 1; i < kMaxExtraDicePerDie; ++i) {
            Dense next = convolve(extraExploding, extra, at);
            addInto(next, extraStopping);
            trim(next);
            extra = std::move(next);
        }
        Dense chain = convolve(exploding, extra, at);
        addInto(chain, stopping);
        trim(chain);
        return chain;
    }

    static int keptCount(const DicePool& pool) {
        const PoolModifiers& m = pool.modifiers;
        return m.keepDrop == 'k' ? m.keepDropCount : pool.count - m.keepDropCount;
    }
    static bool keepsHigh(const DicePool& pool) {
        const PoolModifiers& m = pool.modifiers;
        return (m.keepDrop == 'k') == (m.highLow == 'h');
    }

    static Wide logChoose(int n, int k) {
        return std::lgamma(Wide(n) + 1) - std::lgamma(Wide(k) + 1) - std::lgamma(Wide(n - k) + 1);
    }

    // The chance that at least t of m dice show a face of chance x.
    // A binomial tail in long double costs about as much as this many multiply-adds.
    static constexpr double kTailWork = 2000;

    static Wide atLeastOf(int m, int t, Wide x) {
        if (t <= 0) return 1;
        if (t > m) return 0;
        if (x >= 1) return 1;
        if (x <= 0) return 0;
        return boost::math::ibeta(Wide(t), Wide(m - t + 1), x);
    }

    // The sum of the `keep` best of `count` independent dice, by whichever of two ways costs
    // less: few kept of many faces go face by face, many kept of few faces by order statistics.
    Dense kept(const std::vector<Face>& faces, int count, int keep, bool high, std::size_t at) {
        std::int64_t lowest = faces.front().score;
        std::int64_t highest = lowest;
        for (const Face& face : faces) {
            lowest = std::min(lowest, face.score);
            highest = std::max(highest, face.score);
        }
        const double f = static_cast<double>(faces.size());
        const double k = keep;
        const double span = k * static_cast<double>(highest - lowest + 1);
        const double byFaces = f * k * k / 2 * span;
        const double byOrder = k * k * f * f * f / 6;
        return byFaces < byOrder ? keptFaceByFace(faces, count, keep, high, at) : keptByOrder(faces, count, keep, high, at);
    }

    // Face by face from the best: with c dice better than this face so far (fewer than keep),
    // how many of the other count - c show it is binomial among the faces not better; once
    // keep are reached the rest no longer matter.
    Dense keptFaceByFace(const std::vector<Face>& faces, int count, int keep, bool high, std::size_t at) {
        std::vector<Face> order = faces;
        if (high) std::reverse(order.begin(), order.end());
        std::vector<Wide> notBetter(order.size() + 1, 0);  // the faces from j on
        for (std::size_t j = order.size(); j-- > 0;) notBetter[j] = notBetter[j + 1] + order[j].p;
        std::vector<Wide> logFactorial(static_cast<std::size_t>(count) + 1, 0);
        for (int i = 1; i <= count; ++i) logFactorial[static_cast<std::size_t>(i)] = logFactorial[static_cast<std::size_t>(i - 1)] + std::log(Wide(i));
        std::vector<Dense> states(static_cast<std::size_t>(keep));
        states[0] = Dense{0, {1}};
        Dense result;
        for (std::size_t j = 0; j < order.size(); ++j) {
            const Face& face = order[j];
            const Wide onFace = Wide(face.p) / notBetter[j];
            const Wide below = notBetter[j + 1] / notBetter[j];
            std::vector<Dense> next(states.size());
            for (int c = 0; c < keep; ++c) {
                const Dense& state = states[static_cast<std::size_t>(c)];
                if (state.p.empty()) continue;
                const int left = count - c;
                for (int t = 0; t < keep - c && t <= left; ++t) {
                    // Exactly t of the dice left on this face, the others on worse ones.
                    if (below <= 0 && t < left) continue;
                    Wide logChance = logFactorial[static_cast<std::size_t>(left)] - logFactorial[static_cast<std::size_t>(t)] -
                                     logFactorial[static_cast<std::size_t>(left - t)];
                    if (t > 0) logChance += t * std::log(onFace);
                    if (left - t > 0) logChance += (left - t) * std::log(below);
                    const Wide chance = std::exp(logChance);
                    if (chance < kNegligible) continue;
                    spend(static_cast<double>(state.p.size()) + 40, at);
                    Dense moved = state;
                    moved.lowest += t * face.score;
                    addInto(next[static_cast<std::size_t>(c + t)], moved, static_cast<Real>(chance));
                }
                spend(kTailWork, at);
                const Wide reached = atLeastOf(left, keep - c, onFace);
                if (reached < kNegligible) continue;
                spend(static_cast<double>(state.p.size()), at);
                Dense moved = state;
                moved.lowest += (keep - c) * face.score;
                addInto(result, moved, static_cast<Real>(reached));
            }
            for (Dense& d : next) trim(d);
            states = std::move(next);
        }
        trim(result);
        return result;
    }

    // Which die of equal faces is kept does not change the sum. For each face v as the keep-th best: r < keep dice better than v,
    // at least keep - r on v, the rest worse; the r better ones are independent dice that are
    // better than v, and keep - r dice of v make up the rest. Summed over r by Horner's rule,
    // which costs a polynomial in the pool's size.
    Dense keptByOrder(const std::vector<Face>& faces, int count, int keep, bool high, std::size_t at) {
        std::vector<Face> order = faces;
        if (high) std::reverse(order.begin(), order.end());
        std::vector<Wide> worseThan(order.size() + 1, 0);  // the faces from j on
        for (std::size_t j = order.size(); j-- > 0;) worseThan[j] = worseThan[j + 1] + order[j].p;
        Dense result;
        Real better = 0;
        for (std::size_t j = 0; j < order.size(); ++j) {
            const Face& face = order[j];
            const Real worse = static_cast<Real>(worseThan[j + 1]);
            // The better dice's scores, measured from this face's.
            spend(static_cast<double>(j), at);
            Dense step;
            if (j > 0) {
                std::int64_t lowest = order[0].score;
                std::int64_t highest = lowest;
                for (std::size_t i = 0; i < j; ++i) {
                    lowest = std::min(lowest, order[i].score);
                    highest = std::max(highest, order[i].score);
                }
                step.lowest = lowest - face.score;
                step.p.assign(static_cast<std::size_t>(highest - lowest) + 1, 0);
                for (std::size_t i = 0; i < j; ++i) step.p[static_cast<std::size_t>(order[i].score - lowest)] += order[i].p / better;
            }
            const int most = j == 0 ? 0 : std::min(keep - 1, count);
            std::vector<Real> weight(static_cast<std::size_t>(most) + 1);
            const Wide onFace = Wide(face.p) / (Wide(face.p) + worse);
            for (int r = 0; r <= most; ++r) {
                spend(kTailWork, at);
                const Wide tail = atLeastOf(count - r, keep - r, onFace);
                if (tail <= 0) continue;
                Wide logWeight = logChoose(count, r) + (count - r) * std::log(Wide(face.p) + worse) + std::log(tail);
                if (r > 0) logWeight += r * std::log(Wide(better));
                const Wide w = std::exp(logWeight);
                weight[static_cast<std::size_t>(r)] = w < kNegligible ? 0 : static_cast<Real>(w);
            }
            int top = most;
            while (top > 0 && weight[static_cast<std::size_t>(top)] < kNegligible) --top;
            Dense sum{0, {weight[static_cast<std::size_t>(top)]}};
            for (int r = top - 1; r >= 0; --r) {
                sum = convolve(sum, step, at);
                addInto(sum, Dense{0, {weight[static_cast<std::size_t>(r)]}});
            }
            sum.lowest += keep * face.score;
            addInto(result, sum);
            better += face.p;
        }
        trim(result);
        return result;
    }

    // The `keep` best of `count` dice of these faces, for any keep: none, some or all.
    Dense keptOf(const std::vector<Face>& faces, int count, int keep, bool high, std::size_t at) {
        if (keep <= 0 || count <= 0) return Dense{0, {1}};
        if (keep >= count) return power(scores(faces, [](const Face&, std::int64_t) { return true; }, 0), count, at);
        return kept(faces, count, keep, high, at);
    }

    static std::vector<Face> conditioned(const std::vector<Face>& faces, bool exploding, std::int64_t explodeAt) {
        std::vector<Face> out;
        Real total = 0;
        for (const Face& face : faces)
            if ((face.value >= explodeAt) == exploding) total += face.p;
        for (Face face : faces)
            if ((face.value >= explodeAt) == exploding) {
                face.p /= total;
                out.push_back(face);
            }
        return out;
    }

    // Exploding dice kept or dropped. Each die starts a chain of j exploding faces and one that
    // stops it, or, at the cap, 100 exploding faces and a last die of any face. Given how many
    // exploding and how many stopping faces the whole pool shows, those are independent dice of
    // their faces, and every exploding face is above every stopping one: the kept ones are the
    // best of one group and, when it runs out, some of the other.
    Dense keptExploding(const DicePool& pool, const std::vector<Face>& faces, std::int64_t explodeAt, std::size_t at) {
        const PoolModifiers& m = pool.modifiers;
        Real explodes = 0;
        for (const Face& face : faces)
            if (face.value >= explodeAt) explodes += face.p;
        if (explodes <= 0) return kept(faces, pool.count, keptCount(pool), keepsHigh(pool), at);
        const std::vector<Face> up = conditioned(faces, true, explodeAt);
        const std::vector<Face> down = conditioned(faces, false, explodeAt);
        // chains[c].p[h]: c chains ran to the cap with an exploding last die, h exploding faces.
        std::vector<Dense> one(2);
        one[0].p.resize(kMaxExtraDicePerDie + 1);
        for (int j = 0; j <= kMaxExtraDicePerDie; ++j)
            one[0].p[static_cast<std::size_t>(j)] = std::pow(explodes, j) * (1 - explodes);
        one[1] = Dense{kMaxExtraDicePerDie + 1, {std::pow(explodes, kMaxExtraDicePerDie + 1)}};
        trim(one[0]);
        trim(one[1]);
        std::vector<Dense> chains{Dense{0, {1}}};
        for (int i = 0; i < pool.count; ++i) {
            std::vector<Dense> next(chains.size() + 1);
            for (std::size_t c = 0; c < chains.size(); ++c)
                for (std::size_t d = 0; d < one.size(); ++d) addInto(next[c + d], convolve(chains[c], one[d], at));
            while (!next.empty() && next.back().p.empty()) next.pop_back();
            for (Dense& d : next) trim(d);
            chains = std::move(next);
        }
        const bool high = keepsHigh(pool);
        const int count = m.keepDropCount;
        Dense result;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            const int stopping = pool.count - static_cast<int>(c);
            const Dense& ups = chains[c];
            for (std::size_t i = 0; i < ups.p.size(); ++i) {
                if (ups.p[i] == 0) continue;
                const int exploding = static_cast<int>(ups.lowest) + static_cast<int>(i);
                const int all = exploding + stopping;
                // The better group is the exploding faces when keeping high, the stopping ones
                // when keeping low; keeping N of all the dice, or all but N.
                const int better = high ? exploding : stopping;
                const int worse = high ? stopping : exploding;
                const int keep = m.keepDrop == 'k' ? std::min(count, all) : std::max(0, all - count);
                const std::vector<Face>& betterFaces = high ? up : down;
                const std::vector<Face>& worseFaces = high ? down : up;
                Dense sum = keep <= better ? keptOf(betterFaces, better, keep, high, at)
                                           : convolve(keptOf(betterFaces, better, better, high, at),
                                                      keptOf(worseFaces, worse, keep - better, high, at), at);
                addInto(result, sum, ups.p[i]);
            }
        }
        trim(result);
        return result;
    }

    const ParsedNotation& m_parsed;
    const DiceCatalogue& m_catalogue;
    double m_workLimit = kMaxOddsWork;
    double m_work = 0;
};

}  // namespace

std::variant<NotationOdds, NotationError> notationOdds(const ParsedNotation& parsed, const DiceCatalogue& catalogue,
                                                       double& runWorkLeft) {
    Calculator calculator(parsed, catalogue, std::min(kMaxOddsWork, std::max(runWorkLeft, 0.0)));
    std::variant<NotationOdds, NotationError> result = NotationError{};
    try {
        result = calculator.run();
    } catch (const Failure& failure) {
        result = failure.error;
    }
    runWorkLeft -= calculator.work();
    return result;
}

std::variant<NotationOdds, NotationError> notationOdds(const ParsedNotation& parsed, const DiceCatalogue& catalogue) {
    double workLeft = kMaxOddsWork;
    return notationOdds(parsed, catalogue, workLeft);
}

}  // namespace plomvex
