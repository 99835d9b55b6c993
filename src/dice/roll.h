#pragma once

#include <array>
#include <cstdint>

#include "dice/catalogue.h"
#include "platform/platform.h"

namespace plomvex {

enum RollPhase : std::int32_t { RollIdle = 0, RollRequested = 1, RollFresh = 2 };

using RollResults = std::array<std::int32_t, 10>;

// Draws all ten slots from the kind's range when a roll was requested.
void rollDice(std::int32_t& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomEngine& random);

// Classic and the numbered Dice kinds: their faces read as numbers that add up.
constexpr bool facesAreNumbers(DiceKind kind) { return kind == 0 || kind == 2 || kind == 3 || kind == 4; }

// The sum of the first `count` dice of a kind whose faces are numbers.
int diceTotal(const RollResults& results, int count, DiceKind kind, const DiceCatalogue& catalogue);

}  // namespace plomvex
