/*
 * Draws faces into the result slots and sums them; a roll starts only from RollRequested and
 * leaves the phase at RollFresh, or at RollIdle when every shown die is held.
 */
#include "dice/roll.h"

namespace plomvex {

void rollDice(RollPhase& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomSource& random) {
    rollDice(rollPhase, results, kind, catalogue, random, HoldState{}, kMaxDice - 1);
}

void rollDice(RollPhase& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomSource& random, const HoldState& holds, std::int32_t countIndex) {
    if (rollPhase != RollRequested) return;
    if (allShownHeld(holds, countIndex)) {
        rollPhase = RollIdle;
        return;
    }
    const KindRange faces = catalogue.kindRanges[kind.index()];
    const UniformRange range = uniformRange(faces.first, faces.last);
    // Slots beyond the shown dice are drawn too; only held ones keep their old face.
    for (int die = 0; die < kMaxDice; ++die)
        if (!isHeld(holds, die)) results[static_cast<std::size_t>(die)] = drawFrom(range, random);
    rollPhase = RollFresh;
}

int diceTotal(const RollResults& results, int count, DiceKind kind, const DiceCatalogue& catalogue) {
    const std::int32_t first = catalogue.kindRanges[kind.index()].first;
    int total = 0;
    // A face counts as its offset from the kind's first, plus 1: with first 6, results 6 and 8 add
    // 1 + 3 = 4.
    for (int i = 0; i < count && i < static_cast<int>(results.size()); ++i)
        total += results[static_cast<std::size_t>(i)] - first + 1;
    return total;
}

}  // namespace plomvex
