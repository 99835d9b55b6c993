#include "display/drawn_faces.h"

#include <memory>

namespace plomvex {

namespace {

// The strip's face pictures are 64 pixels square at their own size.
constexpr int kStripFacePx = 64;
// Faces the strip shows at once are at most a hundred; the limit only matters for a session
// that goes through many kinds and sizes.
constexpr std::size_t kMostKept = 512;

}  // namespace

Picture DrawnFaces::draw(GlyphPainter& glyphs, BodyShape shape, std::string_view label, int sidePx) {
    const TextRun text = [&glyphs](std::string_view utf8, int pixels) {
        return glyphs.drawRun(utf8, pixels, rgbColour(255, 255, 255), rgbColour(0, 0, 0));
    };
    auto key = std::make_tuple(shape, sidePx);
    auto body = m_bodies.find(key);
    if (body == m_bodies.end()) {
        if (m_bodies.size() >= kMostKept) m_bodies.clear();
        body = m_bodies.emplace(key, drawBody(shape, sidePx)).first;
    }
    Picture face = drawLabelOn(body->second, shape, label, text);
    face.fingerprint = fingerprintOf(face);
    return face;
}

const Picture& DrawnFaces::at(GlyphPainter& glyphs, BodyShape shape, std::string_view label, int sidePx) {
    auto key = std::make_tuple(shape, std::string(label), sidePx);
    if (auto it = m_faces.find(key); it != m_faces.end()) return it->second;
    if (m_faces.size() >= kMostKept) m_faces.clear();
    return m_faces.emplace(std::move(key), draw(glyphs, shape, label, sidePx)).first->second;
}

const Picture& DrawnFaces::forStrip(GlyphPainter& glyphs, BodyShape shape, std::string_view label) {
    auto key = std::make_tuple(shape, std::string(label));
    if (auto it = m_stripFaces.find(key); it != m_stripFaces.end()) return it->second;
    if (m_stripFaces.size() >= kMostKept) m_stripFaces.clear();
    Picture face = draw(glyphs, shape, label, kStripFacePx);
    face.detail = std::make_shared<const Picture>(draw(glyphs, shape, label, 2 * kStripFacePx));
    return m_stripFaces.emplace(std::move(key), std::move(face)).first->second;
}

}  // namespace plomvex
