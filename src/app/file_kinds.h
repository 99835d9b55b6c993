#pragma once

// The kinds from files in the window: after the ten in the kind list, chosen and kept by name in
// data/options.txt, rolled, labelled and summed up beside the lists.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/program.h"

namespace plomvex {

// The place in the catalogue's kinds from files of the one with this name (case as notation
// has it), or -1: none is named, or its file is gone.
std::int32_t fileKindNamed(const DiceCatalogue& catalogue, std::string_view name);

// The kind the list shows, as its position there: one of the ten, or one from a file after them.
int shownKindPosition(const Program& program);

// The file kind shown, or null while one of the ten is.
const CustomKind* shownFileKind(const Program& program);

// The strip's labels of the file kind shown, cut to a die's column, in the chosen language;
// again after a language or kind changes.
void fitFileKindLabels(Program& program);

// Draws every die that is not held, as rollDice does for the ten: a face of the file kind shown,
// by its place in the kind's faces, each equally likely.
void rollFileKind(Program& program, RandomSource& random);

// "Weather: Rain, Sun, Sun", with the total or the tally where the kind has one when asked; the
// held dice marked when asked.
std::string fileKindRollText(const Program& program, bool markHeld, bool withTotal);

}  // namespace plomvex
