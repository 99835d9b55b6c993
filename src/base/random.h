#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace plomvex {

using RandomEngine = std::mt19937_64;

// Seeded from 256 bits of std::random_device through std::seed_seq, so that every run differs;
// with a seed, std::mt19937_64 seeded with it directly, so that a run can be repeated.
RandomEngine seededRandomEngine(std::optional<std::uint64_t> seed = std::nullopt);

// Uniform over first..last, both included.
std::int32_t randomInteger(RandomEngine& engine, std::int32_t first, std::int32_t last);

}  // namespace plomvex
