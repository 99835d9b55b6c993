#pragma once

#include <cstdint>

#include "platform/picture.h"

namespace plomvex {

// The strip's back buffer and the pixel rules for putting pictures on it. Pixels are opaque
// 0xFFRRGGBB; colours given as r + 256 g + 65536 b.
class Canvas {
public:
    Canvas(int width, int height);

    void clear(std::uint32_t colour);
    // Opaque copy at the picture's own size, cut at the edges, never filtered.
    void drawPicture(const Picture& picture, int x, int y);
    // Per-pixel alpha blend, the alpha scaled by intensity / 255.
    void displaySprite(const Picture& sprite, int x, int y, int intensity);

    Picture& pixels() { return m_pixels; }
    const Picture& pixels() const { return m_pixels; }

private:
    Picture m_pixels;
};

std::uint32_t colourToArgb(std::uint32_t colour);

}  // namespace plomvex
