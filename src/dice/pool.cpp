#include "dice/pool.h"


namespace plomvex {

namespace {

PoolDie marked(DieLook look, const RolledDie& rolled) {
    PoolDie die;
    die.look = look;
    die.dropped = rolled.dropped;
    die.rerolled = rolled.rerolled;
    die.explodes = rolled.explodes;
    die.explosion = rolled.explosion;
    die.success = rolled.success;
    return die;
}

PoolDie numbered(const RolledDie& rolled, std::int32_t sides, std::int32_t value) {
    PoolDie die = marked(DieLook::Sides, rolled);
    die.sides = sides;
    die.value = value;
    return die;
}

struct Collected {
    StripPool& pool;
    void add(PoolDie die) {
        if (static_cast<int>(pool.dice.size()) < kMaxStripPoolDice)
            pool.dice.push_back(die);
        else
            ++pool.notShown;
    }
};

void addDie(Collected& out, const DicePool* source, const RolledPool& pool, const RolledDie& rolled,
            const DiceCatalogue& catalogue) {
    if (pool.customKind >= 0) {
        PoolDie die = marked(DieLook::Custom, rolled);
        die.customKind = pool.customKind;
        die.face = rolled.face;
        die.value = rolled.value;
        out.add(die);
        return;
    }
    if (pool.fudge) {
        PoolDie die = marked(DieLook::Fudge, rolled);
        die.sides = 3;
        die.value = rolled.value;
        out.add(die);
        return;
    }
    if (source && source->sidesKind == SidesKind::Kind) {
        if (rolled.face >= 0 && rolled.face < kFaceCount) {
            PoolDie die = marked(DieLook::Kind, rolled);
            die.kind = source->kind;
            die.face = rolled.face;
            out.add(die);
            return;
        }
        // A sum of compounded faces, or one a penetrating die lowered, is a number, not a face.
        const KindRange range = catalogue.kindRanges[source->kind.index()];
        out.add(numbered(rolled, range.last - range.first + 1, rolled.value));
        return;
    }
    const std::int32_t sides = source ? source->sides : 0;
    // A compounded sum or a penetrating die's lowered face is no face of the two dice.
    if (source && source->percentile && rolled.value >= 1 && rolled.value <= 100 && !rolled.compounded) {
        // 00 and 0 together read 100, as players read the pair: the units die shows 0 to 9.
        PoolDie tens = marked(DieLook::Tens, rolled);
        tens.sides = 10;
        tens.value = rolled.value / 10 % 10 * 10;
        out.add(tens);
        out.add(numbered(rolled, 10, rolled.value % 10));
        return;
    }
    out.add(numbered(rolled, sides, rolled.value));
}

bool countsSuccesses(const ParsedNotation& parsed) {
    if (parsed.root < 0) return false;
    const NotationNode& root = parsed.nodes[static_cast<std::size_t>(parsed.root)];
    return root.type == NodeType::Pool && root.pool >= 0 &&
           parsed.pools[static_cast<std::size_t>(root.pool)].modifiers.success != Compare::None;
}

}  // namespace

std::string withCount(std::string_view pattern, std::int64_t count) {
    std::string text(pattern);
    constexpr std::string_view kField = "{count}";
    if (const std::size_t at = text.find(kField); at != std::string::npos) text.replace(at, kField.size(), std::to_string(count));
    return text;
}

StripPool poolFromRoll(const ParsedNotation& parsed, const RolledNotation& rolled, const DiceCatalogue& catalogue,
                       const TextTranslator& translate) {
    StripPool pool;
    if (rolled.rolls.empty()) return pool;
    const NotationRoll& roll = rolled.rolls.front();
    Collected out{pool};
    // Each pool of the tree is rolled once a repeat, in the order it was read.
    for (std::size_t p = 0; p < roll.pools.size(); ++p) {
        const DicePool* source = p < parsed.pools.size() ? &parsed.pools[p] : nullptr;
        for (const RolledDie& die : roll.pools[p].dice) addDie(out, source, roll.pools[p], die, catalogue);
    }
    if (!roll.result) {
        // Word faces have no sum: they are the result, as the terminal gives it.
        RolledNotation first;
        first.rolls.push_back(roll);
        pool.result = notationTotals(first, catalogue, translate);
        while (!pool.result.empty() && pool.result.back() == '\n') pool.result.pop_back();
    } else if (countsSuccesses(parsed)) {
        pool.result = withCount(translate ? translate(kPoolSuccesses) : kPoolSuccesses, *roll.result);
    } else {
        pool.result = "= " + std::to_string(*roll.result);
    }
    return pool;
}

}  // namespace plomvex
