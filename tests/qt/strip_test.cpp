#include <gtest/gtest.h>

#include <array>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWindow>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/window.h"
#include "app/strip.h"
#include "display/pool_pictures.h"
#include "platform/linux/posix_files.h"
#include "platform/linux/qt_pointer_device.h"
#include "platform/linux/qt_surface.h"
#include "platform/linux/qt_window_system.h"
#include "unit/platform_fakes.h"
#include "unit/pool_scene.h"
#include "settings/translations.h"

namespace plomvex {
namespace {

// The strip's part of a pass: its state advanced, then drawn.
void showStrip(Program& program, Platform& platform) {
    updateDiceStrip(program, platform);
    drawDiceStrip(program, platform);
}

struct CountingSound : SoundOutput {
    int plays = 0;
    bool loadSound(int, std::span<const std::uint8_t>) override { return false; }
    void playSound(int, int) override { ++plays; }
};

struct NoMessages : Messages {
    void tell(std::string_view) override {}
};

// Small pictures that show at a glance which frame went where: a frame-coloured square with a
// diagonal, so a shift or a flip of one pixel shows in the golden.
Picture patterned(int size, std::uint32_t colour) {
    Picture p;
    p.width = p.height = size;
    p.pixels.resize(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.pixels[static_cast<std::size_t>(y) * size + x] =
                x == y ? 0xFFFFFFFFu : (x == 0 || y == 0 ? 0xFF808080u : (0xFF000000u | colour));
    return p;
}

FrameSet frames(int count, std::uint32_t (*colour)(int)) {
    FrameSet set;
    set.width = set.height = 64;
    for (int f = 0; f < count; ++f) set.frames.push_back(patterned(64, colour(f)));
    return set;
}

// A pointer whose alpha runs from clear at the right to solid at the left.
Picture pointerSprite() {
    Picture p;
    p.width = p.height = 24;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) p.pixels.push_back(x > y ? 0u : argb(255 - x * 10, 255, 200, 0));
    return p;
}

struct QtStrip {
    QtWindowSystem windows;
    QtSurface surface;
    QtPointerDevice device{windows, surface};
    Mouse mouse{device};
    Media media;
    CountingSound sound;
    PosixFileSystem files;
    RandomEngine random{1};
    NoMessages messages;
    testing::FakeHistoryWindow history;
    testing::FakeHost host;
    Platform platform{windows, surface, mouse, media, sound, files, random, messages, history, host};
    Program program;

    explicit QtStrip(int countIndex, DiceSize size = DiceSize::Normal, QtSurface::Pacing pacing = QtSurface::Pacing::Refresh)
        : surface(windows, pacing) {
        buildDiceCatalogue(program.catalogue);
        program.settings.countIndex = countIndex;
        program.options.size = size;
        program.geometry = StripGeometry(size);
        openMainWindow(program, platform);
        // These tests are about the drawing at one geometry: on a screen too small for it (ten
        // dice at twice the density) the strip is kept in its one row, which the layout would wrap.
        if (program.geometry != StripGeometry(size)) {
            program.geometry = StripGeometry(size);
            windows.resizeWindow(0, 0, clientWidth(countIndex, program.geometry, program.lists), clientHeight(program.geometry));
            openDiceScreen(surface, program.geometry);
            windows.placeLists(program.geometry.height(), program.lists);
        }
        media.sprites.createBlank(kDieBox, program.geometry.dieSide(), program.geometry.dieSide());
        media.sprites.put(kCursorSprite, pointerSprite());
        media.images.put(kFaceImage, frames(81, [](int f) { return 0x2040u + static_cast<std::uint32_t>(f) * 0x030200u; }));
        media.images.put(kShakerImage, frames(9, [](int f) { return 0x600000u + static_cast<std::uint32_t>(f) * 0x001810u; }));
    }

    QImage backBuffer() const {
        const Picture p = surface.backBuffer();
        return QImage(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, p.width * 4,
                      QImage::Format_RGB32)
            .copy();
    }
};

void expectGolden(const QImage& actual, const char* name) {
    const QString path = QStringLiteral(PLOMVEX_TEST_DATA "/") + name;
    if (qEnvironmentVariable("PLOMVEX_UPDATE_GOLDENS") == "1") {
        ASSERT_TRUE(actual.save(path));
    }
    const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << "missing " << path.toStdString();
    ASSERT_EQ(golden.size(), actual.size());
    int differing = 0;
    for (int y = 0; y < golden.height(); ++y)
        for (int x = 0; x < golden.width(); ++x)
            if (golden.pixel(x, y) != actual.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels differ";
}

// A marker whose alpha steps down from its solid corner, so that a wrong blend or a shifted
// marker shows in the golden.
Picture holdMarker() {
    Picture p;
    p.width = p.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool corner = x >= 50 && y < 14;
            const bool edge = x < 3 || y < 3 || x > 60 || y > 60;
            p.pixels.push_back(corner ? argb(255, 20, 20, 30) : edge ? argb(160 + x, 255, 184, 28) : 0u);
        }
    return p;
}

// Each state of the strip pixel for pixel: the faces with their labels, the shaker, the held
// markers over faces kept while the others shake, and the pointer cut at the strip's edges.
TEST(StripGolden, EachStateAsItsGolden) {
    struct Case {
        const char* golden;
        int countIndex;
        RollResults results;
        std::array<bool, 10> held;
        Point pointer;
        bool leftButton;  // on the first die: the free dice shake
    } cases[] = {
        {"strip_one_die.png", 0, {74}, {}, {0, 0}, false},
        {"strip_ten_dice.png", 9, {0, 6, 7, 47, 52, 58, 63, 70, 76, 80}, {}, {300, 40}, false},
        {"strip_shaking.png", 3, {}, {}, {60, 30}, true},
        {"strip_held.png", 3, {0, 47, 5, 74}, {false, true, false, true}, {60, 30}, true},
        {"strip_pointer_edge.png", 9, {}, {}, {695, 88}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        QtStrip s(c.countIndex);
        s.media.sprites.put(kHoldSprite, holdMarker());
        s.program.rollResults = c.results;
        s.program.holds.held = c.held;
        s.program.pointerX = c.pointer.x;
        s.program.pointerY = c.pointer.y;
        s.program.pointer.leftButton = c.leftButton;
        s.program.pointer.shakerFrame = 5;
        showStrip(s.program, s.platform);
        expectGolden(s.backBuffer(), c.golden);
    }
}

// Ten dice in two rows of five, as on a screen too narrow for one: faces and labels on both rows,
// the held marker over a die of the second row.
TEST(StripGolden, TenDiceInTwoRows) {
    QtStrip s(9);
    s.media.sprites.put(kHoldSprite, holdMarker());
    s.program.geometry = StripGeometry(DiceSize::Normal, 5, 2);
    openDiceScreen(s.surface, s.program.geometry);
    s.program.rollResults = {0, 6, 7, 47, 52, 58, 63, 70, 76, 80};
    s.program.holds.held = {false, false, false, false, false, false, false, true};
    s.program.pointerX = 200;
    s.program.pointerY = 130;
    showStrip(s.program, s.platform);
    expectGolden(s.backBuffer(), "strip_rows.png");
}

// A typed roll's dice, pixel for pixel: a kind's face, dice with sheets (the tens die and the
// d10 here) and without (dF, a d1000 and the rest on the plain body with their numbers), each
// mark once, the labels under them; then the same in two rows with the count of the dice left out.
TEST(StripPoolGolden, MixedPoolAsItsGolden) {
    struct Case {
        const char* golden;
        StripGeometry geometry;
        int extraDice;  // past the ten above, d4s showing 2
        int notShown;
        Point pointer;
    } cases[] = {
        {"strip_pool.png", StripGeometry(), 0, 0, {700, 90}},
        {"strip_pool_rows.png", StripGeometry(DiceSize::Normal, 6, 2), 4, 3, {120, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        QtStrip s(9);
        loadPoolPictures(s.media, s.files);
        s.media.images.put(kFirstSheetImage + static_cast<int>(FaceSheet::Tens), frames(10, testing::tensColour));
        s.media.images.put(kFirstSheetImage + static_cast<int>(FaceSheet::D10), frames(10, testing::d10Colour));
        // Read, as far as the strip knows: the d4 and dF sheets are not there, and those dice are drawn.
        s.media.sheetsRead = 0xF;
        TypedRoll typed;
        typed.expression = "mixed";
        typed.pool = testing::mixedPool(c.extraDice, c.notShown);
        s.program.typed = typed;
        s.program.geometry = c.geometry;
        openDiceScreen(s.surface, c.geometry);
        s.program.pointerX = c.pointer.x;
        s.program.pointerY = c.pointer.y;
        showStrip(s.program, s.platform);
        EXPECT_EQ(s.windows.totalLabel()->text().toStdString(), "= 1071");
        expectGolden(s.backBuffer(), c.golden);
    }
}

TEST(StripLabels, AboutEightPixelsACharacterAndBoxCoversTheText) {
    const QFontMetrics metrics(labelFont());
    for (const char* label : {"Развилка", "Воздух", "Близ-цы", "20"}) {
        const QString text = QString::fromUtf8(label);
        const double perChar = static_cast<double>(metrics.horizontalAdvance(text)) / text.size();
        EXPECT_NEAR(perChar, 8.0, 0.5) << label;
    }
    // No glyph pixel lies outside the opaque box: everything white is inside it.
    QtStrip s(0);
    s.program.rollResults = {74};
    s.program.pointerY = 200;
    showStrip(s.program, s.platform);
    const QImage img = s.backBuffer();
    const int boxRight = 32 + metrics.horizontalAdvance(QString::fromUtf8("Развилка"));
    for (int y = 70; y < 100; ++y)
        for (int x = 0; x < 706; ++x)
            if (img.pixel(x, y) != 0xFF000000u) {
                EXPECT_GE(x, 32);
                EXPECT_LT(x, boxRight);
                EXPECT_LT(y, 70 + metrics.height());
            }
}

TEST(StripSurface, FlipPresentsAtMostOncePerRefreshAndSkipsUnchangedFrames) {
    QtStrip s(0);
    s.surface.flip();
    const auto before = s.surface.presentations();
    s.surface.flip();  // nothing drawn since: nothing uploaded
    EXPECT_EQ(s.surface.presentations(), before);
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= 6; ++n) {
        s.surface.clear(static_cast<std::uint32_t>(n * 40));
        s.surface.flip();
    }
    EXPECT_EQ(s.surface.presentations(), before + 6);
    const double hz = s.surface.widget()->screen()->refreshRate();
    EXPECT_GE(clock.elapsed(), static_cast<qint64>(6 * 1000 / hz) - 5);
    const QImage& shown = s.surface.presented();
    EXPECT_EQ(shown.pixel(10, 10), 0xFFF00000u);  // red 240: colours are r + 256 g + 65536 b
}

// ---- Screens of more than one device pixel to a strip pixel ----------------------------------
// ctest runs these again with QT_SCALE_FACTOR 2 and 1.5; at ratio 1 they check that nothing changed.

// The frames of a QtStrip with large forms: drawn at twice the size, crisp lines one device
// pixel wide where the small frames have them one strip pixel wide.
void giveDetails(FrameSet& set) {
    for (Picture& frame : set.frames) {
        const std::uint32_t colour = frame.at(5, 3) & 0xFFFFFF;
        Picture large = patterned(frame.width * 2, colour);
        large.fingerprint = fingerprintOf(large);
        frame.detail = std::make_shared<const Picture>(std::move(large));
    }
}

Picture largePointerSprite() {
    Picture p;
    p.width = p.height = 48;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) p.pixels.push_back(x > y ? 0u : argb(255 - x * 5, 255, 200, 0));
    p.fingerprint = fingerprintOf(p);
    return p;
}

struct DenseStrip : QtStrip {
    explicit DenseStrip(int countIndex, bool withDetails, DiceSize size = DiceSize::Normal) : QtStrip(countIndex, size) {
        if (!withDetails) return;
        media.detailed = true;
        FrameSet faces = frames(81, [](int f) { return 0x2040u + static_cast<std::uint32_t>(f) * 0x030200u; });
        FrameSet shaker = frames(9, [](int f) { return 0x600000u + static_cast<std::uint32_t>(f) * 0x001810u; });
        giveDetails(faces);
        giveDetails(shaker);
        // put() sets the fingerprints of the small frames and keeps the details.
        media.images.put(kFaceImage, std::move(faces));
        media.images.put(kShakerImage, std::move(shaker));
        Picture pointer = pointerSprite();
        pointer.detail = std::make_shared<const Picture>(largePointerSprite());
        media.sprites.put(kCursorSprite, std::move(pointer));
    }
    double ratio() { return surface.pixelRatio(); }
};

Picture fromImage(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    Picture p;
    p.width = image.width();
    p.height = image.height();
    for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        p.pixels.insert(p.pixels.end(), row, row + p.width);
    }
    return p;
}

TEST(StripRatio, GoldenAtTheScreensRatio) {
    DenseStrip s(2, true);
    const double ratio = s.ratio();
    const char* golden = ratio == 2 ? "strip_ratio_2.png" : ratio == 1.5 ? "strip_ratio_1.5.png" : nullptr;
    if (!golden) GTEST_SKIP() << "no golden for ratio " << ratio;
    // A long Cyrillic label, a short one and one of the pointer's size, the pointer over the second die.
    s.program.rollResults = {74, 6, 47};
    s.program.pointerX = 120;
    s.program.pointerY = 50;
    showStrip(s.program, s.platform);
    const QImage shown = s.backBuffer();
    EXPECT_EQ(shown.width(), static_cast<int>(std::ceil(706 * ratio)));
    EXPECT_EQ(shown.height(), static_cast<int>(std::ceil(100 * ratio)));
    expectGolden(shown, golden);
}

// Large draws everything half as large again, smoothly from the large frames; Huge draws the
// large frames pixel for pixel; labels, the held marker (which has no large form here) and the
// pointer grow with the dice. On a dense screen the same strip is drawn at the product of both.
TEST(StripSizes, LargeAndHugeAsTheirGoldens) {
    struct Case {
        DiceSize size;
        const char* golden;
    } cases[] = {{DiceSize::Large, "strip_large.png"}, {DiceSize::Huge, "strip_huge.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        DenseStrip s(2, true, c.size);
        s.media.sprites.put(kHoldSprite, holdMarker());
        const StripGeometry g(c.size);
        s.program.rollResults = {74, 6, 47};
        s.program.holds.held = {false, false, true};
        s.program.pointerX = g.scaled(120);
        s.program.pointerY = g.scaled(50);
        showStrip(s.program, s.platform);
        const QImage shown = s.backBuffer();
        const double ratio = s.ratio();
        EXPECT_EQ(shown.width(), static_cast<int>(std::ceil(g.width() * ratio)));
        EXPECT_EQ(shown.height(), static_cast<int>(std::ceil(g.height() * ratio)));
        if (ratio != 1) continue;
        expectGolden(shown, c.golden);
        // Huge at ratio 1 shows the large frame itself (the first die's, clear of the pointer).
        if (c.size == DiceSize::Huge) {
            const Picture* face = s.media.images.frameAt(kFaceImage, 74);
            ASSERT_NE(face, nullptr);
            int differing = 0;
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) differing += shown.pixel(g.dieLeft(0) + x, g.dieTop() + y) != (face->detail->at(x, y) | 0xFF000000u);
            EXPECT_EQ(differing, 0);
        }
    }
}

// At ratio 2 the large frames land pixel for pixel; without them the small ones are blown up
// pixel by pixel, as on such screens before.
TEST(StripRatio, LargeFramesPixelForPixelAndTheSmallOnesBlownUpWithout) {
    for (const bool withDetails : {true, false}) {
        DenseStrip s(1, withDetails);
        if (s.ratio() != 2) GTEST_SKIP() << "pixel for pixel only at ratio 2, not " << s.ratio();
        s.program.rollResults = {3, 5};
        s.program.pointerX = 300;
        showStrip(s.program, s.platform);
        const QImage shown = s.backBuffer();
        for (int die = 0; die < 2; ++die) {
            s.media.images.selectFrame(kFaceImage, s.program.rollResults[static_cast<std::size_t>(die)]);
            const Picture* frame = s.media.images.currentFrame(kFaceImage);
            ASSERT_NE(frame, nullptr);
            int differing = 0;
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) {
                    const std::uint32_t expected = withDetails ? frame->detail->at(x, y) : frame->at(x / 2, y / 2);
                    if (shown.pixel(2 * (66 * die + 30) + x, 10 + y) != (expected | 0xFF000000u)) ++differing;
                }
            EXPECT_EQ(differing, 0) << "die " << die << (withDetails ? " with" : " without") << " large frames";
        }
    }
}

// Labels are drawn at the device resolution, not blown up, in their logical places.
TEST(StripRatio, LabelsAtDeviceResolutionInTheirPlaces) {
    DenseStrip s(0, true);
    const double ratio = s.ratio();
    s.program.rollResults = {74};  // "Развилка", 8 characters, from x 32
    s.program.pointerY = 200;
    showStrip(s.program, s.platform);
    const QImage shown = s.backBuffer();
    const QFontMetrics metrics(labelFont(ratio));
    const QRect box(static_cast<int>(std::lround(32 * ratio)), static_cast<int>(std::lround(70 * ratio)),
                    metrics.horizontalAdvance(QString::fromUtf8("Развилка")), metrics.height());
    int white = 0;
    int mixedBlocks = 0;
    for (int y = static_cast<int>(std::lround(70 * ratio)); y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == 0xFF000000u) continue;
            ++white;
            EXPECT_TRUE(box.contains(x, y)) << x << "," << y << " outside the label's box at ratio " << ratio;
            if (x % 2 == 0 && y % 2 == 0 &&
                (shown.pixel(x + 1, y) != shown.pixel(x, y) || shown.pixel(x, y + 1) != shown.pixel(x, y)))
                ++mixedBlocks;
        }
    EXPECT_GT(white, 50);
    // Text blown up from strip pixels has no edge inside a 2 x 2 block.
    if (ratio >= 2) {
        EXPECT_GT(mixedBlocks, 20);
    }
}

TEST(StripRatio, LabelFontKeepsEightStripPixelsACharacter) {
    for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const QFontMetrics metrics(labelFont(ratio));
        for (const char* label : {"Развилка", "Воздух", "20"}) {
            const QString text = QString::fromUtf8(label);
            const double perChar = static_cast<double>(metrics.horizontalAdvance(text)) / text.size() / ratio;
            EXPECT_NEAR(perChar, 8.0, 0.5) << label << " at ratio " << ratio;
        }
    }
}

// The window shows the canvas one pixel on one device pixel, and keeps its strip-pixel size.
TEST(StripRatio, WindowShowsTheCanvasPixelForPixelAtItsLogicalSize) {
    DenseStrip s(9, true);
    s.program.rollResults = {0, 6, 7, 47, 52, 58, 63, 70, 76, 80};
    s.program.pointerX = 301;
    s.program.pointerY = 41;
    showStrip(s.program, s.platform);
    s.surface.flip();
    EXPECT_EQ(s.surface.widget()->geometry(), QRect(0, 0, 706, 100));
    EXPECT_EQ(s.windows.mainWindow()->size(), QSize(clientWidth(9), clientHeight()));
    const QImage grabbed = s.surface.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const Picture shown = fromImage(grabbed);
    const Picture canvas = s.surface.backBuffer();
    ASSERT_EQ(shown.width, canvas.width);
    ASSERT_EQ(shown.height, canvas.height);
    int differing = 0;
    for (std::size_t i = 0; i < shown.pixels.size(); ++i) differing += shown.pixels[i] != canvas.pixels[i];
    EXPECT_EQ(differing, 0) << "at ratio " << s.ratio();
}

// ctest runs this on two offscreen screens, an ordinary one and a dense one to its right.
TEST(StripRatio, FollowsTheWindowToAScreenOfAnotherDensity) {
    QScreen* ordinary = nullptr;
    QScreen* dense = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) (screen->devicePixelRatio() == 2 ? dense : ordinary) = screen;
    if (!ordinary || !dense) GTEST_SKIP() << "needs an ordinary screen and a dense one";
    DenseStrip s(1, true);
    s.program.rollResults = {3, 5};
    const struct {
        QScreen* screen;
        QSize canvas;
        bool large;
    } steps[] = {{dense, {1412, 200}, true}, {ordinary, {706, 100}, false}, {dense, {1412, 200}, true}};
    for (const auto& step : steps) {
        s.windows.mainWindow()->windowHandle()->setScreen(step.screen);
        QCoreApplication::processEvents();
        // The pass that follows draws for the new screen, whole.
        showStrip(s.program, s.platform);
        const QImage shown = s.backBuffer();
        EXPECT_EQ(shown.size(), step.canvas) << step.screen->name().toStdString();
        EXPECT_EQ(s.surface.pixelRatio(), step.large ? 2 : 1);
        // The first die's frame 3: its one-device-pixel diagonal only the large frame has.
        if (step.large) {
            EXPECT_EQ(shown.pixel(61, 11), 0xFFFFFFFFu);
            EXPECT_NE(shown.pixel(62, 11), 0xFFFFFFFFu);
        }
        s.surface.flip();
        EXPECT_EQ(s.surface.widget()->geometry(), QRect(0, 0, 706, 100));
    }
}

// A label's picture follows its text, even when a new text comes in the same buffer.
TEST(StripSurface, LabelsAreKnownByTheirTextNotWhereItLies) {
    const auto drawn = [](QtStrip& s, std::string_view text) {
        s.surface.clear(kBlack);
        s.surface.beginDrawing();
        s.surface.drawText(10, 70, text, kWhite, kBlack);
        s.surface.endDrawing();
        return s.surface.backBuffer().pixels;
    };
    QtStrip s(0);
    std::string buffer = "Орёл";
    const auto heads = drawn(s, buffer);
    s.surface.flip();
    const char* const before = buffer.data();
    buffer = "Сова";  // as many bytes, in the same place
    ASSERT_EQ(buffer.data(), before);
    const auto reused = drawn(s, buffer);
    QtStrip fresh(0);
    EXPECT_TRUE(reused == drawn(fresh, "Сова"));
    EXPECT_TRUE(reused != heads);
}

TEST(StripSurface, AccessibleNameFollowsTheFacesShown) {
    QtStrip s(2);
    s.program.settings.kind = 1;
    s.program.rollResults = {6, 7, 6};
    showStrip(s.program, s.platform);
    EXPECT_EQ(s.surface.widget()->accessibleName(), QString::fromUtf8("Coin: Орёл, Решка, Орёл"));
    // The strip made anew for larger dice says the same before anything changes.
    changeDiceSize(s.program, s.platform, DiceSize::Large);
    showStrip(s.program, s.platform);
    EXPECT_EQ(s.surface.widget()->accessibleName(), QString::fromUtf8("Coin: Орёл, Решка, Орёл"));
}

// A size change resizes the strip's native window rather than making another: a button held
// on the strip through it keeps its window (on X11 a window destroyed under a held button was
// still read by Qt afterwards).
TEST(StripSurface, KeepsItsNativeWindowThroughSizeChanges) {
    QtStrip s(2);
    showStrip(s.program, s.platform);
    const QWidget* strip = s.surface.widget();
    ASSERT_NE(strip, nullptr);
    const WId native = strip->winId();
    for (const DiceSize size : {DiceSize::Large, DiceSize::Huge, DiceSize::Normal, DiceSize::Huge}) {
        SCOPED_TRACE(static_cast<int>(size));
        changeDiceSize(s.program, s.platform, size);
        showStrip(s.program, s.platform);
        const StripGeometry g(size);
        EXPECT_EQ(s.surface.widget(), strip);
        EXPECT_EQ(s.surface.widget()->winId(), native);
        EXPECT_EQ(s.surface.widget()->geometry(), QRect(0, 0, g.width(), g.height()));
        EXPECT_TRUE(s.surface.widget()->isVisible());
        EXPECT_EQ(s.backBuffer().width(), static_cast<int>(std::ceil(g.width() * s.surface.pixelRatio())));
    }
}

// Every label of every language, as the real font draws it, stays within its die's column and
// leaves a visible gap to whatever label its neighbour shows: a label too wide for it is cut with
// an ellipsis, never drawn into the next die's or up against it.
TEST(StripLabels, EveryLanguagesLabelsStayInTheirColumn) {
    for (const DiceSize size : {DiceSize::Normal, DiceSize::Large, DiceSize::Huge})
    for (const Language& language : kLanguages) {
        // The rightmost ink of any label and the leftmost of any, over the whole language: the
        // tightest pair of neighbours.
        int widestRight = -1;
        int widestLeft = 1 << 20;
        std::string rightLabel;
        std::string leftLabel;
        const StripGeometry g(size);
        std::ifstream in(std::string(PLOMVEX_CATALOGUES "/") + std::string(language.code) + ".mo", std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // Hundreds of strips: not held to the display's refresh.
        QtStrip s(0, size, QtSurface::Pacing::None);
        if (s.surface.pixelRatio() != 1) GTEST_SKIP() << "read in strip pixels";
        testing::MemoryFiles files;
        files.files["locale/" + std::string(language.code) + ".mo"] = bytes;
        s.program.options.language = language.code;
        chooseLanguage(s.program, files);
        ASSERT_EQ(s.program.translations.language, language.code);
        s.program.pointerY = 200;
        for (int face = 0; face < kFaceCount; ++face) {
            s.program.rollResults = {face};
            s.program.rollPhase = RollIdle;
            showStrip(s.program, s.platform);
            const QImage img = s.backBuffer();
            // The die's centre is at x = 64 and its neighbour's 66 further, at the Normal size.
            int left = g.width();
            int right = -1;
            for (int y = g.labelTop(); y < g.height(); ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
                for (int x = 0; x < g.width(); ++x)
                    if (row[x] != 0xFF000000u) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            }
            const std::string label(s.program.shown.whole[static_cast<std::size_t>(face)]);
            ASSERT_LE(left, right) << language.code << ": nothing drawn for " << label;
            EXPECT_GE(left, g.scaled(64 - 33)) << language.code << ": " << label << " at size " << static_cast<int>(size);
            EXPECT_LT(right, g.scaled(64 + 33)) << language.code << ": " << label << " at size " << static_cast<int>(size);
            if (right > widestRight) {
                widestRight = right;
                rightLabel = s.program.shown.strip[static_cast<std::size_t>(face)];
            }
            if (left < widestLeft) {
                widestLeft = left;
                leftLabel = s.program.shown.strip[static_cast<std::size_t>(face)];
            }
        }
        // Dark pixels between the two inks: two at least, or the labels read as one word.
        const int gap = widestLeft + g.pitch() - widestRight - 1;
        // A column's worth apart, as the labels leave between them: a few pixels read as the
        // space between two letters of one word.
        EXPECT_GE(gap, g.scaled(4)) << language.code << ": \"" << rightLabel << "\" beside \"" << leftLabel << "\" at size "
                                    << static_cast<int>(size);
    }
}

}  // namespace
}  // namespace plomvex
