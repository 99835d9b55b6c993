#pragma once

#include <cstdint>

#include "media/picture.h"

namespace plomvex {

// A rectangle of canvas pixels, right and bottom exclusive.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Box&) const = default;
};

Box intersect(Box a, Box b);

// The box of a w x h picture placed at (x, y), cut to `within`; empty when nothing is left.
Box placedBox(int x, int y, int w, int h, Box within);

// The strip's back buffer and the pixel rules for putting pictures on it. Pixels are opaque
// 0xFFRRGGBB; colours given as r + 256 g + 65536 b. Every operation can be limited to a box,
// so that a part of the canvas can be drawn again exactly as a whole drawing would leave it.
class Canvas {
public:
    Canvas(int width, int height);

    Box whole() const { return {0, 0, m_pixels.width, m_pixels.height}; }

    void clear(std::uint32_t colour) { fill(colour, whole()); }
    void fill(std::uint32_t colour, Box box);
    // Opaque copy at the picture's own size, cut at the edges, never filtered.
    void drawPicture(const Picture& picture, int x, int y) { drawPicture(picture, x, y, whole()); }
    void drawPicture(const Picture& picture, int x, int y, Box within);
    // Per-pixel alpha blend, the alpha scaled by intensity / 255.
    void displaySprite(const Picture& sprite, int x, int y, int intensity) {
        displaySprite(sprite, x, y, intensity, whole());
    }
    void displaySprite(const Picture& sprite, int x, int y, int intensity, Box within);

    Picture& pixels() { return m_pixels; }
    const Picture& pixels() const { return m_pixels; }

private:
    Picture m_pixels;
};

std::uint32_t colourToArgb(std::uint32_t colour);

}  // namespace plomvex
