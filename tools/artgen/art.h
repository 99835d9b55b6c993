#pragma once

#include <QImage>
#include <QString>

#include "dice/catalogue.h"

namespace plomvex::artgen {

constexpr int kFaceSizePx = 64;
constexpr int kShakerFrames = 9;
constexpr int kPointerSizePx = 24;

// Draws everything in a 64-unit square scaled to the image, so the icon sizes come from the
// same strokes as the strip's pictures.
class Artist {
public:
    Artist(QString boldFamily, DiceCatalogue catalogue);

    // Face number f of the catalogue on black.
    QImage face(int faceNumber) const;
    QImage shakerFrame(int frame) const;
    // A five on transparent ground.
    QImage icon(int sizePx) const;
    // Hot spot at the top-left pixel.
    QImage pointer() const;
    // Laid over a held die: a padlock badge in the top-right corner and a tinted edge, clear
    // everywhere else so the face reads through. `scale` 2 draws it for high-density screens.
    QImage holdMarker(int scale) const;

private:
    QString m_boldFamily;
    DiceCatalogue m_catalogue;
};

}  // namespace plomvex::artgen
