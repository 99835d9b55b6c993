#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace plomvex {

// Where the dice's chance comes from: 64 evenly distributed bits a call. The model takes this, so
// that a test can hand it exactly the numbers it needs.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t next() = 0;
};

// The real generator, std::mt19937_64. Final, so that a loop that knows it has this one (the
// fairness check) draws without a virtual call. It is also a standard random bit generator.
class RandomEngine final : public RandomSource {
public:
    using result_type = std::uint64_t;
    explicit RandomEngine(std::uint64_t seed) : m_engine(seed) {}
    explicit RandomEngine(std::seed_seq& sequence) : m_engine(sequence) {}
    std::uint64_t next() override { return m_engine(); }
    std::uint64_t operator()() { return m_engine(); }
    static constexpr result_type min() { return std::mt19937_64::min(); }
    static constexpr result_type max() { return std::mt19937_64::max(); }

private:
    std::mt19937_64 m_engine;
};

// Seeded from 256 bits of std::random_device through std::seed_seq, so that every run differs;
// with a seed, std::mt19937_64 seeded with it directly, so that a run can be repeated.
RandomEngine seededRandomEngine(std::optional<std::uint64_t> seed = std::nullopt);

// The given values in order, for tests; drawing past the end throws std::out_of_range, so that a
// loop that draws more than it should fails instead of running on.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint64_t> values) : m_values(std::move(values)) {}
    std::uint64_t next() override;
    // How many values were drawn so far.
    std::size_t taken() const { return m_taken; }

private:
    std::vector<std::uint64_t> m_values;
    std::size_t m_taken = 0;
};

// first..last, both included, worked out once for any number of draws. A draw below thrownBack
// (2^64 mod span) is thrown back and drawn again, so that every value keeps the same share of
// what is left; the rest is taken modulo span. Written out rather than
// std::uniform_int_distribution, whose method each standard library chooses for itself: this way
// a seed rolls the same dice on every system.
struct UniformRange {
    std::int32_t first = 0;
    std::uint64_t span = 1;
    std::uint64_t thrownBack = 0;
};

constexpr UniformRange uniformRange(std::int32_t first, std::int32_t last) {
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(last) - first) + 1;
    return {first, span, (0 - span) % span};
}

// Engine is RandomSource or a type derived from it; a final one is called directly.
template <class Engine>
std::int32_t drawFrom(const UniformRange& range, Engine& engine) {
    std::uint64_t draw = engine.next();
    while (draw < range.thrownBack) draw = engine.next();
    return static_cast<std::int32_t>(range.first + static_cast<std::int64_t>(draw % range.span));
}

// Uniform over first..last, both included.
inline std::int32_t randomInteger(RandomSource& engine, std::int32_t first, std::int32_t last) {
    return drawFrom(uniformRange(first, last), engine);
}

}  // namespace plomvex
