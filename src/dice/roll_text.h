#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dice/catalogue.h"
#include "dice/hold.h"
#include "dice/roll.h"

namespace plomvex {

// The pieces of a roll in words, "Classic: 3, 5 (held), 1 = 9"; the history file is read back
// by the same ones.
inline constexpr std::string_view kRollHeld = " (held)";
inline constexpr std::string_view kRollListStart = ": ";
inline constexpr std::string_view kRollSeparator = ", ";
inline constexpr std::string_view kRollTotal = " = ";

// The one builder of a roll's words: the strip's description for screen readers, the copied
// line and the history's lines. It hands its pieces to append (a std::string_view each), so that
// the strip can write into a buffer of its own on every pass. words gives the player's words for
// the kind's name and the held mark, label a face's label. The held mark follows the dice that
// are held in `held`, when given; the total follows a kind whose faces add up, when asked for.
// A face outside the table reads "?".
template <class Append, class Words, class Label>
void writeRollText(Append&& append, Words&& words, Label&& label, DiceKind kind, int count, const RollResults& faces,
                   const HoldState* held, bool withTotal, const DiceCatalogue& catalogue) {
    append(std::string_view(words(kKindNames[kind.index()])));
    append(kRollListStart);
    for (int i = 0; i < count && i < kMaxDice; ++i) {
        if (i > 0) append(kRollSeparator);
        const std::int32_t face = faces[static_cast<std::size_t>(i)];
        append(face >= 0 && face < kFaceCount ? std::string_view(label(static_cast<std::size_t>(face))) : std::string_view("?"));
        if (held && isHeld(*held, i)) append(std::string_view(words(kRollHeld)));
    }
    if (withTotal && facesAreNumbers(kind)) {
        append(kRollTotal);
        append(std::string_view(std::to_string(diceTotal(faces, count, kind, catalogue))));
    }
}

}  // namespace plomvex
