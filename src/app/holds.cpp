#include "app/holds.h"

#include "app/strip.h"

namespace plomvex {

void takeHoldClick(Program& p, Platform& platform) {
    // The mouse takes buttons only while it is captured, so a press here was made on the strip.
    if (platform.mouse.takeMousePress(2) == 0) return;
    toggleHold(p.holds, dieAtPoint(p.pointerX, p.pointerY, p.settings.countIndex), p.settings.countIndex);
}

int holdKeyDie(const KeyEvent& e) {
    if (!keptFromLists(e.key, e.modifiers) || !e.pressed || e.autoRepeat || e.popupOpen) return -1;
    return e.key == '0' ? 9 : e.key - '1';
}

bool takeHoldKey(Program& p, const KeyEvent& e) {
    const int die = holdKeyDie(e);
    if (die < 0) return false;
    toggleHold(p.holds, die, p.settings.countIndex);
    return true;
}

}  // namespace plomvex
