#include "base/random.h"

namespace plomvex {

RandomEngine seededRandomEngine(std::optional<std::uint64_t> seed) {
    if (seed) return RandomEngine(*seed);
    std::random_device device;
    std::seed_seq sequence{device(), device(), device(), device(), device(), device(), device(), device()};
    return RandomEngine(sequence);
}

// Written out rather than std::uniform_int_distribution, whose method each standard library
// chooses for itself: this way a seed rolls the same dice on every system. Draws below
// 2^64 mod span are thrown back, so every value keeps the same share of what is left.
std::int32_t randomInteger(RandomEngine& engine, std::int32_t first, std::int32_t last) {
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(last) - first) + 1;
    const std::uint64_t thrownBack = (0 - span) % span;
    std::uint64_t draw = engine();
    while (draw < thrownBack) draw = engine();
    return static_cast<std::int32_t>(first + static_cast<std::int64_t>(draw % span));
}

}  // namespace plomvex
