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

}  // namespace plomvex
