// Draws the dice pictures, the pointer, the icons and the roll sound into a runtime folder.
// Usage: plomvex_artgen RUNTIME_DIR [ICON_DIR]
// Same input, same bytes: nothing here reads a clock or an unseeded generator.

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "art.h"
#include "dice/catalogue.h"
#include "gif_writer.h"
#include "rattle.h"

#ifndef PLOMVEX_FONT_DIR
// Must be a string literal, because loadFont joins it to other literals at compile time. The build
// can define another folder.
#define PLOMVEX_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace plomvex::artgen {
namespace {

namespace fs = std::filesystem;

constexpr int kIconSizesPx[] = {16, 32, 48, 64, 128, 256};
constexpr int kFaceDelayCs = 50;
constexpr int kShakerDelayCs = 25;
constexpr std::pair<Sheet, const char*> kSheetFiles[] = {
    {Sheet::D4, "image/dice1/d4.gif"},
    {Sheet::D10, "image/dice1/d10.gif"},
    {Sheet::Tens, "image/dice1/tens.gif"},
    {Sheet::Fudge, "image/dice1/fudge.gif"},
};

// Replaces an existing file. A failed open leaves the stream in its failed state and the write
// then does nothing, so the one test after it covers both.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writePng(const fs::path& path, const QImage& image) {
    fs::create_directories(path.parent_path());
    // The format is named outright, so it does not hang on the file's extension.
    if (!image.save(QString::fromStdString(path.string()), "PNG")) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

Picture toPicture(const QImage& image) {
    // ARGB32 gives each pixel as one 0xAARRGGBB value with the colour not multiplied by alpha,
    // whatever format the drawing came in. quantise depends on that layout when it takes the low
    // 24 bits as the colour.
    const QImage argbImage = image.convertToFormat(QImage::Format_ARGB32);
    Picture picture{argbImage.width(), argbImage.height(), {}};
    for (int y = 0; y < argbImage.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(argbImage.constScanLine(y));
        picture.pixels.insert(picture.pixels.end(), row, row + argbImage.width());
    }
    return picture;
}

// The reverse of toPicture. It copies row by row, since a QImage is addressed by scan line; the
// picture must hold width * height pixels.
QImage toImage(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width, picture.width,
                    reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    }
    return image;
}

// Returns the family name under which Qt now knows the font, as a QFont is made from a name and
// not from a file. Needs a running QGuiApplication.
QString loadFont(const char* file) {
    const int id = QFontDatabase::addApplicationFont(QString(PLOMVEX_FONT_DIR "/") + file);
    if (id < 0) throw std::runtime_error(std::string("cannot load font ") + PLOMVEX_FONT_DIR "/" + file);
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

// A file's name for the pictures drawn at `scale`: "dice.gif" and "dice@2x.gif".
fs::path atScale(const fs::path& path, int scale) {
    if (scale == 1) return path;
    fs::path named = path;
    named.replace_filename(path.stem().string() + "@" + std::to_string(scale) + "x" + path.extension().string());
    return named;
}

// The frames of one animation at every scale: frames[s][n] is frame n at kScales[s].
using ScaledFrames = std::vector<std::vector<IndexedFrame>>;

// Every face as the GIFs will show it, both sizes side by side, with its frame number and
// label, and the shaker below.
QImage contactSheet(const ScaledFrames& faces, const ScaledFrames& shaker, const DiceCatalogue& catalogue,
                    const QString& family) {
    constexpr int kColumns = 9;
    constexpr int kGap = 6;
    // The layout takes frames[0] as the plain size and frames[1] as the double one, so kScales has
    // to list these two first and in this order.
    constexpr int kLargePx = kFaceSizePx * 2;
    constexpr int kCellW = kGap + kFaceSizePx + kGap + kLargePx + kGap;
    // 14 pixels above the pictures hold the frame number, 30 below hold the label and the space to
    // the next row.
    constexpr int kCellH = 14 + kLargePx + 30;
    constexpr int kMargin = 8;
    // Rounds up to whole rows: 9 faces give (9 + 8) / 9 = 1 row, 10 give 2.
    const int faceRows = (static_cast<int>(faces[0].size()) + kColumns - 1) / kColumns;
    const int shakerRows = (static_cast<int>(shaker[0].size()) + kColumns - 1) / kColumns;
    // The extra 24 pixels are the 4 before the shaker caption and the 20 from there to its first
    // row of cells, as used further down.
    QImage sheet(kMargin * 2 + kColumns * kCellW, kMargin * 2 + (faceRows + shakerRows) * kCellH + 24,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0, 0, 0));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont small(family);
    small.setPixelSize(10);
    QFont label(family);
    label.setPixelSize(13);

    // Top left corner of a cell, filled row by row: index 10 lands in column 1 of row 1, counted
    // from 0.
    const auto cell = [&](int index, int top) {
        return QPoint(kMargin + (index % kColumns) * kCellW, top + (index / kColumns) * kCellH);
    };
    // The small picture and the large one, their bottoms level.
    const auto drawBoth = [&](const ScaledFrames& frames, std::size_t n, QPoint at) {
        // Drawn from the indexed frame through expand and not from the artist's image, so the
        // sheet shows the colours left after quantise.
        p.drawImage(at.x() + kGap, at.y() + 14 + kLargePx - kFaceSizePx, toImage(expand(frames[0][n])));
        p.drawImage(at.x() + kGap + kFaceSizePx + kGap, at.y() + 14, toImage(expand(frames[1][n])));
    };
    for (std::size_t f = 0; f < faces[0].size(); ++f) {
        const QPoint at = cell(static_cast<int>(f), kMargin);
        p.setFont(small);
        p.setPen(QColor(140, 140, 140));
        p.drawText(QRect(at.x(), at.y(), kCellW, 12), Qt::AlignCenter, QString("#%1").arg(f));
        drawBoth(faces, f, at);
        p.setFont(label);
        p.setPen(QColor(255, 255, 255));
        // The text is passed with its length, so a label needs no terminating zero. The catalogue
        // must have a label for each face drawn.
        p.drawText(QRect(at.x(), at.y() + 14 + kLargePx + 2, kCellW, 16), Qt::AlignCenter,
                   QString::fromUtf8(catalogue.faceLabels[f].data(),
                                     static_cast<qsizetype>(catalogue.faceLabels[f].size())));
    }
    const int shakerTop = kMargin + faceRows * kCellH + 4;
    p.setFont(label);
    p.setPen(QColor(200, 200, 200));
    p.drawText(QRect(kMargin, shakerTop, kColumns * kCellW, 16), Qt::AlignLeft | Qt::AlignVCenter,
               "Shaker, frames 0-8");
    for (std::size_t n = 0; n < shaker[0].size(); ++n) {
        const QPoint at = cell(static_cast<int>(n), shakerTop + 20);
        p.setFont(small);
        p.setPen(QColor(140, 140, 140));
        p.drawText(QRect(at.x(), at.y(), kCellW, 12), Qt::AlignCenter, QString::number(n));
        drawBoth(shaker, n, at);
    }
    // Painting has to be finished before the sheet is converted and returned. The alpha dropped by
    // RGB32 carries nothing, as the sheet was filled with opaque black.
    p.end();
    return sheet.convertToFormat(QImage::Format_RGB32);
}

void generate(const fs::path& runtimeDir, const fs::path& iconDir) {
    const QString bold = loadFont("DejaVuSans-Bold.ttf");
    const QString regular = loadFont("DejaVuSans.ttf");
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    const Artist artist(bold, catalogue);

    ScaledFrames faces;
    ScaledFrames shaker;
    for (int scale : kScales) {
        auto& faceFrames = faces.emplace_back();
        for (int f = 0; f < kFaceCount; ++f) faceFrames.push_back(quantise(toPicture(artist.face(f, scale))));
        writeBytes(runtimeDir / atScale("image/dice1/dice.gif", scale), encodeGif(faceFrames, kFaceDelayCs, false));

        auto& shakerFrames = shaker.emplace_back();
        for (int n = 0; n < kShakerFrames; ++n)
            shakerFrames.push_back(quantise(toPicture(artist.shakerFrame(n, scale))));
        writeBytes(runtimeDir / atScale("image/sprite/dice_a.gif", scale),
                   encodeGif(shakerFrames, kShakerDelayCs, true));

        // The typed rolls' dice, each its own file: read only when a roll first shows one.
        for (const auto& [sheet, file] : kSheetFiles) {
            std::vector<IndexedFrame> frames;
            for (int n = 0; n < sheetFrames(sheet); ++n) frames.push_back(quantise(toPicture(artist.sheetFace(sheet, n, scale))));
            writeBytes(runtimeDir / atScale(file, scale), encodeGif(frames, kFaceDelayCs, false));
        }

        writePng(runtimeDir / atScale("image/curs.png", scale), artist.pointer(scale));
        writePng(runtimeDir / atScale("image/hold.png", scale), artist.holdMarker(scale));
    }
    // The probe's size is the pointer's box in the strip hover test. One pixel makes the hover
    // area exactly the strip's box, and a pointer not yet seen (at the corner) captures nothing,
    // so the system pointer is not pulled onto the strip at start-up.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.fill(QColor(255, 255, 255));
    writePng(runtimeDir / "image/0.png", probe);

    for (int size : kIconSizesPx) {
        const QImage icon = artist.icon(size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        writePng(iconDir / "hicolor" / name / "apps/plomvex.png", icon);
        if (size == 64) writePng(runtimeDir / "image/icon.png", icon);
    }

    writeBytes(runtimeDir / "sound/001.ogg", encodeVorbis(synthesiseRattle(), kRattleRateHz));

    writePng(runtimeDir / "faces.png", contactSheet(faces, shaker, catalogue, regular));
}

}  // namespace
}  // namespace plomvex::artgen

// Exit codes: 2 for a wrong number of arguments, 1 when generating fails, 0 when all files are
// written.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s RUNTIME_DIR [ICON_DIR]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path runtimeDir = argv[1];
    // Without a second argument the icons go into a subfolder of the runtime folder.
    const std::filesystem::path iconDir = argc == 3 ? std::filesystem::path(argv[2]) : runtimeDir / "icons";
    // No display is needed, only fonts and a raster painter.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is built, so the variable has to be set first. Both
    // paths were copied beforehand, as Qt may remove options it knows from argc and argv.
    QGuiApplication app(argc, argv);
    try {
        plomvex::artgen::generate(runtimeDir, iconDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plomvex_artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
