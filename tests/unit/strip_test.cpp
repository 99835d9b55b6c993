#include <gtest/gtest.h>

#include <algorithm>

#include "app/strip.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

// Frames whose pixels say which frame they are, so the canvas shows what was drawn where.
FrameSet numberedFrames(int count, std::uint32_t base) {
    FrameSet set;
    set.width = set.height = 64;
    for (int f = 0; f < count; ++f) set.frames.push_back(testing::solidPicture(64, 64, 0xFF000000u | (base + f)));
    return set;
}

struct Strip {
    testing::FakePlatform fake;
    Program program;
    Strip(int countIndex, int cursorW = 16, int cursorH = 16) {
        buildDiceCatalogue(program.catalogue);
        program.settings.countIndex = countIndex;
        fake.media.sprites.createBlank(kDieBox, 64, 64);
        fake.media.sprites.put(kCursorSprite, testing::solidPicture(cursorW, cursorH, 0xFFFFFFFF));
        fake.media.images.put(kFaceImage, numberedFrames(81, 0x100));
        fake.media.images.put(kShakerImage, numberedFrames(9, 0x200));
        fake.sound.loaded = true;
    }
    std::uint32_t pixel(int x, int y) const { return fake.surface.canvas.pixels().at(x, y) & 0xFFFFFF; }
    void draw() {
        updateDiceStrip(program, fake.platform);
        drawDiceStrip(program, fake.platform);
    }
};

TEST(DiceStrip, FacesAndLabelsOfTenDice) {
    Strip s(9);
    s.program.rollResults = {0, 6, 7, 47, 74, 48, 58, 80, 1, 2};
    s.program.pointerX = 300;
    s.program.pointerY = 90;
    s.draw();
    const int xs[] = {30, 96, 162, 228, 294, 360, 426, 492, 558, 624};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.pixel(xs[i], 5), 0x100u + s.program.rollResults[i]) << "die " << i;
        EXPECT_EQ(s.pixel(xs[i] + 63, 68), 0x100u + s.program.rollResults[i]) << "die " << i;
    }
    EXPECT_EQ(s.pixel(94, 5), 0u);  // the 2-pixel gap
    EXPECT_EQ(s.pixel(689, 5), 0u);
    const std::vector<std::string> labels = {"60,70 1",         "114,70 Орёл",     "176,70 Решка",    "254,70 20",
                                             "296,70 Развилка", "374,70 Север",    "432,70 Близ-цы",  "502,70 Воздух",
                                             "588,70 2",        "654,70 3"};
    EXPECT_EQ(s.fake.surface.texts, labels);
}

TEST(DiceStrip, FirstDieTestAtTheBoundaries) {
    // A 16 x 16 pointer against the first die's box at (30, 5), 64 x 64, with the left button held.
    struct Case {
        int x, y;
        bool shakes;
    } cases[] = {
        {94, 30, false}, {93, 30, true}, {14, 30, false}, {15, 30, true},
        {50, 69, false}, {50, 68, true}, {50, -11, false}, {50, -10, true},
        {160, 30, false},  // over the second die
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        Strip s(2);
        s.program.pointer.leftButton = true;
        s.program.pointer.shakerFrame = 4;
        s.program.rollPhase = RollIdle;
        s.program.pointerX = c.x;
        s.program.pointerY = c.y;
        s.draw();
        EXPECT_EQ(s.program.rollPhase, c.shakes ? RollRequested : RollIdle);
        EXPECT_EQ(s.fake.surface.texts.empty(), c.shakes);
        // Every die shows the same shaker frame, or its own face.
        EXPECT_EQ(s.pixel(162 + 63, 60), c.shakes ? 0x204u : 0x100u);
    }
}

TEST(DiceStrip, NoShakingWithoutTheButton) {
    Strip s(0);
    s.program.pointerX = 40;
    s.program.pointerY = 20;
    s.program.pointer.leftButton = false;
    s.draw();
    EXPECT_EQ(s.fake.surface.texts.size(), 1u);
}

TEST(DiceStrip, SoundOncePerFreshResultNeverWhileShaking) {
    Strip s(9);
    s.program.rollPhase = RollFresh;
    s.draw();
    s.draw();
    EXPECT_EQ(s.fake.sound.plays, std::vector<int>{50});

    // Shaking: every pass requests a roll and the roll marks it fresh, yet nothing sounds.
    s.program.pointerX = 40;
    s.program.pointerY = 20;
    s.program.pointer.leftButton = true;
    for (int pass = 0; pass < 5; ++pass) {
        s.draw();
        EXPECT_EQ(s.program.rollPhase, RollRequested);
        rollDice(s.program.rollPhase, s.program.rollResults, 0, s.program.catalogue, s.fake.random);
    }
    EXPECT_EQ(s.fake.sound.plays.size(), 1u);
    // Letting go shows the faces and sounds once.
    s.program.pointer.leftButton = false;
    s.draw();
    s.draw();
    EXPECT_EQ(s.fake.sound.plays.size(), 2u);
}

TEST(DiceStrip, MissingPicturesStillGiveLabels) {
    testing::FakePlatform fake;
    Program program;
    buildDiceCatalogue(program.catalogue);
    program.rollResults = {74};
    updateDiceStrip(program, fake.platform);
    drawDiceStrip(program, fake.platform);
    EXPECT_EQ(fake.surface.texts, std::vector<std::string>{"32,70 Развилка"});
    EXPECT_EQ(fake.surface.canvas.pixels().at(40, 20), 0xFF000000u);
}

TEST(DiceStrip, DescribesTheFacesShown) {
    struct Case {
        DiceKind kind;
        int countIndex;
        RollResults results;
        const char* text;
    } cases[] = {
        {0, 2, {2, 4, 0}, "Classic: 3, 5, 1"},
        {1, 1, {6, 7}, "Coin: Орёл, Решка"},
        {8, 0, {74}, "Patch D5: Развилка"},
    };
    for (const auto& c : cases) {
        Strip s(c.countIndex);
        s.program.settings.kind = c.kind;
        s.program.rollResults = c.results;
        s.draw();
        EXPECT_EQ(s.fake.surface.description, c.text);
    }
}

TEST(DiceStrip, HeldDiceShowTheirFacesWhileTheOthersShake) {
    struct Case {
        const char* name;
        std::vector<int> held;
        std::vector<std::string> labels;  // drawn while the left button is held on the first die
        RollPhase phase;
        std::size_t sounds;
    } cases[] = {
        {"second held", {1}, {"126,70 5"}, RollRequested, 0},
        {"first held: its button still shakes the others", {0}, {"60,70 3"}, RollRequested, 0},
        {"last held: the roll is still asked", {2}, {"192,70 1"}, RollRequested, 0},
        // Nothing shakes and no roll is asked; the strip shows the last roll as when at rest.
        {"all held", {0, 1, 2}, {"60,70 3", "126,70 5", "192,70 1"}, RollIdle, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Strip s(2);
        s.fake.media.sprites.put(kHoldSprite, testing::solidPicture(8, 8, 0xFFFF0000));
        s.program.rollResults = {2, 4, 0};
        for (int die : c.held) s.program.holds.held[static_cast<std::size_t>(die)] = true;
        s.program.rollPhase = RollFresh;  // the last pass's roll, not shown yet
        s.program.pointerX = 40;
        s.program.pointerY = 20;
        s.program.pointer.leftButton = true;
        s.program.pointer.shakerFrame = 3;
        s.draw();
        EXPECT_EQ(s.fake.surface.texts, c.labels);
        EXPECT_EQ(s.program.rollPhase, c.phase);
        EXPECT_EQ(s.fake.sound.plays.size(), c.sounds);
        for (int die = 0; die < 3; ++die) {
            const bool held = std::count(c.held.begin(), c.held.end(), die) != 0;
            // The marker in the corner, the face or the shaker below it.
            EXPECT_EQ(s.pixel(66 * die + 30, 5), held ? 0xFF0000u : 0x203u) << die;
            EXPECT_EQ(s.pixel(66 * die + 60, 60), held ? 0x100u + s.program.rollResults[die] : 0x203u) << die;
        }
    }
}

TEST(DiceStrip, DescribesHeldDice) {
    Strip s(2);
    s.program.rollResults = {2, 4, 0};
    s.program.holds.held = {false, true, false, true};  // the fourth is not shown
    s.draw();
    EXPECT_EQ(s.fake.surface.description, "Classic: 3, 5 (held), 1");
    // While the others shake the name waits for their new faces.
    s.program.pointerX = 40;
    s.program.pointerY = 20;
    s.program.pointer.leftButton = true;
    s.program.rollResults = {3, 4, 3};
    s.draw();
    EXPECT_EQ(s.fake.surface.description, "Classic: 3, 5 (held), 1");
}

}  // namespace
}  // namespace plomvex

namespace plomvex {
namespace {

// At every dice size the parts of the strip keep their places to each other: ten dice and the
// window's width fill the strip, each die is found where it is drawn and nowhere in the gap
// after it, the widest label ends before its neighbour's begins, and the capture region lies
// inside the strip around the shown dice.
TEST(StripGeometryTable, EverySizeKeepsThePartsInTheirPlaces) {
    for (const DiceSize size : {DiceSize::Normal, DiceSize::Large, DiceSize::Huge}) {
        const StripGeometry g(size);
        SCOPED_TRACE(g.scale());
        EXPECT_EQ(g.shownWidth(9), g.width());
        EXPECT_LE(g.dieLeft(9) + g.dieSide(), g.width());
        EXPECT_LE(g.labelTop() + 20 * g.scale(), g.height());
        for (int die = 0; die < 10; ++die) {
            EXPECT_EQ(g.dieAt(g.dieLeft(die), g.dieTop(), 9), die);
            EXPECT_EQ(g.dieAt(g.dieLeft(die) + g.dieSide() - 1, g.dieTop() + g.dieSide() - 1, 9), die);
            EXPECT_EQ(g.dieAt(g.dieLeft(die) + g.dieSide(), g.dieTop(), 9), -1);
            EXPECT_EQ(g.dieAt(g.dieLeft(die), g.dieTop() + g.dieSide(), 9), -1);
            const int labelRight = g.labelLeft(die, StripGeometry::kLabelColumns) + StripGeometry::kLabelColumns * g.glyphWidth();
            // The tenth die has no neighbour in its row: its label stays on the strip.
            if (die < 9)
                EXPECT_LT(labelRight, g.labelLeft(die + 1, StripGeometry::kLabelColumns));
            else
                EXPECT_LE(labelRight, g.width());
        }
        for (const int countIndex : {0, 9}) {
            EXPECT_LE(g.captureLeft(), g.dieLeft(0));
            EXPECT_GE(g.captureLeft() + g.captureWidth(countIndex), g.dieLeft(countIndex) + g.dieSide());
            EXPECT_LE(g.captureLeft() + g.captureWidth(countIndex), g.width());
            EXPECT_LE(g.captureTop() + g.captureHeight(), g.height());
        }
    }
}

}  // namespace
}  // namespace plomvex
