#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace plomvex {

using DiceKind = std::int32_t;

constexpr int kKindCount = 10;
constexpr int kFaceCount = 81;

struct KindRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

struct DiceCatalogue {
    std::array<std::string_view, kFaceCount> faceLabels{};
    std::array<KindRange, kKindCount> kindRanges{};
};

// The kind list shows these in this order; a list position is a DiceKind.
constexpr std::array<std::string_view, kKindCount> kKindNames = {
    "Classic", "Coin", "Dice D8", "Dice D12", "Dice D20",
    "Compass", "Zodiac", "Suit D4", "Patch D5", "Elements",
};

void buildDiceCatalogue(DiceCatalogue& catalogue);

}  // namespace plomvex
