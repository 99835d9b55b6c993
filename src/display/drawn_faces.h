#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "media/drawn_face.h"
#include "platform/strip_renderer.h"

namespace plomvex {

// The faces the program draws, each drawn once for its look and size and then kept, so a pass
// that shows them draws no glyphs and no bodies.
class DrawnFaces {
public:
    // The face `sidePx` device pixels square, its label in the glyphs' face: for a drawing that
    // puts it pixel for pixel on the screen, crisp at any ratio and dice size.
    const Picture& at(GlyphPainter& glyphs, BodyShape shape, std::string_view label, int sidePx);
    // The face at the strip's picture size, 64 pixels, with its large form drawn anew at 128 for
    // screens of twice the density: for surfaces that size pictures themselves.
    const Picture& forStrip(GlyphPainter& glyphs, BodyShape shape, std::string_view label);
    std::size_t size() const { return m_faces.size(); }

private:
    Picture draw(GlyphPainter& glyphs, BodyShape shape, std::string_view label, int sidePx);

    // The bare bodies, by shape and size: a roll of a hundred different numbers paints one.
    std::map<std::tuple<BodyShape, int>, Picture> m_bodies;
    std::map<std::tuple<BodyShape, std::string, int>, Picture> m_faces;
    std::map<std::tuple<BodyShape, std::string>, Picture> m_stripFaces;
};

}  // namespace plomvex
