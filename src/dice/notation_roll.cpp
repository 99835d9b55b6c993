/*
 * Rolls a parsed expression by walking its node tree from the root, working out each value and
 * appending its text in the same pass, so the shown line follows the order of the draws. The walk
 * runs once per repeat and fills a fresh NotationRoll. Two counters limit the draws: one covers
 * all repeats of this expression, the other belongs to the caller and carries over between
 * expressions. A failure at any depth is thrown, which gives up the repeats already rolled, and
 * rollNotation turns it into the returned error.
 */
#include <algorithm>

#include "dice/notation.h"
#include "dice/notation_parts.h"
#include "dice/roll.h"

// Rolling: the tree read from an expression, drawn with the window's generator, each roll with
// its dice and the line that shows them.

namespace plomvex {

using namespace notation;
using namespace notation_messages;

namespace {

// Meant for a single run(): m_diceShown is not reset, so a second run would start with the first
// one's dice already counted against the limit.
class Roller {
public:
    Roller(const ParsedNotation& parsed, const DiceCatalogue& catalogue, RandomSource& random, int& runDiceLeft)
        : m_parsed(parsed), m_catalogue(catalogue), m_random(random), m_runDiceLeft(runDiceLeft) {}

    RolledNotation run() {
        RolledNotation rolled;
        rolled.canonical = m_parsed.canonical;
        rolled.label = m_parsed.label;
        rolled.comment = m_parsed.comment;
        for (int i = 0; i < m_parsed.repeat; ++i) {
            NotationRoll roll;
            roll.pools.reserve(m_parsed.pools.size());
            // rollPool adds its pools through this pointer, so it must be set before evaluate. It
            // points at a local of this pass and is set anew in the next one.
            m_roll = &roll;
            const std::int64_t value = evaluate(m_parsed.root, roll.shown);
            // An expression whose root yields words has no number to tell, so result keeps its
            // default and the value is discarded.
            if (!m_parsed.nodes[static_cast<std::size_t>(m_parsed.root)].words) roll.result = value;
            rolled.rolls.push_back(std::move(roll));
        }
        rolled.diceShown = m_diceShown;
        return rolled;
    }

private:
    // The value, with the node as shown appended to shown.
    std::int64_t evaluate(int index, std::string& shown) {
        const NotationNode& n = m_parsed.nodes[static_cast<std::size_t>(index)];
        switch (n.type) {
            case NodeType::Number: shown += std::to_string(n.number); return n.number;
            case NodeType::Pool: return rollPool(n, shown);
            case NodeType::Group: {
                shown += '(';
                const std::int64_t inner = evaluate(n.child, shown);
                shown += ')';
                return inner;
            }
            case NodeType::Negate:
                shown += '-';
                // Values stay far inside the range (see the checks below), so this cannot overflow.
                return -evaluate(n.child, shown);
            // Strictly left to right, with no precedence inside one chain: operands 7, - 2, * 3
            // give (7 - 2) * 3 = 15. Any precedence has to come from how the tree nests. The chain
            // needs at least one operand, and the first one's op is not read.
            case NodeType::Chain: {
                std::int64_t total = evaluate(n.operands.front().node, shown);
                for (std::size_t i = 1; i < n.operands.size(); ++i) {
                    const ChainOperand& operand = n.operands[i];
                    shown += ' ';
                    shown += operand.op;
                    shown += ' ';
                    const std::int64_t next = evaluate(operand.node, shown);
                    // The right operand is rolled before the operator is checked, so a division by
                    // zero is reported after its dice have been drawn and counted.
                    total = apply(operand.op, total, next, operand.opOffset);
                }
                return total;
            }
        }
        return 0;
    }

    // Results are kept within ±kMaxResult so that negation and the next step never overflow.
    static constexpr std::int64_t kMaxResult = std::int64_t{1} << 62;

    // The builtins catch results that don't fit 64 bits; the comparison after the switch catches
    // those that fit but pass the bound. Exactly 2^62 is accepted, 2^62 + 1 fails at the
    // operator's offset.
    static std::int64_t apply(char op, std::int64_t a, std::int64_t b, std::size_t at) {
        std::int64_t out = 0;
        bool overflow = false;
        switch (op) {
            case '+': overflow = __builtin_add_overflow(a, b, &out); break;
            case '-': overflow = __builtin_sub_overflow(a, b, &out); break;
            case '*': overflow = __builtin_mul_overflow(a, b, &out); break;
            case '/':
                // Relies on fail leaving by an exception; if it returned, the division below would
                // run with zero.
                if (b == 0) fail(at, kDivisionByZero);
                out = a / b;  // rounds toward zero
                break;
            default: break;
        }
        if (overflow || out > kMaxResult || out < -kMaxResult) fail(at, kResultTooLarge);
        return out;
    }

    // Every draw goes through here, rerolls and explosions included. Both limits are checked
    // before the counters change or the generator is used, so a refused die costs nothing.
    std::int32_t draw(const DicePool& pool, std::int16_t& face, std::size_t at) {
        if (m_diceShown >= kMaxExpressionDice) fail(at, kTooManyDice, {{"most", withThousands(kMaxExpressionDice)}});
        if (m_runDiceLeft <= 0) fail(at, kTooManyRunDice, {{"most", withThousands(kMaxRunDice)}});
        ++m_diceShown;
        --m_runDiceLeft;
        // -1 means no face of a kind: numbered and fudge dice keep it, the two cases below replace
        // it.
        face = -1;
        switch (pool.sidesKind) {
            case SidesKind::Number: return randomInteger(m_random, 1, pool.sides);
            case SidesKind::Fudge: return randomInteger(m_random, -1, 1);
            case SidesKind::Kind: {
                const KindRange range = m_catalogue.kindRanges[static_cast<std::size_t>(pool.kind)];
                const std::int32_t drawn = randomInteger(m_random, range.first, range.last);
                face = static_cast<std::int16_t>(drawn);
                // The face is the number within the catalogue, the value its position in the
                // kind's range from 1: with a range of 10 to 15, drawing 12 gives face 12 and
                // value 3.
                return drawn - range.first + 1;
            }
            case SidesKind::Custom: {
                // Each line of the file one face, equally likely.
                const CustomKind& kind = m_catalogue.customKinds[static_cast<std::size_t>(pool.customKind)];
                // Faces are indexed from 0, so six faces draw 0 to 5; the kind must have at least
                // one face for the range to be valid.
                const std::int32_t drawn = randomInteger(m_random, 0, static_cast<std::int32_t>(kind.faces.size()) - 1);
                face = static_cast<std::int16_t>(drawn);
                // Faces that carry no numbers count by their position, so index 2 has the value 3.
                return kind.meaning == FaceMeaning::Numbers ? kind.faces[static_cast<std::size_t>(drawn)].number : drawn + 1;
            }
        }
        return 0;
    }

    // One die with its rerolls; the faces the rerolls replaced go into the pool first.
    RolledDie rollDie(const DicePool& pool, std::vector<RolledDie>& dice, std::size_t at) {
        const PoolModifiers& m = pool.modifiers;
        RolledDie die;
        die.value = draw(pool, die.face, at);
        const int rerolls = m.rerollOnce ? 1 : kMaxRerollsPerDie;
        // When the cap is reached the last draw stands even if it matches again: rerolling 1 once,
        // draws of 1 and 1 leave a replaced 1 and a 1 that counts.
        for (int i = 0; i < rerolls && holds(m.reroll, die.value, m.rerollValue); ++i) {
            // Copied before the next draw overwrites both value and face. The die that stands is
            // returned, not added; the caller does that.
            RolledDie replaced = die;
            replaced.rerolled = true;
            dice.push_back(replaced);
            die.value = draw(pool, die.face, at);
        }
        return die;
    }

    // Works in steps that build on each other: roll all the dice, flag the dropped ones, add up
    // the rest, then write the text. Rerolled and dropped dice stay in the list in the order
    // rolled, only flagged, so they can still be shown.
    std::int64_t rollPool(const NotationNode& node, std::string& shown) {
        const DicePool& pool = m_parsed.pools[static_cast<std::size_t>(node.pool)];
        const PoolModifiers& m = pool.modifiers;
        const FaceRange range = faceRange(pool, m_catalogue);
        // Without a threshold only the highest face explodes: a d6 on 6, but with a threshold of 5
        // on 5 and 6.
        const std::int64_t explodeAt = m.explodeThreshold ? m.explodeAtLeast : range.highest;
        RolledPool rolled;
        rolled.canonical = pool.canonical;
        rolled.words = node.words;
        rolled.fudge = pool.sidesKind == SidesKind::Fudge;
        if (pool.sidesKind == SidesKind::Custom) rolled.customKind = pool.customKind;
        const CustomKind* custom = customKindOf(rolled.customKind, m_catalogue);
        std::vector<RolledDie>& dice = rolled.dice;
        // Room for the dice named in the expression; rerolls and explosions may grow the vector,
        // so the code below holds copies and indices, not references to its elements.
        dice.reserve(static_cast<std::size_t>(pool.count));
        using Explosion = PoolModifiers::Explosion;
        for (int i = 0; i < pool.count; ++i) {
            RolledDie die = rollDie(pool, dice, node.offset);
            // The face as it came up decides the next explosion, whatever the die counts.
            std::int32_t face = die.value;
            for (int extra = 0; m.explode && face >= explodeAt && extra < kMaxExtraDicePerDie; ++extra) {
                if (m.explosion == Explosion::Compound) {
                    // Extra faces are folded into the same die, so 6, 6, 2 on a d6 become one die
                    // of 14, which is later kept, dropped or counted as a whole.
                    face = rollDie(pool, dice, node.offset).value;
                    die.value += face;
                    die.compounded = true;
                    die.face = -1;  // a sum of faces, shown as a number
                    continue;
                }
                die.explodes = true;
                // The exploding die is stored before die is reused for the one it adds. The new
                // die comes back with fresh flags, so explosion is set after the roll.
                dice.push_back(die);
                die = rollDie(pool, dice, node.offset);
                die.explosion = true;
                face = die.value;
                if (m.explosion == Explosion::Penetrate) {
                    // Taken off after face was saved, so a d6 showing 6, 6, 3 counts 6, 5, 2 and
                    // its second 6 still explodes.
                    --die.value;
                    die.face = -1;
                }
            }
            dice.push_back(die);
        }

        if (m.keepDrop) {
            // Replaced faces can be neither kept nor dropped, while each die added by an explosion
            // competes on its own.
            std::vector<std::size_t> live;
            for (std::size_t i = 0; i < dice.size(); ++i)
                if (!dice[i].rerolled) live.push_back(i);
            // The N dice the modifier names are chosen from the high or the low end; among
            // equal faces the first one rolled is chosen first: kept first by k, dropped first
            // by d.
            const bool highFirst = m.highLow == 'h';
            // Naming more dice than there are takes them all: of 3 dice, keeping 5 keeps every one
            // and dropping 5 leaves a total of 0.
            const std::size_t chosen = std::min<std::size_t>(static_cast<std::size_t>(m.keepDropCount), live.size());
            std::vector<std::size_t> order = live;
            // Indices are sorted rather than dice, which leaves the shown order alone. Keeping the
            // highest 3 of 3, 5, 1, 5 sorts them as 5, 5, 3, 1, so the 1 is dropped and the total
            // is 13.
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return highFirst ? dice[a].value > dice[b].value : dice[a].value < dice[b].value;
            });
            for (std::size_t i = 0; i < order.size(); ++i)
                if ((i < chosen) == (m.keepDrop == 'd')) dice[order[i]].dropped = true;
        }
        std::int64_t total = 0;
        for (RolledDie& die : dice) {
            if (die.dropped || die.rerolled) continue;
            // With a success test the total is the number of dice that pass, not their sum: 6, 4,
            // 2 against at least 4 gives 2.
            if (m.success != Compare::None) {
                die.success = holds(m.success, die.value, m.successValue);
                total += die.success ? 1 : 0;
            } else {
                total += die.value;
            }
        }
        shown += '[';
        for (std::size_t i = 0; i < dice.size(); ++i) {
            if (i) shown += ", ";
            appendDieText(shown, dice[i], rolled.fudge, m_catalogue, custom);
        }
        shown += ']';
        // Must come last, since dice refers into rolled and is emptied by the move.
        m_roll->pools.push_back(std::move(rolled));
        return total;
    }

private:
    const ParsedNotation& m_parsed;
    const DiceCatalogue& m_catalogue;
    RandomSource& m_random;
    // The caller's own counter, lowered with each draw, so dice drawn by an expression that then
    // fails remain spent.
    int& m_runDiceLeft;
    int m_diceShown = 0;
    NotationRoll* m_roll = nullptr;
};

}  // namespace

// Returns either every repeat or one error, not a partial result. An expression without dice, such
// as 2 + 3, still works when runDiceLeft is 0.
std::variant<RolledNotation, NotationError> rollNotation(const ParsedNotation& parsed, const DiceCatalogue& catalogue,
                                                         RandomSource& random, int& runDiceLeft) {
    // The rest of a run whose dice are used up fails at its first pool, without the cost of
    // throwing for each of up to a thousand expressions.
    if (runDiceLeft <= 0 && !parsed.pools.empty()) {
        // Looks for the node of the first pool to give the error its place in the text.
        for (const NotationNode& node : parsed.nodes)
            if (node.type == NodeType::Pool && node.pool == 0)
                return notationError(node.offset, kTooManyRunDice, {{"most", withThousands(kMaxRunDice)}});
    }
    try {
        return Roller(parsed, catalogue, random, runDiceLeft).run();
    } catch (const Failure& failure) {
        return failure.error;
    }
}

}  // namespace plomvex
