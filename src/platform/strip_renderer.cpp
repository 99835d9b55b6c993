/*
 * Collects the strip's drawing calls in a display list and renders them into a back buffer at
 * device resolution. Opening the strip or adopting another ratio goes through one set-up, which
 * replaces the buffer, empties the list and derives the picture ratio and label size. Drawing
 * calls made before a buffer exists are dropped. After that they only record, and the buffer
 * changes when the list is rendered.
 */
#include "platform/strip_renderer.h"

#include <algorithm>
#include <cmath>

namespace plomvex {

int labelPixelSize(double ratio, GlyphPainter& glyphs) {
    const int pixels = std::max(1, static_cast<int>(std::lround(13 * ratio)));
    const int advance = static_cast<int>(std::lround(8 * ratio));
    for (const int step : {0, -1, 1, -2, 2}) {
        const int candidate = std::max(1, pixels + step);
        if (glyphs.advanceAt(candidate) == advance) return candidate;
    }
    return pixels;
}

std::chrono::nanoseconds refreshInterval(double hz) {
    // Written as a negated range so that NaN, which fails both comparisons, also becomes 60.
    if (!(hz >= 20.0 && hz <= 1000.0)) hz = 60.0;
    return std::chrono::nanoseconds(static_cast<long long>(1e9 / hz));
}

std::chrono::nanoseconds FramePacer::waitBeforePresent(Clock::time_point now, std::chrono::nanoseconds interval) const {
    // The clock's zero point stands for nothing presented yet.
    if (m_lastPresent == Clock::time_point{}) return {};
    const auto since = now - m_lastPresent;
    return since < interval ? std::chrono::duration_cast<std::chrono::nanoseconds>(interval - since) : std::chrono::nanoseconds{};
}

Picture scaledForDevice(const Picture& source, int width, int height, bool smooth) {
    return smooth ? scaleSmoothly(source, width, height) : scaleNearest(source, width, height);
}

StripRenderer::StripRenderer(GlyphPainter& glyphs) : m_glyphs(glyphs) {}

void StripRenderer::open(const StripGeometry& geometry, double ratio) {
    m_width = geometry.width();
    m_height = geometry.height();
    m_scale = geometry.scale();
    m_ratio = ratio > 0 ? ratio : 1.0;
    setUp();
}

void StripRenderer::adoptRatio(double ratio) {
    if (!(ratio > 0)) ratio = 1.0;
    if (m_canvas && ratio == m_ratio) return;
    m_ratio = ratio;
    setUp();
}

void StripRenderer::setUp() {
    m_pictureRatio = m_ratio * m_scale;
    // Rounded up so that a fractional last pixel still has room: 706 strip pixels at ratio 1.25
    // make 882.5, hence 883.
    m_canvas = std::make_unique<Canvas>(static_cast<int>(std::ceil(m_width * m_ratio)),
                                        static_cast<int>(std::ceil(m_height * m_ratio)));
    // The new canvas shows nothing of the old one: the next pass draws it whole.
    m_list = DisplayList{};
    m_pictures.setRatio(m_pictureRatio);
    m_labelPixels = labelPixelSize(m_pictureRatio, m_glyphs);
}

int StripRenderer::toDevice(int strip) const {
    if (m_ratio == 1) return strip;
    // Positions come from the pointer and can be anything; far outside is as good as anywhere.
    const long long scaled = std::llround(static_cast<double>(strip) * m_ratio);
    return static_cast<int>(std::clamp<long long>(scaled, -(1LL << 30), 1LL << 30));
}

void StripRenderer::clear(Colour colour) {
    if (m_canvas) m_list.clear(colour);
}

void StripRenderer::drawPicture(const Picture* picture, int x, int y) {
    // The picture is scaled by ratio and dice size together, the position by the ratio alone,
    // since strip coordinates already include the dice size.
    if (m_canvas && picture) m_list.drawPicture(m_pictures.at(*picture), toDevice(x), toDevice(y));
}

void StripRenderer::drawDevicePicture(const Picture* picture, int x, int y) {
    if (m_canvas && picture) m_list.drawPicture(*picture, toDevice(x), toDevice(y));
}

const Picture& StripRenderer::labelPicture(std::string_view utf8, Colour front, Colour back) {
    // Labels are a few fixed texts: each is drawn once, then copied like any picture, so a pass
    // draws no glyphs at all.
    const auto lookup = std::make_tuple(utf8, front, back, m_labelPixels);
    if (auto it = m_labels.find(lookup); it != m_labels.end()) return it->second;
    Picture picture = m_glyphs.drawRun(utf8, m_labelPixels, front, back);
    if (picture.pixels.empty()) {
        picture.width = picture.height = 1;
        picture.pixels.assign(1, colourToArgb(back));
    }
    // Taken after the fallback above, so it matches the pixels that are kept.
    picture.fingerprint = fingerprintOf(picture);
    // Map entries stay where they are when others are added, so the returned reference remains
    // valid.
    return m_labels.emplace(std::make_tuple(std::string(utf8), front, back, m_labelPixels), std::move(picture)).first->second;
}

void StripRenderer::drawText(int x, int y, std::string_view utf8, Colour front, Colour back) {
    if (!m_drawing || !m_canvas || utf8.empty()) return;
    m_list.drawPicture(labelPicture(utf8, front, back), toDevice(x), toDevice(y));
}

void StripRenderer::displaySprite(const Picture* sprite, int x, int y, int intensity) {
    if (m_canvas && sprite) m_list.displaySprite(m_pictures.at(*sprite), toDevice(x), toDevice(y), intensity);
}

bool StripRenderer::render() { return m_canvas && m_list.render(*m_canvas); }

}  // namespace plomvex
