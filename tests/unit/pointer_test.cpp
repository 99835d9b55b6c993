/*
 * Drives Mouse through a scripted pointer device, and updateHoverCapture through a fake platform,
 * to pin down when the pointer is held and what a read may change. A Mouse test sets the device's
 * fields (waiting events, foreground, popup, refusals), calls readMouse and checks what that left
 * in the mouse and the device. A capture once asked for outlasts reads that fail, so later reads
 * take the pointer back with no second captureMouse call. The LeftButton test adds
 * updatePointerState after each read, and the hover tests move the program's pointer about the
 * strip box to see the capture begin and end.
 */
#include <gtest/gtest.h>

#include "app/pointer.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using Kind = MouseEvent::Kind;

// One read per case, starting from a known position. Motions are relative and summed: 100 + 5 + 2
// gives 107 and 50 - 3 + 1 gives 48. The sum is held within 0..705 by 0..99, so 700 + 50 ends at
// 705 and 3 - 50 at 0. A Lost event voids the whole read, including the press and motion queued
// before it, yet the pointer stays confined.
TEST(Mouse, ReadRules) {
    struct Case {
        const char* name;
        bool foreground;
        bool capture;
        Point start;
        std::vector<MouseEvent> events;
        Point tracked;
        int left;
        int right;
        bool confined;
    } cases[] = {
        {"motion adds up", true, true, {100, 50}, {{Kind::Motion, 5, -3}, {Kind::Motion, 2, 1}}, {107, 48}, 0, 0, true},
        {"clamped at the left and top", true, true, {3, 3}, {{Kind::Motion, -50, -50}}, {0, 0}, 0, 0, true},
        {"clamped at the right and bottom", true, true, {700, 95}, {{Kind::Motion, 50, 50}}, {705, 99}, 0, 0, true},
        {"buttons in order", true, true, {0, 0},
         {{Kind::Button, 0, 0, 1, true}, {Kind::Button, 0, 0, 2, true}, {Kind::Button, 0, 0, 2, false}}, {0, 0}, 1, 0, true},
        {"released: nothing taken", true, false, {10, 10}, {{Kind::Motion, 5, 5}, {Kind::Button, 0, 0, 1, true}}, {10, 10}, 0, 0, false},
        {"background: nothing taken", false, true, {10, 10}, {{Kind::Motion, 5, 5}, {Kind::Button, 0, 0, 1, true}}, {10, 10}, 0, 0, false},
        {"lost events drop the read", true, true, {10, 10},
         {{Kind::Button, 0, 0, 1, true}, {Kind::Motion, 5, 5}, {Kind::Lost}}, {10, 10}, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakePointerDevice device;
        Mouse mouse(device);
        // Makes the starting state explicit: a case with capture false must reach the read with
        // the mouse released, so that its waiting events are left alone.
        mouse.releaseMouse();
        mouse.setMousePosition(c.start.x, c.start.y);
        if (c.capture) mouse.captureMouse(CaptureChoice::Capture);
        // Set after the capture, so the background case is a mouse that was asked to capture but
        // has no foreground when it reads.
        device.foreground = c.foreground;
        device.incoming = c.events;
        mouse.readMouse();
        EXPECT_EQ(mouse.trackedX(), c.tracked.x);
        EXPECT_EQ(mouse.trackedY(), c.tracked.y);
        EXPECT_EQ(mouse.mouseButton(1), c.left);
        EXPECT_EQ(mouse.mouseButton(2), c.right);
        EXPECT_EQ(device.confined, c.confined);
    }
}

TEST(Mouse, SystemPointerFollowsTheTrackedPosition) {
    testing::FakePointerDevice device;
    Mouse mouse(device);
    mouse.setMousePosition(20, 30);
    mouse.captureMouse(CaptureChoice::Capture);
    device.incoming = {{Kind::Motion, 4, 4}};
    EXPECT_EQ(mouse.readMouse(), 1);
    // The tracked position started at (20, 30) and the motion adds 4 to each axis. Only the last
    // recorded move is compared, because that is where the system pointer ends up.
    EXPECT_EQ(device.moves.back(), (Point{24, 34}));
}

TEST(Mouse, ReleaseZeroesButtonsAndFreesThePointer) {
    testing::FakePointerDevice device;
    Mouse mouse(device);
    mouse.captureMouse(CaptureChoice::Capture);
    device.incoming = {{Kind::Button, 0, 0, 1, true}, {Kind::Button, 0, 0, 3, true}};
    mouse.readMouse();
    // Without proof that the press arrived, the zeroes checked below would also pass for a mouse
    // that never took any events.
    ASSERT_EQ(mouse.mouseButton(1), 1);
    // No read follows the release, so releaseMouse itself has to clear the buttons, unconfine the
    // pointer and give up the device.
    mouse.releaseMouse();
    EXPECT_EQ(mouse.mouseButton(1), 0);
    EXPECT_EQ(mouse.mouseButton(3), 0);
    EXPECT_FALSE(device.confined);
    EXPECT_FALSE(device.acquired);
}

// The release of a button held while the window loses the foreground goes to another window, or
// arrives while the pointer is free, and is never seen: the held buttons are let go with the
// pointer, or the dice would shake on until the next click.
TEST(Mouse, LostForegroundFreesThePointerAndLetsGoOfTheButtons) {
    testing::FakePointerDevice device;
    Mouse mouse(device);
    mouse.captureMouse(CaptureChoice::Capture);
    device.incoming = {{Kind::Button, 0, 0, 1, true}, {Kind::Button, 0, 0, 2, true}};
    mouse.readMouse();
    ASSERT_EQ(mouse.mouseButton(1), 1);
    device.foreground = false;
    EXPECT_EQ(mouse.readMouse(), 0);
    EXPECT_FALSE(device.confined);
    EXPECT_FALSE(device.acquired);
    EXPECT_EQ(mouse.mouseButton(1), 0);
    EXPECT_EQ(mouse.mouseButton(2), 0);
    // Back in front: the device is set up again and the pointer held again; a new press counts.
    device.foreground = true;
    // Nothing calls captureMouse again here: the request made at the start survives the loss of
    // the foreground, and the read acts on it.
    EXPECT_EQ(mouse.readMouse(), 1);
    EXPECT_TRUE(device.confined);
    EXPECT_TRUE(device.acquired);
    // Taking the pointer back does not bring the old press back. The button stays up until a new
    // press event arrives.
    EXPECT_EQ(mouse.mouseButton(1), 0);
    device.incoming = {{Kind::Button, 0, 0, 1, true}};
    mouse.readMouse();
    EXPECT_EQ(mouse.mouseButton(1), 1);
}

// leftButton pass by pass, as the mouse delivers the left button: a press and a release that
// come within one pass (a tap, a dwell click, xdotool click) count as a shake of that pass, once.
TEST(LeftButton, EveryPressShakesAtLeastOnePass) {
    using Events = std::vector<MouseEvent>;
    const MouseEvent down{Kind::Button, 0, 0, 1, true};
    const MouseEvent up{Kind::Button, 0, 0, 1, false};
    struct Pass {
        Events events;  // taken by the pass's one read of the mouse
        bool leftButton;
    };
    struct Case {
        const char* name;
        // Each case is a run of consecutive passes, since what matters is also that a shake ends:
        // a click within one read must give true once and false on the next pass.
        std::vector<Pass> passes;
    } cases[] = {
        {"press, then release a pass later", {{{down}, true}, {{up}, false}, {{}, false}}},
        {"held over three passes", {{{down}, true}, {{}, true}, {{}, true}, {{up}, false}}},
        {"press and release in one read", {{{down, up}, true}, {{}, false}, {{}, false}}},
        {"two clicks in one read: one shaken pass", {{{down, up, down, up}, true}, {{}, false}}},
        {"let go and pressed again in one read", {{{down}, true}, {{up, down}, true}, {{up}, false}}},
        {"a right click does not shake", {{{{Kind::Button, 0, 0, 2, true}, {Kind::Button, 0, 0, 2, false}}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakePointerDevice device;
        Mouse mouse(device);
        mouse.captureMouse(CaptureChoice::Capture);
        // Declared outside the pass loop because updatePointerState carries it from one pass to
        // the next; a fresh state per pass would hide a shake that fails to stop.
        PointerState state;
        for (std::size_t i = 0; i < c.passes.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "pass " << i + 1);
            device.incoming = c.passes[i].events;
            mouse.readMouse();
            // Must come after the read, whose events it judges. For a press and release in one
            // read the button is already up again by now, as the events apply in order, so
            // leftButton cannot be taken from the button's final level alone.
            updatePointerState(state, mouse);
            EXPECT_EQ(state.leftButton, c.passes[i].leftButton);
        }
    }
}

TEST(Mouse, DeviceThatCannotBeHadIsTriedAgainOnTheNextRead) {
    testing::FakePointerDevice device;
    Mouse mouse(device);
    mouse.captureMouse(CaptureChoice::Capture);
    // The request above was made while the device could still be had, and the read still returns
    // 0: it is the read that must obtain the device, and a failure there must not cancel the
    // request.
    device.acquirable = false;
    EXPECT_EQ(mouse.readMouse(), 0);
    device.acquirable = true;
    EXPECT_EQ(mouse.readMouse(), 1);
}

// What the X server really holds decides: a refused grab leaves the pointer visible and free and
// is tried again on the next read; an open list of ours has the pointer to itself, and when it
// closes the capture goes on only where the pointer is on the strip.
TEST(Mouse, GrabRules) {
    struct Read {
        bool foreground;
        bool popup;
        // Empty when the pointer is away from the strip. It decides only after a list has closed:
        // coming back from another window captures even when it is empty, and the pointer is
        // brought back to (20, 30).
        std::optional<SurfacePosition> onSurface;
        int result;
        bool confined;
        std::optional<Point> movedTo;  // where the read put the system pointer, if it moved it
    };
    struct Case {
        const char* name;
        // How many grabs the fake turns down before it grants one. A read tries once, so with 3
        // the first three reads return 0 and the fourth holds the pointer.
        int refusedGrabs;
        std::vector<Read> reads;
    };
    const Case cases[] = {
        {"grab refused once, held on the next read", 1,
         {{true, false, {}, 0, false, {}}, {true, false, {}, 1, true, Point{20, 30}}}},
        {"grab refused three times", 3,
         {{true, false, {}, 0, false, {}},
          {true, false, {}, 0, false, {}},
          {true, false, {}, 0, false, {}},
          {true, false, {}, 1, true, Point{20, 30}}}},
        {"a list opens: its grab is left alone", 0,
         {{true, false, {}, 1, true, Point{20, 30}}, {true, true, {}, 0, false, {}}, {true, true, {}, 0, false, {}}}},
        {"the list closes over the strip: captured where the pointer is", 0,
         {{true, false, {}, 1, true, Point{20, 30}},
          {true, true, {}, 0, false, {}},
          {true, false, SurfacePosition{300, 70}, 1, true, Point{300, 70}}}},
        {"the list closes away from the strip: the pointer stays where it is", 0,
         {{true, false, {}, 1, true, Point{20, 30}},
          {true, true, {}, 0, false, {}},
          {true, false, {}, 0, false, {}},
          {true, false, {}, 0, false, {}},
          {true, false, SurfacePosition{5, 6}, 1, true, Point{5, 6}}}},
        {"a list that cannot be grabbed after closing is tried again", 1,
         {{true, false, {}, 0, false, {}},
          {true, false, {}, 1, true, Point{20, 30}},
          {true, true, {}, 0, false, {}},
          {true, false, SurfacePosition{40, 50}, 1, true, Point{40, 50}}}},
        {"back from another window: the pointer returns to the strip", 0,
         {{true, false, {}, 1, true, Point{20, 30}}, {false, false, {}, 0, false, {}}, {true, false, {}, 1, true, Point{20, 30}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakePointerDevice device;
        device.refusedGrabs = c.refusedGrabs;
        Mouse mouse(device);
        mouse.releaseMouse();
        // The position the mouse tracks before the first grab, and so the place expected in
        // movedTo when a grab succeeds without a list having closed.
        mouse.setMousePosition(20, 30);
        mouse.captureMouse(CaptureChoice::Capture);
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "read " << i + 1);
            const Read& r = c.reads[i];
            device.foreground = r.foreground;
            device.popup = r.popup;
            device.onSurface = r.onSurface;
            // Cleared before each read so that movedTo describes this read alone; a move left from
            // an earlier read would pass for a new one.
            device.moves.clear();
            // A press gives each read something to take without shifting the tracked position, so
            // the expected moves stay at the listed points.
            device.incoming = {{Kind::Button, 0, 0, 1, true}};
            EXPECT_EQ(mouse.readMouse(), r.result);
            EXPECT_EQ(device.confined, r.confined);
            EXPECT_EQ(device.moves.empty() ? std::nullopt : std::optional<Point>(device.moves.back()), r.movedTo);
            // Input is only ever taken while the grab holds.
            EXPECT_EQ(device.acquired, r.confined);
        }
    }
}

// The hover area is the strip box at (2, 2), 126 + 64 n wide and 96 high, against a 3 x 3 probe.
TEST(HoverCapture, CapturesInsideTheAreaAndReleasesOutside) {
    // The cases sit on both sides of each edge. For index 0 the box covers x 2..127 and y 2..97,
    // and the probe covers the pointer's pixel and two more to the right and below. At (0, 0) it
    // reaches pixel 2 and captures; at x -1 it stops at 1 and does not. For index 9 the width is
    // 126 + 576 = 702, so the last column is 703.
    struct Case {
        int countIndex;
        Point pointer;
        bool captured;
    } cases[] = {
        {0, {0, 0}, 1},     {0, {-1, 50}, 0},   {0, {0, -1}, 0},   {0, {127, 50}, 1}, {0, {128, 50}, 0},
        {0, {60, 97}, 1},   {0, {60, 98}, 0},   {9, {703, 50}, 1}, {9, {704, 50}, 0}, {9, {500, 120}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n=" << c.countIndex << " at " << c.pointer.x << "," << c.pointer.y);
        testing::FakePlatform fake;
        Program program;
        program.settings.countIndex = c.countIndex;
        // The box has to be built for the same index as the settings, as its width sets the right
        // edge being tested.
        createStripBox(fake.media.sprites, c.countIndex);
        fake.media.sprites.put(kProbeSprite, testing::solidPicture(3, 3, 0xFFFFFFFF));
        fake.mouse.releaseMouse();
        program.pointerX = c.pointer.x;
        program.pointerY = c.pointer.y;
        updateHoverCapture(program, fake.platform);
        EXPECT_EQ(program.pointer.captured, c.captured);
        // The program's flag and the mouse's own state must change together, or the two would
        // disagree about who holds the pointer.
        EXPECT_EQ(fake.mouse.released(), !c.captured);
        if (c.captured) {
            // A capture starts tracking from where the pointer already is, so it does not jump on
            // entering the strip.
            EXPECT_EQ(fake.mouse.trackedX(), c.pointer.x);
            EXPECT_EQ(fake.mouse.trackedY(), c.pointer.y);
        }
    }
}

TEST(HoverCapture, CapturesOnceAndReleasesOnLeaving) {
    testing::FakePlatform fake;
    Program program;
    createStripBox(fake.media.sprites, 0);
    fake.media.sprites.put(kProbeSprite, testing::solidPicture(3, 3, 0xFFFFFFFF));
    fake.mouse.releaseMouse();
    program.pointerX = 40;
    program.pointerY = 40;
    updateHoverCapture(program, fake.platform);
    ASSERT_TRUE(program.pointer.captured);
    // Staying inside changes nothing, the tracked position included.
    fake.mouse.setMousePosition(90, 90);
    // The (90, 90) set above is a marker: were the capture made again on this move, the tracked x
    // would become 41.
    program.pointerX = 41;
    updateHoverCapture(program, fake.platform);
    EXPECT_EQ(fake.mouse.trackedX(), 90);
    // Below the box, whose last row is 97, so the probe no longer touches it and the capture ends.
    program.pointerY = 110;
    updateHoverCapture(program, fake.platform);
    EXPECT_FALSE(program.pointer.captured);
    EXPECT_TRUE(fake.mouse.released());
}

// The pointer is at (40, 40), inside the box, where the test above does capture. Here kProbeSprite
// is never put among the sprites, and the update must cope with that by leaving the capture off.
TEST(HoverCapture, WithoutAProbeNeverCaptures) {
    testing::FakePlatform fake;
    Program program;
    createStripBox(fake.media.sprites, 0);
    program.pointerX = 40;
    program.pointerY = 40;
    updateHoverCapture(program, fake.platform);
    EXPECT_FALSE(program.pointer.captured);
}

}  // namespace
}  // namespace plomvex
