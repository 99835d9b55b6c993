#pragma once

// Faces the program draws itself, for dice that bring no pictures: a numbered die of any size
// and the players' own kinds. Each is drawn at the size it is shown at, in the look of the
// shipped pictures: a lit body on black with a dark outline and its label centred.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/canvas.h"
#include "media/picture.h"

namespace plomvex {

enum class BodyShape : std::uint8_t { D4, D6, D8, D10, D12, D20, Coin, Card, Token };

// The shape a kind's file names: "d4", "d6", "d8", "d10", "d12", "d20", "coin", "card" or
// "token", in any case; nothing for any other word.
std::optional<BodyShape> bodyShapeNamed(std::string_view name);
// The body a plain numbered die of `sides` faces is drawn on: the die of that many sides where
// there is one, else the nearest larger (a d3 on a d4), and a d12's for more than twenty.
BodyShape bodyForSides(int sides);

// How the edge's font draws a text: `utf8` at `pixels` device pixels high, as an opaque picture
// of white glyphs on black (the labels' glyph painter with those colours). Only the brightness
// of its pixels is read.
using TextRun = std::function<Picture(std::string_view utf8, int pixels)>;

// Where a label lands on a face `sidePx` square.
struct LabelLayout {
    std::vector<std::string> lines;  // one, or two when a long label breaks at a space
    int pixels = 0;                  // the text's height as asked of the font
    Box ink;                         // the glyphs' extent on the face, device pixels
    Box room;                        // what the body leaves for text; the ink never leaves it
    bool whole = true;               // false when even the smallest text had to be cut at the room
};

LabelLayout layoutLabel(BodyShape shape, std::string_view label, int sidePx, const TextRun& text);

// Faces are drawn up to this size; a larger one is not drawn (an empty picture).
constexpr int kMaxDrawnFacePx = 4096;
// Labels longer than this many characters are cut there and end in "…": past it no face could
// show them, and a kind's file could make a run of the font as wide as the file.
constexpr std::size_t kMaxDrawnLabelCharacters = 48;

// The face `sidePx` device pixels square: the body of `shape` on black, `label` centred on it,
// as large as its body's face allows and never past it. Opaque pixels; an empty label gives the
// bare body. Same arguments, same pixels.
Picture drawFace(BodyShape shape, std::string_view label, int sidePx, const TextRun& text);
// The same in two steps, for drawing many faces of one shape and size: the bare body, which
// costs most, once; then each label on a copy of it. drawLabelOn(drawBody(s, n), s, l, t) is
// drawFace(s, l, n, t).
Picture drawBody(BodyShape shape, int sidePx);
Picture drawLabelOn(const Picture& body, BodyShape shape, std::string_view label, const TextRun& text);

// The label of a face that shows symbols rather than words: each symbol by the shortest start
// (in characters) that tells it from every other symbol of its kind, joined by spaces, so
// "Success, Advantage" reads "S A" and "Success, Strain" reads "Su St".
std::string marksLabel(std::span<const std::string> symbols, std::span<const std::string> kindSymbols);

}  // namespace plomvex
