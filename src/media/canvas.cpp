/*
 * Fills boxes and puts pictures into a row-by-row pixel buffer. Each drawing call first cuts its
 * target to the canvas, through intersect or placedBox, so the row loops need no bounds checks of
 * their own. Pixels written here end with alpha 0xFF, whatever alpha the source had.
 */
#include "media/canvas.h"

#include <algorithm>

namespace plomvex {

Box placedBox(int x, int y, int w, int h, Box within) {
    // 64-bit sums: positions come from the pointer and can be anything.
    const long long left = std::max<long long>(within.left, x);
    const long long top = std::max<long long>(within.top, y);
    const long long right = std::min<long long>(within.right, static_cast<long long>(x) + w);
    const long long bottom = std::min<long long>(within.bottom, static_cast<long long>(y) + h);
    // Test before narrowing: a box that passes lies inside `within`, so the casts to int cannot
    // lose anything.
    if (right <= left || bottom <= top) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

Box intersect(Box a, Box b) {
    const Box r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Disjoint boxes give inverted edges; returning Box{} makes them all compare equal.
    return r.empty() ? Box{} : r;
}

std::uint32_t colourToArgb(std::uint32_t colour) {
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return argb(0xFF, r, g, b);
}

Canvas::Canvas(int width, int height) {
    m_pixels.width = width;
    m_pixels.height = height;
    m_pixels.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
}

void Canvas::fill(std::uint32_t colour, Box box) {
    const Box b = intersect(box, whole());
    const std::uint32_t value = colourToArgb(colour);
    for (int row = b.top; row < b.bottom; ++row) {
        std::uint32_t* dst = &m_pixels.pixels[static_cast<std::size_t>(row) * m_pixels.width];
        std::fill(dst + b.left, dst + b.right, value);
    }
}

void Canvas::drawPicture(const Picture& picture, int x, int y, Box within) {
    // The cut box never starts before x or y, so the source offsets below cannot be negative: with
    // x = -3 and b.left = 0, copying starts at source column 3.
    const Box b = placedBox(x, y, picture.width, picture.height, intersect(within, whole()));
    for (int row = b.top; row < b.bottom; ++row) {
        const std::uint32_t* src =
            &picture.pixels[static_cast<std::size_t>(row - y) * picture.width + static_cast<std::size_t>(b.left - x)];
        std::uint32_t* dst = &m_pixels.pixels[static_cast<std::size_t>(row) * m_pixels.width + b.left];
        for (int col = 0; col < b.right - b.left; ++col) dst[col] = src[col] | 0xFF000000u;
    }
}

void Canvas::displaySprite(const Picture& sprite, int x, int y, int intensity, Box within) {
    intensity = std::clamp(intensity, 0, 255);
    const Box b = placedBox(x, y, sprite.width, sprite.height, intersect(within, whole()));
    for (int row = b.top; row < b.bottom; ++row) {
        const std::uint32_t* src =
            &sprite.pixels[static_cast<std::size_t>(row - y) * sprite.width + static_cast<std::size_t>(b.left - x)];
        std::uint32_t* dst = &m_pixels.pixels[static_cast<std::size_t>(row) * m_pixels.width + b.left];
        for (int col = 0; col < b.right - b.left; ++col) {
            // Adding 127 rounds to the nearest: alpha 200 at intensity 200 is 156.86 and gives
            // 157.
            const std::uint32_t a = ((src[col] >> 24) * static_cast<std::uint32_t>(intensity) + 127) / 255;
            if (a == 0) continue;
            // Reached only when pixel alpha and intensity are both 255; the blend would give the
            // same colour.
            if (a == 255) {
                dst[col] = src[col] | 0xFF000000u;
                continue;
            }
            std::uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const std::uint32_t sc = (src[col] >> shift) & 0xFF;
                const std::uint32_t dc = (dst[col] >> shift) & 0xFF;
                // The weights sum to 255, so a channel cannot exceed 255 and spill into its
                // neighbour: 200 over 100 at a = 157 gives 162.
                out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
            }
            dst[col] = out;
        }
    }
}

}  // namespace plomvex
