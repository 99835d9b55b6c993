#pragma once

#include <cstdint>
#include <unordered_map>

#include "media/picture.h"

namespace plomvex {

// The picture at another size, smoothly: growing, each pixel blends the four source pixels
// nearest its centre (bilinear); shrinking, each is the mean of the source area it covers, so
// no source pixel is skipped. Blended in premultiplied alpha, so clear pixels lend no colour to
// the edges of what they surround. The same size gives the same pixels.
Picture scaleSmoothly(const Picture& source, int width, int height);
// The picture at another size, each pixel copied from the source pixel under its centre: hard
// edges, as small pictures were always shown on dense screens.
Picture scaleNearest(const Picture& source, int width, int height);

// Pictures as a canvas of `ratio` device pixels to a picture's own pixel draws them: the picture
// itself at 1, its large form at 2, else scaled to the ratio with the edge's scaler, smoothly from
// the large form where there is one and pixel by pixel from the picture itself where there is
// none. Each scaled picture is made once and kept, so a pass scales nothing.
class DevicePictures {
public:
    using Scaler = Picture (*)(const Picture& source, int width, int height, bool smooth);
    explicit DevicePictures(Scaler scaler) : m_scaler(scaler) {}

    // Forgets every scaled picture when the ratio changes.
    void setRatio(double ratio);
    // Lives until the ratio changes or the next call of `at`.
    const Picture& at(const Picture& picture);

private:
    Scaler m_scaler;
    double m_ratio = 1;
    std::unordered_map<std::uint64_t, Picture> m_scaled;
};

}  // namespace plomvex
