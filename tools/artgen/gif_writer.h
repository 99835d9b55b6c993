#pragma once

#include <cstdint>
#include <vector>

#include "media/picture.h"

namespace plomvex::artgen {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One frame reduced to at most 256 colours; pixels index into palette.
struct IndexedFrame {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;
};

// Median cut over the frame's own pixels. A frame of 64 x 64 or 128 x 128 has few enough pixels
// that a palette of its own keeps antialiased edges and gradients close to the drawing without
// dithering.
// Alpha is ignored: frames are drawn opaque.
IndexedFrame quantise(const Picture& picture);

Picture expand(const IndexedFrame& frame);

// Every frame covers the whole screen, is opaque and is left in place for the next one.
// loopForever adds the looping block that browsers expect for an animation.
std::vector<std::uint8_t> encodeGif(const std::vector<IndexedFrame>& frames, int delayCs, bool loopForever);

}  // namespace plomvex::artgen
