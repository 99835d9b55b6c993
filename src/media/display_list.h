#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "media/canvas.h"
#include "media/picture.h"

namespace plomvex {

// A pass's drawing, kept as commands until it is shown. Comparing the commands with those that
// produced the canvas tells what changed without reading a pixel: an idle strip, redrawn twenty
// times a second, costs no pixel work, and a moving pointer costs only the boxes it left and
// entered. The list keeps its own copy of every picture it refers to, so a picture the program
// frees or reloads before the drawing is shown is still drawn as it was when it was given.
class DisplayList {
public:
    void clear(std::uint32_t colour);
    void drawPicture(const Picture& picture, int x, int y);
    void displaySprite(const Picture& sprite, int x, int y, int intensity);

    // Brings the canvas to what the commands given since the last call draw over it, touching
    // only the boxes where that differs from what it shows. True when the canvas changed.
    bool render(Canvas& canvas);
    // The boxes the last render drew again; the whole canvas when it drew everything.
    const std::vector<Box>& changed() const { return m_changed; }
    // What render would leave on a copy of canvas, without touching either.
    Picture preview(const Canvas& canvas) const;

private:
    enum class Op : std::uint8_t { Clear, Copy, Blend };
    struct Command {
        Op op;
        int x;
        int y;
        std::uint32_t value;  // colour, or intensity
        std::uint64_t picture;
        bool operator==(const Command&) const = default;
    };
    // The picture's id, after taking a copy of it when the list has none yet.
    std::uint64_t keep(const Picture& picture);
    Box boxOf(const Command& command, Box canvas) const;
    bool findChanges(Box canvas);
    // Draws the commands again inside each box, exactly as drawing them all would leave it.
    void apply(const std::vector<Command>& commands, Canvas& canvas, std::span<const Box> boxes) const;

    std::vector<Command> m_pending;
    std::vector<Command> m_shown;
    std::vector<Box> m_changed;
    std::unordered_map<std::uint64_t, Picture> m_pictures;
};

}  // namespace plomvex
