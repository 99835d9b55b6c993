#pragma once

#include <array>
#include <cstdint>

#include "dice/catalogue.h"
#include "dice/hold.h"
#include "platform/platform.h"

namespace plomvex {

class Mouse;

enum RollPhase : std::int32_t { RollIdle = 0, RollRequested = 1, RollFresh = 2 };

using RollResults = std::array<std::int32_t, 10>;

struct PointerState {
    std::int32_t leftButton = 0;
    std::int32_t shakerFrame = 0;
    std::int32_t firstFrame = 0;
    std::int32_t lastFrame = 0;
    std::int32_t frameDelay = 0;
    std::int32_t delayCounter = 0;
    std::int32_t endPause = 0;
    std::int32_t pauseCounter = 0;
    std::int32_t captured = 0;
};

// Takes the left button and advances the shaker animation by one pass.
void updatePointerState(PointerState& state, Mouse& mouse);

// Draws all ten slots from the kind's range when a roll was requested.
void rollDice(std::int32_t& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomEngine& random);
// The same, drawing only the slots that are not held. With every shown die held there is
// nothing to roll: the request is dropped and the results stay, so no rattle follows.
void rollDice(std::int32_t& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomEngine& random, const HoldState& holds, std::int32_t countIndex);

}  // namespace plomvex
