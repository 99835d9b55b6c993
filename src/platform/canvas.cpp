/*
 * Draws pictures into a pixel buffer held in memory. Both drawing methods first have clip cut the
 * picture's rectangle to the canvas, then walk the remaining rows with one source and one target
 * pointer. Each pixel they write gets alpha 0xFF, so the canvas stays opaque.
 */
#include "platform/canvas.h"

#include <algorithm>

namespace plomvex {

namespace {

struct Span {
    int srcX, srcY, dstX, dstY, width, height;
};

// The part of a w x h picture at (x, y) that lands on the canvas; empty when none does.
Span clip(int canvasW, int canvasH, int w, int h, int x, int y) {
    // Worked in long long because x + w can pass the range of int. With a canvas 100 wide, w = 50
    // and x = -20, left is 0 and right is 30, which gives srcX 20, dstX 0 and width 30.
    const long long left = std::max<long long>(0, x);
    const long long top = std::max<long long>(0, y);
    const long long right = std::min<long long>(canvasW, static_cast<long long>(x) + w);
    const long long bottom = std::min<long long>(canvasH, static_cast<long long>(y) + h);
    // A height of 0 keeps the callers' row loops from running, so no pixel index is formed.
    if (right <= left || bottom <= top) return {0, 0, 0, 0, 0, 0};
    return {static_cast<int>(left - x), static_cast<int>(top - y), static_cast<int>(left), static_cast<int>(top),
            static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

}  // namespace

std::uint32_t colourToArgb(std::uint32_t colour) {
    // Red sits in the lowest byte here but in the third byte of a pixel: colour 255 becomes
    // 0xFFFF0000.
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return argb(0xFF, r, g, b);
}

Canvas::Canvas(int width, int height) {
    m_pixels.width = width;
    m_pixels.height = height;
    m_pixels.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
}

void Canvas::clear(std::uint32_t colour) { std::fill(m_pixels.pixels.begin(), m_pixels.pixels.end(), colourToArgb(colour)); }

void Canvas::drawPicture(const Picture& picture, int x, int y) {
    const Span s = clip(m_pixels.width, m_pixels.height, picture.width, picture.height, x, y);
    for (int row = 0; row < s.height; ++row) {
        const std::uint32_t* src = &picture.pixels[static_cast<std::size_t>(s.srcY + row) * picture.width + s.srcX];
        std::uint32_t* dst = &m_pixels.pixels[static_cast<std::size_t>(s.dstY + row) * m_pixels.width + s.dstX];
        for (int col = 0; col < s.width; ++col) dst[col] = src[col] | 0xFF000000u;
    }
}

void Canvas::displaySprite(const Picture& sprite, int x, int y, int intensity) {
    intensity = std::clamp(intensity, 0, 255);
    const Span s = clip(m_pixels.width, m_pixels.height, sprite.width, sprite.height, x, y);
    for (int row = 0; row < s.height; ++row) {
        const std::uint32_t* src = &sprite.pixels[static_cast<std::size_t>(s.srcY + row) * sprite.width + s.srcX];
        std::uint32_t* dst = &m_pixels.pixels[static_cast<std::size_t>(s.dstY + row) * m_pixels.width + s.dstX];
        for (int col = 0; col < s.width; ++col) {
            // Adding 127 rounds to the nearest: alpha 128 at intensity 129 is 16512 / 255 = 64.75
            // and gives 65.
            const std::uint32_t a = ((src[col] >> 24) * static_cast<std::uint32_t>(intensity) + 127) / 255;
            if (a == 0) continue;
            if (a == 255) {
                dst[col] = src[col] | 0xFF000000u;
                continue;
            }
            std::uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const std::uint32_t sc = (src[col] >> shift) & 0xFF;
                const std::uint32_t dc = (dst[col] >> shift) & 0xFF;
                // The two weights add up to 255, so a channel cannot exceed 255 and spill into the
                // next: sc 200 over dc 100 with a = 64 gives 32027 / 255 = 125.
                out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
            }
            dst[col] = out;
        }
    }
}

}  // namespace plomvex
