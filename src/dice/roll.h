#pragma once

#include <array>
#include <cstdint>

#include "base/random.h"
#include "dice/catalogue.h"
#include "dice/hold.h"

namespace plomvex {

enum RollPhase : std::int32_t { RollIdle = 0, RollRequested = 1, RollFresh = 2 };

using RollResults = std::array<std::int32_t, kMaxDice>;

// Draws every slot from the kind's range when a roll was requested.
void rollDice(RollPhase& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomSource& random);
// The same, drawing only the slots that are not held. With every shown die held there is
// nothing to roll: the request is dropped and the results stay, so no rattle follows.
void rollDice(RollPhase& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomSource& random, const HoldState& holds, std::int32_t countIndex);

// Whether the kind's faces read as numbers that add up.
constexpr bool facesAreNumbers(DiceKind kind) {
    return kKinds[kind.index()].facesAreNumbers;
}

// The sum of the first `count` dice of a kind whose faces are numbers.
int diceTotal(const RollResults& results, int count, DiceKind kind, const DiceCatalogue& catalogue);

}  // namespace plomvex
