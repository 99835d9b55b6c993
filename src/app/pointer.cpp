#include "app/pointer.h"

#include "app/holds.h"

namespace plomvex {

void trackPointer(Program& p, WindowSystem& windows, int message) {
    if (message != kSetCursorMessage) return;
    const Point client = windows.screenToClient(windows.cursorPosition());
    p.pointerX = client.x;
    p.pointerY = client.y;
}

void updateHoverCapture(Program& p, Platform& platform) {
    takeHoldClick(p, platform);
    const int over = platform.media.sprites.overlap(kProbeSprite, p.pointerX, p.pointerY, kStripBox, 2, 2);
    if (over == 1 && p.pointer.captured == 0) {
        platform.mouse.setMousePosition(p.pointerX, p.pointerY);
        platform.mouse.captureMouse(kCaptureFlag);
        p.pointer.captured = 1;
    }
    if (over == 0 && p.pointer.captured == 1) {
        platform.mouse.releaseMouse();
        p.pointer.captured = 0;
    }
}

}  // namespace plomvex
