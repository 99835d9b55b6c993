/*
 * Hashes a picture's size and pixels into 64 bits, two pixels at a time, with an odd last pixel
 * mixed in alone.
 */
#include "media/picture.h"

#include <cstring>

namespace plomvex {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t word) {
    h ^= word;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

}  // namespace

std::uint64_t fingerprintOf(const Picture& picture) {
    std::uint64_t h = mix(0x6A09E667F3BCC908ull, (static_cast<std::uint64_t>(static_cast<std::uint32_t>(picture.width)) << 32) |
                                                     static_cast<std::uint32_t>(picture.height));
    const std::uint32_t* px = picture.pixels.data();
    const std::size_t n = picture.pixels.size();
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        std::uint64_t word;
        std::memcpy(&word, px + i, sizeof word);
        h = mix(h, word);
    }
    if (i < n) h = mix(h, px[i]);
    h = mix(h, n);
    // 0 is reserved for a picture not yet finished, so a hash of 0 becomes 1.
    return h == 0 ? 1 : h;
}

}  // namespace plomvex
