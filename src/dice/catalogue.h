#pragma once

#include <array>
#include <cstdint>
#include <string>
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
    // Each label as the strip draws it, cut to its die's column: the whole word is faceLabels'.
    std::array<std::string, kFaceCount> stripLabels{};
};

// The kind list shows these in this order; a list position is a DiceKind.
constexpr std::array<std::string_view, kKindCount> kKindNames = {
    "Classic", "Coin", "Dice D8", "Dice D12", "Dice D20",
    "Compass", "Zodiac", "Suit D4", "Patch D5", "Elements",
};

// Dice stand 66 pixels apart and a glyph is 8 wide: a longer label would reach its neighbour's.
constexpr int kLabelColumns = 8;

void buildDiceCatalogue(DiceCatalogue& catalogue);
// The strip's labels again after faceLabels changed (a translation).
void fitStripLabels(DiceCatalogue& catalogue);

}  // namespace plomvex
