#pragma once

#include <cstdint>
#include <vector>

namespace plomvex::artgen {

constexpr int kRattleRateHz = 44100;

// Mono samples in -1..1 of a few dice knocking together and settling.
std::vector<float> synthesiseRattle();

// Ogg Vorbis at VBR quality 0.4 with a fixed stream serial, so the bytes never change.
std::vector<std::uint8_t> encodeVorbis(const std::vector<float>& mono, int rateHz);

}  // namespace plomvex::artgen
