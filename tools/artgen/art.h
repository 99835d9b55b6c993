#pragma once

#include <QImage>
#include <QString>

#include "dice/catalogue.h"

namespace plomvex::artgen {

constexpr int kFaceSizePx = 64;
constexpr int kShakerFrames = 9;
constexpr int kPointerSizePx = 24;
// The sizes the strip's pictures are drawn at: 1 for ordinary screens, 2 for the @2x files that
// screens of twice the density show pixel for pixel.
constexpr int kScales[] = {1, 2};

// The sheets of the dice that only typed rolls show, one frame a face: d4 1-4; d10 1-10 and a
// last frame 0 for the units die of d%; the tens die of d% 00, 10, ... 90; dF +, blank, -.
enum class Sheet { D4, D10, Tens, Fudge };
int sheetFrames(Sheet sheet);

// Draws everything in a 64-unit square scaled to the image, so the icon sizes and the @2x
// pictures come from the same strokes as the strip's pictures, drawn anew at each size.
class Artist {
public:
    Artist(QString boldFamily, DiceCatalogue catalogue);

    // Face number f of the catalogue on black, kFaceSizePx * scale square.
    QImage face(int faceNumber, int scale) const;
    QImage shakerFrame(int frame, int scale) const;
    // Frame `frame` of a typed roll's sheet on black, kFaceSizePx * scale square.
    QImage sheetFace(Sheet sheet, int frame, int scale) const;
    // A five on transparent ground.
    QImage icon(int sizePx) const;
    // Hot spot at the top-left pixel, kPointerSizePx * scale square.
    QImage pointer(int scale) const;
    // Laid over a held die: a padlock badge in the top-right corner and a tinted edge, clear
    // everywhere else so the face reads through. `scale` 2 draws it for high-density screens.
    QImage holdMarker(int scale) const;

private:
    QString m_boldFamily;
    DiceCatalogue m_catalogue;
};

}  // namespace plomvex::artgen
