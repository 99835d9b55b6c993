#include "dice/roll.h"

#include "platform/mouse.h"

namespace plomvex {

void updatePointerState(PointerState& s, Mouse& mouse) {
    mouse.readMouse();
    s.leftButton = mouse.mouseButton(1);
    s.firstFrame = 0;
    s.lastFrame = 8;
    s.frameDelay = 5;
    s.endPause = 10;
    if (s.pauseCounter != 0) {
        --s.pauseCounter;
        return;
    }
    if (s.shakerFrame == s.lastFrame) {
        s.shakerFrame = s.firstFrame;
        s.pauseCounter = s.endPause;
    }
    if (s.delayCounter != 0) --s.delayCounter;
    if (s.delayCounter != 0) return;
    if (s.shakerFrame != s.lastFrame) ++s.shakerFrame;
    s.delayCounter = s.frameDelay;
}

void rollDice(std::int32_t& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomEngine& random) {
    rollDice(rollPhase, results, kind, catalogue, random, HoldState{}, 9);
}

void rollDice(std::int32_t& rollPhase, RollResults& results, DiceKind kind, const DiceCatalogue& catalogue,
              RandomEngine& random, const HoldState& holds, std::int32_t countIndex) {
    if (rollPhase != RollRequested) return;
    if (allShownHeld(holds, countIndex)) {
        rollPhase = RollIdle;
        return;
    }
    // A kind from outside the table never reaches here (the settings load maps it to the
    // first kind); guard anyway rather than read past the table.
    if (kind < 0 || kind >= kKindCount) kind = 0;
    const KindRange range = catalogue.kindRanges[static_cast<std::size_t>(kind)];
    for (int die = 0; die < 10; ++die)
        if (!isHeld(holds, die)) results[static_cast<std::size_t>(die)] = randomInteger(random, range.first, range.last);
    rollPhase = RollFresh;
}

}  // namespace plomvex
