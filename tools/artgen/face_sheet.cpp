// One picture of every face a typed roll or a kind from a file may show: the sheets artgen
// drew, read back through the program's decoder, and the faces the program draws itself with
// the strip's own glyphs, beside shipped faces to compare them with.
// Usage: plomvex_face_sheet RUNTIME_DIR OUT.png

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/decoders.h"
#include "media/drawn_face.h"
#include "platform/linux/qt_surface.h"

namespace {

namespace fs = std::filesystem;
using namespace plomvex;

// Sets every pixel's alpha to 255, so transparent pixels show their stored colour instead of the
// sheet's black: 0x00123456 becomes 0xFF123456.
QImage toImage(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) image.setPixel(x, y, picture.at(x, y) | 0xFF000000u);
    return image;
}

// A file that doesn't decode is reported on stderr and gives an empty list. The callers' loops
// then put nothing, so the sheet has a gap there but the run goes on.
std::vector<Picture> framesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto frames = decodeGif(bytes);
    if (!frames) {
        std::fprintf(stderr, "plomvex_face_sheet: %s does not decode\n", path.string().c_str());
        return {};
    }
    return frames->frames;
}

// Lays pictures out left to right in rows, like text. The painter holds a pointer to image, so
// image is declared first: members are destroyed in reverse order, and the painter has to go
// before the image it paints on.
struct Sheet {
    QImage image;
    QPainter painter;
    // The top of the open row and the left edge of the next picture. rowHeight is the tallest
    // picture so far with its caption, and 0 means the row is still empty.
    int y = 8;
    int x = 8;
    int rowHeight = 0;

    explicit Sheet(int width, int height) : image(width, height, QImage::Format_RGB32) {
        image.fill(QColor(0, 0, 0));
        painter.begin(&image);
        painter.setPen(QColor(220, 220, 220));
        QFont font("DejaVu Sans");
        font.setPixelSize(13);
        painter.setFont(font);
    }
    void heading(const QString& text) {
        newRow();
        painter.drawText(8, y + 13, text);
        y += 20;
    }
    // Wraps before a picture would cross the 8 pixel right margin. On the 1500 wide sheet, 128
    // pixel pictures step by 136, so the eleventh would start at 1368 and end at 1496, past 1492,
    // and goes to a new row.
    void put(const QImage& picture, const QString& caption) {
        if (x + picture.width() > image.width() - 8) newRow();
        painter.drawImage(x, y, picture);
        QFont small = painter.font();
        small.setPixelSize(10);
        // The caption's font and pen must not leak into the next heading, which draws with the
        // ones set in the constructor.
        painter.save();
        painter.setFont(small);
        painter.setPen(QColor(150, 150, 150));
        painter.drawText(QRect(x, y + picture.height() + 1, std::max(picture.width(), 64), 12), Qt::AlignLeft, caption);
        painter.restore();
        // A slot is at least 64 wide to leave room for the caption, so a 37 pixel picture still
        // moves x by 72.
        x += std::max(picture.width(), 64) + 8;
        rowHeight = std::max(rowHeight, picture.height() + 14);
    }
    // Does not move y when the row is empty, so heading() may follow an explicit call without
    // doubling the gap. A row of 64 pixel pictures moves y by 64 + 14 + 6 = 84.
    void newRow() {
        if (rowHeight > 0) y += rowHeight + 6;
        x = 8;
        rowHeight = 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RUNTIME_DIR OUT.png\n", argv[0]);
        return 2;
    }
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path runtime = argv[1];
    QtGlyphPainter glyphs;
    // Holds glyphs by reference, so glyphs has to outlive every drawFace call that uses this.
    const TextRun text = [&glyphs](std::string_view utf8, int pixels) {
        return glyphs.drawRun(utf8, pixels, rgbColour(255, 255, 255), rgbColour(0, 0, 0));
    };

    Sheet sheet(1500, 4000);
    sheet.heading("Shipped faces, for comparison: 1, heads, d8 8, d12 12, d20 20 (1x, 2x)");
    const std::vector<Picture> shipped = framesOf(runtime / "image/dice1/dice.gif");
    const std::vector<Picture> shipped2 = framesOf(runtime / "image/dice1/dice@2x.gif");
    // Frame numbers count from 0, in the heading's order: 15 is the d8's 8 and 47 the d20's 20. A
    // face is shown only if both sizes have it.
    for (int f : {0, 6, 15, 27, 47})
        if (f < static_cast<int>(shipped.size()) && f < static_cast<int>(shipped2.size())) {
            sheet.put(toImage(shipped[static_cast<std::size_t>(f)]), QString("#%1").arg(f));
            sheet.put(toImage(shipped2[static_cast<std::size_t>(f)]), "2x");
        }
    // The paths stop before the extension because "@2x" goes in front of it.
    const struct {
        const char* file;
        const char* title;
    } sheets[] = {{"image/dice1/d4", "d4: 1-4"},
                  {"image/dice1/d10", "d10: 1-10, then the 0 of d%'s units die"},
                  {"image/dice1/tens", "tens die of d%: 00-90"},
                  {"image/dice1/fudge", "dF: +, blank, -"}};
    for (const auto& s : sheets) {
        sheet.heading(QString(s.title) + " (1x row, then 2x)");
        const std::vector<Picture> small = framesOf(runtime / (std::string(s.file) + ".gif"));
        for (std::size_t n = 0; n < small.size(); ++n) sheet.put(toImage(small[n]), QString::number(n));
        sheet.newRow();
        const std::vector<Picture> large = framesOf(runtime / (std::string(s.file) + "@2x.gif"));
        for (std::size_t n = 0; n < large.size(); ++n) sheet.put(toImage(large[n]), QString::number(n));
    }

    const struct {
        BodyShape shape;
        const char* name;
    } shapes[] = {{BodyShape::D4, "d4"},   {BodyShape::D6, "d6"},     {BodyShape::D8, "d8"},
                  {BodyShape::D10, "d10"}, {BodyShape::D12, "d12"},   {BodyShape::D20, "d20"},
                  {BodyShape::Coin, "coin"}, {BodyShape::Card, "card"}, {BodyShape::Token, "token"}};
    const char* labels[] = {"7", "1000", "Regen", "yes, and", "Su A"};
    for (int side : {64, 128}) {
        sheet.heading(QString("Drawn faces at %1 device pixels").arg(side));
        for (const auto& s : shapes) {
            for (const char* label : labels)
                sheet.put(toImage(drawFace(s.shape, label, side, text)), QString("%1 %2").arg(s.name, QString::fromUtf8(label)));
            sheet.newRow();
        }
    }
    sheet.heading("Drawn faces at 37, 48, 96 and 160 device pixels (d1000's 1000 on its d12, a word on a card)");
    for (int side : {37, 48, 96, 160}) sheet.put(toImage(drawFace(BodyShape::D12, "1000", side, text)), QString::number(side));
    for (int side : {37, 48, 96, 160}) sheet.put(toImage(drawFace(BodyShape::Card, "Воздух", side, text)), QString::number(side));
    // Closes the last row so that y counts its height; otherwise the crop below would cut it off.
    sheet.newRow();
    sheet.painter.end();
    // Trims the unused part of the 4000 pixel height, leaving an 8 pixel margin.
    const QImage out = sheet.image.copy(0, 0, sheet.image.width(), std::min(sheet.image.height(), sheet.y + 8));
    if (!out.save(argv[2], "PNG")) {
        std::fprintf(stderr, "plomvex_face_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
