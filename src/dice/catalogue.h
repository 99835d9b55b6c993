#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/dice_kind.h"
#include "dice/custom_kinds.h"

namespace plomvex {

struct KindRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

struct DiceCatalogue {
    std::array<std::string_view, kFaceCount> faceLabels{};
    std::array<KindRange, kKindCount> kindRanges{};
    // The kinds read from files, after the ten: none until the files are read. Notation names
    // them, the roller rolls them and the printers show them by their place here.
    std::vector<CustomKind> customKinds;
    // The language their own translations are shown in where a text is asked for in the
    // player's words ("de"); empty for the files' own words.
    std::string customLanguage;
};

struct KindInfo {
    std::string_view name;
    // Faces that read as numbers and add up to a total (Classic and the numbered dice); the
    // others are words or pictures.
    bool facesAreNumbers = false;
};

// The kind list shows these in this order; a list position is a DiceKind.
constexpr std::array<KindInfo, kKindCount> kKinds = {{
    {"Classic", true},
    {"Coin", false},
    {"Dice D8", true},
    {"Dice D12", true},
    {"Dice D20", true},
    {"Compass", false},
    {"Zodiac", false},
    {"Suit D4", false},
    {"Patch D5", false},
    {"Elements", false},
}};

constexpr std::array<std::string_view, kKindCount> kKindNames = [] {
    std::array<std::string_view, kKindCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kKinds[i].name;
    return names;
}();

void buildDiceCatalogue(DiceCatalogue& catalogue);

}  // namespace plomvex
