#pragma once

#include <cstdint>

namespace plomvex {

// The facts about the dice that every folder shares.

// Dice on the strip at most, and slots every roll draws.
inline constexpr int kMaxDice = 10;
// Kinds in the kind list.
inline constexpr int kKindCount = 10;
// Face numbers 0 to kFaceCount - 1 over all kinds.
inline constexpr int kFaceCount = 81;

using DiceKind = std::int32_t;

}  // namespace plomvex
