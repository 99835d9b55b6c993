#pragma once

#include <string>

#include "app/program.h"

namespace plomvex {

constexpr int kStripWidth = 706;
constexpr int kStripHeight = 100;
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kWhite = 255 + 256 * 255 + 65536 * 255;

void openDiceScreen(Surface& surface);
// Presents the previous frame, then draws this pass's dice, labels and pointer picture.
void drawDiceStrip(Program& program, Platform& platform);

// "Classic: 3, 5, 1" — the faces on the strip in words, written into the buffer.
std::string_view describeStrip(const Program& program, DescriptionBuffer& buffer);

// "= 23", the sum of the dice shown, for the kinds whose faces are numbers; empty when hidden.
std::string totalText(const Program& program, bool shaking);

}  // namespace plomvex
