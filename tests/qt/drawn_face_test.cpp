#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "display/drawn_faces.h"
#include "platform/linux/qt_surface.h"

namespace plomvex {
namespace {

QImage imageOf(const Picture& p) {
    return QImage(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, p.width * 4, QImage::Format_RGB32).copy();
}

// The faces drawn with the labels' own font, against goldens: the Windows edge's font is held to
// the same pictures.
TEST(DrawnFaceGlyphs, TheLabelsFontOnTheBodiesMatchesItsGoldens) {
    const struct {
        BodyShape shape;
        const char* label;
        int sidePx;
        const char* golden;
    } cases[] = {
        {BodyShape::D12, "1000", 64, "drawn_font_d12_1000_64.png"},
        {BodyShape::Card, "yes, and", 96, "drawn_font_card_yes_and_96.png"},
        {BodyShape::D10, "\u2212", 64, "drawn_font_d10_minus_64.png"},
        {BodyShape::Coin, "Воздух", 160, "drawn_font_coin_air_160.png"},
    };
    QtGlyphPainter glyphs;
    DrawnFaces faces;
    for (const auto& c : cases) {
        const QImage actual = imageOf(faces.at(glyphs, c.shape, c.label, c.sidePx));
        const QString path = QStringLiteral(PLOMVEX_TEST_DATA "/") + c.golden;
        if (qEnvironmentVariable("PLOMVEX_UPDATE_GOLDENS") == "1") {
            ASSERT_TRUE(actual.save(path));
        }
        const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(golden.isNull()) << "missing " << path.toStdString();
        ASSERT_EQ(golden.size(), actual.size()) << c.golden;
        int differing = 0;
        for (int y = 0; y < golden.height(); ++y)
            for (int x = 0; x < golden.width(); ++x)
                if (golden.pixel(x, y) != actual.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << c.golden << ": " << differing << " pixels differ";
    }
}

// A d1000's largest number, in the real font, is whole and of a size that reads on the strip.
TEST(DrawnFaceGlyphs, TheLargestNumberReadsWhole) {
    QtGlyphPainter glyphs;
    const TextRun text = [&glyphs](std::string_view utf8, int pixels) {
        return glyphs.drawRun(utf8, pixels, rgbColour(255, 255, 255), rgbColour(0, 0, 0));
    };
    for (int side : {64, 96, 128}) {
        const LabelLayout layout = layoutLabel(bodyForSides(1000), "1000", side, text);
        EXPECT_TRUE(layout.whole) << side;
        // The digits at least a seventh of the die high: 10 pixels on an ordinary strip.
        EXPECT_GE((layout.ink.bottom - layout.ink.top) * 7, side) << side;
    }
}

}  // namespace
}  // namespace plomvex
