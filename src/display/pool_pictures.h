#pragma once

// The pictures a roll of any dice needs beyond the faces and the sheets: a plain die body for
// surfaces that draw no faces of their own, and the marks drawn over a die that was dropped,
// rerolled, exploded or counted. None of it is read or made until a strip
// first shows such a roll, so a player who types none pays nothing for it.

#include <string_view>

#include "display/assets.h"

namespace plomvex {

// Made the body and the marks; once.
void loadPoolPictures(Media& media, FileSystem& files);

// A face as a die kept out of the total shows it: darkened as by a veil of black at 160 of 255.
const Picture& dimmedFace(PoolMarks& marks, const Picture& face);
constexpr std::uint32_t dimmedChannel(std::uint32_t channel) { return (channel * 95 + 127) / 255; }
constexpr Colour dimmedColour(Colour c) {
    return rgbColour(dimmedChannel(redOf(c)), dimmedChannel(greenOf(c)), dimmedChannel(blueOf(c)));
}

// The colour of the plain body, behind the number drawn on it.
constexpr Colour kBodyColour = rgbColour(232, 226, 208);
constexpr Colour kBodyInk = rgbColour(24, 24, 24);

}  // namespace plomvex
