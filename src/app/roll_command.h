#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "dice/catalogue.h"
#include "platform/platform.h"

namespace plomvex {

// Answers --roll in the terminal: each expression's dice on out, in order, or on err what is
// wrong with it and where. The exit code: 0, or 2 when any expression could not be rolled.
int answerRolls(const std::vector<std::string>& texts, bool json, const DiceCatalogue& catalogue,
                RandomSource& random, std::ostream& out, std::ostream& err);

}  // namespace plomvex
