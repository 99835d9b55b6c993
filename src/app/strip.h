#pragma once

#include <string>

#include "app/program.h"

namespace plomvex {

constexpr Colour kBlack = rgbColour(0, 0, 0);
constexpr Colour kWhite = rgbColour(255, 255, 255);

void openDiceScreen(Surface& surface, const StripGeometry& geometry);
// Works out this pass's strip: whether the dice shake (asking for a roll), the labels under
// the faces shown and the strip in words; plays the rattle when fresh faces show first.
void updateDiceStrip(Program& program, Platform& platform);
// Presents the previous frame, then draws the strip as the update left it, with the held
// markers and the pointer picture.
void drawDiceStrip(const Program& program, Platform& platform);

// After a pass drawn on a screen of another density than the pictures were fitted to, reads the
// pictures that screen needs.
void fitPicturesToScreen(Program& program, Platform& platform);
// The die whose picture covers the point, or -1: beside the dice, between two of them, on the
// labels, or where a die is not shown.
int dieAtPoint(int x, int y, std::int32_t countIndex, const StripGeometry& geometry = {});

// A face's label whole, in the player's words.
std::string_view wholeLabel(const Program& program, std::size_t face);

// "Classic: 3, 5 (held), 1" — the faces on the strip in words, written into the buffer; without
// markHeld the held dice read like the others.
std::string_view describeStrip(const Program& program, DescriptionBuffer& buffer, bool markHeld = true);

// The places the strip lays out: a typed roll's dice, with one more for the count of those it has
// no room for; else the kind list's dice.
int stripPlaces(const Program& program);

// How many of a typed roll's dice the strip draws, and how many it counts as more after them.
struct PoolShown {
    int dice = 0;
    int more = 0;
};
PoolShown poolShown(const StripPool& pool, const StripGeometry& geometry);

// How a pool's die is drawn: its kind's face or its sheet's, a face the program draws at the
// device's size (its number on its body), or, where the surface draws no glyphs, the plain body
// with its number drawn on it as a label.
struct PoolFace {
    const Picture* picture = nullptr;
    bool devicePixels = false;
    bool numberOnBody = false;
};
PoolFace poolFace(Media& media, FileSystem& files, Surface& surface, const StripGeometry& geometry, const PoolDie& die,
                  const DiceCatalogue& catalogue, std::string_view language);

// What a pool's die says under it (and on the plain body): its face's label or its number, the
// number written into the buffer.
using DieNumberBuffer = std::array<char, 16>;
std::string_view poolDieLabel(const Program& program, const PoolDie& die, DieNumberBuffer& buffer);

// "= 23", the sum of the dice shown, for the kinds whose faces are numbers; empty when hidden.
std::string totalText(const Program& program, bool shaking);

}  // namespace plomvex
