#pragma once

#include <array>
#include <cstdint>

#include "base/dice_kind.h"

namespace plomvex {

// The dice the player keeps out of the next roll, by slot. Kept for the run only: every run
// starts with all dice free.
struct HoldState {
    std::array<bool, kMaxDice> held{};
};

bool isHeld(const HoldState& holds, int die);
// Holds or frees a shown die; a die beyond countIndex stays as it is.
void toggleHold(HoldState& holds, int die, std::int32_t countIndex);
// A new kind is rolled whole.
void freeAllDice(HoldState& holds);
// The dice that stay shown keep their holds; the ones no longer shown lose theirs.
void keepShownHolds(HoldState& holds, std::int32_t countIndex);
// A roll then has nothing to change.
bool allShownHeld(const HoldState& holds, std::int32_t countIndex);

}  // namespace plomvex
