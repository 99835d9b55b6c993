#include "dice/roll.h"

namespace plomvex {

void rollDice(std::int32_t& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomEngine& random) {
    if (rollPhase != RollRequested) return;
    // A kind from outside the table never reaches here (the settings load maps it to the
    // first kind); guard anyway rather than read past the table.
    if (kind < 0 || kind >= kKindCount) kind = 0;
    const KindRange range = catalogue.kindRanges[static_cast<std::size_t>(kind)];
    for (auto& slot : results) slot = randomInteger(random, range.first, range.last);
    rollPhase = RollFresh;
}

}  // namespace plomvex
