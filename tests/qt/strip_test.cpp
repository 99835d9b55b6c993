#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <cstdlib>

#include "app/window.h"
#include "app/strip.h"
#include "platform/os/posix_files.h"
#include "platform/os/qt_pointer_device.h"
#include "platform/os/qt_surface.h"
#include "platform/os/qt_window_system.h"

namespace plomvex {
namespace {

struct CountingSound : SoundOutput {
    int plays = 0;
    void loadSound(int, std::span<const std::uint8_t>) override {}
    void playSound(int, int) override { ++plays; }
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
    QtSurface surface{windows};
    QtPointerDevice device{windows, surface};
    Mouse mouse{device};
    Media media;
    CountingSound sound;
    PosixFileSystem files;
    RandomEngine random{1};
    Platform platform{windows, surface, mouse, media, sound, files, random};
    Program program;

    explicit QtStrip(int countIndex) {
        buildDiceCatalogue(program.catalogue);
        program.settings.countIndex = program.settings.listedCountIndex = countIndex;
        openMainWindow(program, platform);
        media.sprites.createBlank(kDieBox, 64, 64);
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

TEST(StripGolden, OneDieWithTheLongestLabel) {
    QtStrip s(0);
    s.program.rollResults = {74};
    s.program.pointerX = 0;
    s.program.pointerY = 0;
    drawDiceStrip(s.program, s.platform);
    expectGolden(s.backBuffer(), "strip_one_die.png");
}

TEST(StripGolden, TenDice) {
    QtStrip s(9);
    s.program.rollResults = {0, 6, 7, 47, 52, 58, 63, 70, 76, 80};
    s.program.pointerX = 300;
    s.program.pointerY = 40;
    drawDiceStrip(s.program, s.platform);
    expectGolden(s.backBuffer(), "strip_ten_dice.png");
}

TEST(StripGolden, Shaking) {
    QtStrip s(3);
    s.program.pointerX = 60;
    s.program.pointerY = 30;
    s.program.pointer.leftButton = 1;
    s.program.pointer.shakerFrame = 5;
    drawDiceStrip(s.program, s.platform);
    expectGolden(s.backBuffer(), "strip_shaking.png");
}

TEST(StripGolden, PointerCutAtTheRightAndBottomEdges) {
    QtStrip s(9);
    s.program.pointerX = 695;
    s.program.pointerY = 88;
    drawDiceStrip(s.program, s.platform);
    expectGolden(s.backBuffer(), "strip_pointer_edge.png");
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
    drawDiceStrip(s.program, s.platform);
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

TEST(StripSurface, AccessibleNameFollowsTheFacesShown) {
    QtStrip s(2);
    s.program.settings.kind = 1;
    s.program.rollResults = {6, 7, 6};
    drawDiceStrip(s.program, s.platform);
    EXPECT_EQ(s.surface.widget()->accessibleName(), QString::fromUtf8("Coin: Орёл, Решка, Орёл"));
}

}  // namespace
}  // namespace plomvex
