/*
 * Keeps the player's holds as one flag for each slot, with all reads and writes confined to slots
 * 0 to kMaxDice - 1. countIndex is the last slot shown, one less than the number of dice.
 */
#include "dice/hold.h"

namespace plomvex {

namespace {

bool inSlots(int die) { return die >= 0 && die < kMaxDice; }

}  // namespace

bool isHeld(const HoldState& holds, int die) {
    return inSlots(die) && holds.held[static_cast<std::size_t>(die)];
}

void toggleHold(HoldState& holds, int die, std::int32_t countIndex) {
    if (!inSlots(die) || die > countIndex) return;
    auto& flag = holds.held[static_cast<std::size_t>(die)];
    flag = !flag;
}

void freeAllDice(HoldState& holds) { holds.held = {}; }

void keepShownHolds(HoldState& holds, std::int32_t countIndex) {
    for (int die = 0; die < kMaxDice; ++die)
        if (die > countIndex) holds.held[static_cast<std::size_t>(die)] = false;
}

bool allShownHeld(const HoldState& holds, std::int32_t countIndex) {
    for (int die = 0; die <= countIndex && die < kMaxDice; ++die)
        if (!isHeld(holds, die)) return false;
    // With no die shown (countIndex below 0) the answer is false.
    return countIndex >= 0;
}

}  // namespace plomvex
