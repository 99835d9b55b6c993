#pragma once

// What the place of the total beside the lists shows for the dice on the strip: the sum of
// numbered dice, the tally of dice with symbols, and for dice with words the faces that came up
// more than once.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "dice/catalogue.h"

namespace plomvex {

// The label a face shows in the player's words, by its catalogue face number.
using FaceWords = std::function<std::string_view(std::size_t face)>;

// For the ten: "= 16" for a numbered kind, "Север ×2, Юг ×3" for a word kind (labels through
// `words`), empty for one die or a word roll without repeats. `faces` are the shown dice's
// catalogue face numbers.
std::string totalPlaceText(DiceKind kind, std::span<const std::int32_t> faces, const DiceCatalogue& catalogue,
                           const FaceWords& words);

// For a kind from a file: "= 2" for numbers, the tally after cancelling for symbols ("Success 2,
// Advantage 1", empty when none is left), the repeats for words; its own translations in
// `language`. `faces` are places in the kind's faces. Empty for fewer than two dice, but for a
// tally, which one die has too.
std::string customTotalPlaceText(const CustomKind& kind, std::span<const std::int32_t> faces, std::string_view language);

}  // namespace plomvex
