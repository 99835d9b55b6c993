#pragma once

// The pictures a roll of any dice needs beyond the kind list's faces: the sheets of d4, d10, the
// tens die of d% and dF, a plain die body for the other numbered dice, and the marks drawn over a
// die that was dropped, rerolled, exploded or counted. None of it is read or made until a strip
// first shows such a roll, so a player who types none pays nothing for it.

#include <string_view>

#include "display/assets.h"

namespace plomvex {

// Image numbers of the sheets: d4 frames 0-3 show 1-4; d10 frames 0-9 show 1-10 and frame 10 the 0 of
// d%'s units die; the tens die's frames 0-9 show 00, 10, ... 90; dF's show +, blank and minus.
constexpr int kD4Image = 40;
constexpr int kD10Image = 41;
constexpr int kTensImage = 42;
constexpr int kFudgeImage = 43;

// Read the sheets (with their pictures at twice the size where the strip needs them) and made the
// body and the marks; once. A missing sheet leaves its dice drawn on the plain body.
void loadPoolPictures(Media& media, FileSystem& files);
// The sheets' pictures at twice the size, when a denser screen needs them after they were read.
void loadPoolSheetDetails(Media& media, FileSystem& files);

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
