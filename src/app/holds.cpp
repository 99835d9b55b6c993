#include "app/holds.h"

#include "app/strip.h"

namespace plomvex {

namespace {

void holdOrFree(Program& p, int die) {
    toggleHold(p.holds, die, p.settings.countIndex);
    if (!p.strip.shaking || !isHeld(p.holds, die)) return;
    // Behind the shaker the die took faces nobody saw; held now, it keeps the one it showed
    // before the shake. A kind changed during the shake has none of its faces there.
    const std::int32_t face = p.facesBeforeShake[static_cast<std::size_t>(die)];
    const KindRange range = p.catalogue.kindRanges[p.settings.kind.index()];
    if (face >= range.first && face <= range.last) p.rollResults[static_cast<std::size_t>(die)] = face;
}

}  // namespace

void takeHoldClick(Program& p, Platform& platform) {
    // The mouse takes buttons only while it is captured, so a press here was made on the strip.
    if (platform.mouse.takeMousePress(2) == 0) return;
    holdOrFree(p, dieAtPoint(p.pointerX, p.pointerY, p.settings.countIndex, p.geometry));
}

int holdKeyDie(const KeyEvent& e) {
    if (!keptFromLists(e.key, e.modifiers) || !e.pressed || e.autoRepeat || e.popupOpen || e.inEntry) return -1;
    return e.key == '0' ? kMaxDice - 1 : e.key - '1';
}

bool takeHoldKey(Program& p, const KeyEvent& e) {
    const int die = holdKeyDie(e);
    if (die < 0) return false;
    holdOrFree(p, die);
    return true;
}

}  // namespace plomvex
