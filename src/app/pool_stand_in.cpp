#include "dice/pool.h"

// Stands in for the strip's own pool of a roll until that lands: a typed roll is kept, copied,
// told and written to the history from its line, and the strip draws no dice of it yet.

namespace plomvex {

StripPool poolFromRoll(const ParsedNotation&, const RolledNotation&, const DiceCatalogue&) { return {}; }

}  // namespace plomvex
