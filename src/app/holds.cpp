#include "app/holds.h"

#include "display/strip.h"

namespace plomvex {

void takeHoldClick(Program& p, Platform& platform) {
    // The mouse takes buttons only while it is captured, so a press here was made on the strip.
    if (platform.mouse.takeMousePress(2) == 0) return;
    toggleHold(p.holds, dieAtPoint(p.pointerX, p.pointerY, p.settings.countIndex), p.settings.countIndex);
}

int holdKeyDie(int key, bool control) {
    if (!control || key < '0' || key > '9') return -1;
    return key == '0' ? 9 : key - '1';
}

bool takeHoldKey(Program& p, int key, bool control) {
    const int die = holdKeyDie(key, control);
    if (die < 0) return false;
    toggleHold(p.holds, die, p.settings.countIndex);
    return true;
}

}  // namespace plomvex
