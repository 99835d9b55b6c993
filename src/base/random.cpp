/*
 * Seeds the dice generator, from a given number or from the system's random device, and replays a
 * scripted list whose position stays put after a failed draw.
 */
#include "base/random.h"

#include <stdexcept>

namespace plomvex {

RandomEngine seededRandomEngine(std::optional<std::uint64_t> seed) {
    if (seed) return RandomEngine(*seed);
    std::random_device device;
    std::seed_seq sequence{device(), device(), device(), device(), device(), device(), device(), device()};
    return RandomEngine(sequence);
}

std::uint64_t ScriptedRandom::next() {
    if (m_taken >= m_values.size()) throw std::out_of_range("the scripted random numbers ran out");
    return m_values[m_taken++];
}

}  // namespace plomvex
