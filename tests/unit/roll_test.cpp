/*
 * Follows the shaker animation pass by pass over a fake pointer device, and rolls catalogue dice
 * with seeded generators, so a run repeats the same draws. The animation tests feed a Mouse into
 * updatePointerState and read the PointerState it leaves. The dice tests build the catalogue first
 * and set the phase to RollRequested before a roll, because a roll turns it into RollFresh. The
 * last test leaves the catalogue out and measures randomInteger alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/pointer.h"
#include "dice/roll.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

// The frame each pass shows, from the all-zero record on: 1 (5 passes), 2..7 (5 each), 8 (once),
// 0 (14 passes), then the same 50-pass cycle again.
std::vector<int> expectedFrames(int passes) {
    std::vector<int> cycle;
    for (int f = 1; f <= 7; ++f) cycle.insert(cycle.end(), 5, f);
    cycle.push_back(8);
    cycle.insert(cycle.end(), 14, 0);
    // Whole cycles are added until there are enough, then the tail is cut: 110 passes take three
    // cycles, 150 entries, of which the last 40 go.
    std::vector<int> out;
    while (static_cast<int>(out.size()) < passes) out.insert(out.end(), cycle.begin(), cycle.end());
    out.resize(static_cast<std::size_t>(passes));
    return out;
}

TEST(ShakerAnimation, FrameSequenceOver110Passes) {
    testing::FakePointerDevice device;
    Mouse mouse(device);
    PointerState state;
    std::vector<int> shown;
    for (int pass = 0; pass < 110; ++pass) {
        updatePointerState(state, mouse);
        shown.push_back(state.shakerFrame);
        // A frame outside 0 to 8 stops the test at the pass where it appears, before the whole
        // sequences are compared.
        ASSERT_GE(state.shakerFrame, 0);
        ASSERT_LE(state.shakerFrame, 8);
    }
    EXPECT_EQ(shown, expectedFrames(110));
    // Pass 110 is the tenth of the third cycle, on frame 2, so these values are checked in the
    // middle of a cycle.
    EXPECT_EQ(state.lastFrame, 8);
    EXPECT_EQ(state.frameDelay, 5);
    EXPECT_EQ(state.endPause, 10);
}

TEST(ShakerAnimation, LeftButtonReadsOnlyWhileCaptured) {
    testing::FakePointerDevice device;
    Mouse mouse(device);
    PointerState state;
    mouse.releaseMouse();
    // The same press is queued here and again after the capture, so only the capture can account
    // for the different result.
    device.incoming = {{MouseEvent::Kind::Button, 0, 0, 1, true}};
    mouse.readMouse();
    updatePointerState(state, mouse);
    EXPECT_FALSE(state.leftButton);
    mouse.captureMouse(CaptureChoice::Capture);
    device.incoming = {{MouseEvent::Kind::Button, 0, 0, 1, true}};
    mouse.readMouse();
    updatePointerState(state, mouse);
    EXPECT_TRUE(state.leftButton);
}

TEST(RollDice, DrawsAllTenSlotsOnlyWhenRequested) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    RandomEngine random(7);
    // Kind 1 shows 6 or 7, so a 9 marks a slot that no draw has touched.
    const RollResults before = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    for (RollPhase phase : {RollIdle, RollFresh}) {
        RollResults results = before;
        // rollDice changes the phase it is given, so it gets a copy and the loop's own value stays
        // for the comparison.
        RollPhase p = phase;
        rollDice(p, results, 1, catalogue, random);
        EXPECT_EQ(p, phase);
        EXPECT_EQ(results, before);
    }
    RollResults results = before;
    RollPhase phase = RollRequested;
    rollDice(phase, results, 1, catalogue, random);
    EXPECT_EQ(phase, RollFresh);
    for (int r : results) EXPECT_TRUE(r == 6 || r == 7) << r;
}

TEST(RollDice, BothEndsOfEveryRangeOccur) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    RandomEngine random(99);
    for (const DiceKind kind : kAllKinds) {
        const auto range = catalogue.kindRanges[kind.index()];
        bool first = false, last = false;
        // 200 rolls of ten slots make 2000 draws a kind, so even one face in twenty is practically
        // certain to turn up.
        for (int n = 0; n < 200; ++n) {
            RollResults results{};
            RollPhase phase = RollRequested;
            rollDice(phase, results, kind, catalogue, random);
            for (int r : results) {
                ASSERT_GE(r, range.first);
                ASSERT_LE(r, range.last);
                first |= r == range.first;
                last |= r == range.last;
            }
        }
        EXPECT_TRUE(first && last) << "kind " << kind;
    }
}

// Chi-square goodness of fit, significance 0.001: critical values for faces - 1 degrees of freedom.
TEST(RandomInteger, UniformOverTheInclusiveRange) {
    struct Case {
        std::int32_t first, last;
        double critical;  // chi-square at p = 0.001
    } cases[] = {
        {6, 7, 10.828},    // coin, 1 degree of freedom
        {28, 47, 43.820},  // d20, 19 degrees of freedom
    };
    RandomEngine random(20261215);
    for (const auto& c : cases) {
        const int faces = c.last - c.first + 1;
        const int draws = 60000;
        std::vector<int> counts(static_cast<std::size_t>(faces), 0);
        for (int n = 0; n < draws; ++n) {
            const auto v = randomInteger(random, c.first, c.last);
            // These checks also keep the index v - first inside counts.
            ASSERT_GE(v, c.first);
            ASSERT_LE(v, c.last);
            ++counts[static_cast<std::size_t>(v - c.first)];
        }
        const double expected = static_cast<double>(draws) / faces;
        double chi = 0;
        // A coin expects 30000 of each face: a split of 30403 to 29597 gives about 10.827 and
        // passes, while 30404 to 29596 gives 10.881 and fails.
        for (int k : counts) chi += (k - expected) * (k - expected) / expected;
        EXPECT_LT(chi, c.critical) << c.first << ".." << c.last;
    }
}

}  // namespace
}  // namespace plomvex
