/*
 * Turns the mouse's presses and position into what the strip reads: a button state and shaker
 * frame for the pass, the pointer's place, and whether the mouse is captured. updatePointerState
 * lets a waiting press shake for one pass, then forces a pass with the button up when the press is
 * over or more are waiting, so that its roll can show. trackPointer stores the place that
 * updateHoverCapture tests later.
 */
#include "app/pointer.h"

#include "app/holds.h"
#include "app/program.h"

namespace plomvex {

void updatePointerState(PointerState& s, Mouse& mouse) {
    // A press let go within the same pass (a tap, a dwell click) still shakes this pass once, and
    // presses closer together than passes wait their turn, as the roll key's do.
    s.waitingClicks += mouse.takeMousePresses(1);
    const bool held = mouse.mouseButton(1) == 1;
    if (s.clickShaken) {
        s.clickShaken = false;
        s.leftButton = false;
    } else if (s.waitingClicks > 0) {
        --s.waitingClicks;
        s.leftButton = true;
        // Two quick taps give down, up, down, up over four passes; a lone press still held skips
        // the forced release and stays down.
        s.clickShaken = s.waitingClicks > 0 || !held;
    } else {
        s.leftButton = held;
    }
    s.firstFrame = 0;
    s.lastFrame = 8;
    s.frameDelay = 5;
    s.endPause = 10;
    if (s.pauseCounter != 0) {
        --s.pauseCounter;
        return;
    }
    // The last frame lasts one pass; the first then stays through the ten paused passes and what
    // is left of its delay.
    if (s.shakerFrame == s.lastFrame) {
        s.shakerFrame = s.firstFrame;
        s.pauseCounter = s.endPause;
    }
    if (s.delayCounter != 0) --s.delayCounter;
    if (s.delayCounter != 0) return;
    if (s.shakerFrame != s.lastFrame) ++s.shakerFrame;
    s.delayCounter = s.frameDelay;
}

void trackPointer(Program& p, WindowSystem& windows, WindowMessage message) {
    if (message != WindowMessage::PointerMoved) return;
    const Point client = windows.screenToClient(windows.cursorPosition());
    p.pointerX = client.x;
    p.pointerY = client.y;
}

void updateHoverCapture(Program& p, Platform& platform) {
    takeHoldClick(p, platform);
    const int over = overlapOnStrip(platform.media.sprites, kProbeSprite, p.pointerX, p.pointerY, kStripBox,
                                    p.geometry.captureLeft(), p.geometry.captureTop(), p.geometry);
    // Capture changes only on a clear 1 or 0; any other overlap result leaves it as it is.
    if (over == 1 && !p.pointer.captured) {
        platform.mouse.setMousePosition(p.pointerX, p.pointerY);
        platform.mouse.captureMouse(CaptureChoice::Capture);
        p.pointer.captured = true;
    }
    if (over == 0 && p.pointer.captured) {
        platform.mouse.releaseMouse();
        p.pointer.captured = false;
        p.pointer.waitingClicks = 0;
    }
}

}  // namespace plomvex
