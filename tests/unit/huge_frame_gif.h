#pragma once

// A hostile GIF: a 1 x 1 screen and frames that each declare 65535 x 65535 pixels, placed
// wholly outside the screen, with valid compressed data for every one of those pixels (about
// 1.6 MB a frame). A decoder that decodes what cannot be seen spends many seconds on it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plomvex::samples {

// left and top place the frames; screenHeight makes the screen taller than one row.
inline std::vector<std::uint8_t> hugeFramesGif(int frameCount, int left = 1, int top = 0, int screenHeight = 1) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a', 1, 0, static_cast<std::uint8_t>(screenHeight & 0xFF),
                                     static_cast<std::uint8_t>(screenHeight >> 8), 0x80, 0, 0};
    out.insert(out.end(), {0, 0, 0, 255, 255, 255});  // two colours
    constexpr std::uint64_t kSide = 65535;
    constexpr std::uint64_t kPixels = kSide * kSide;
    for (int f = 0; f < frameCount; ++f) {
        out.insert(out.end(), {0x2C, static_cast<std::uint8_t>(left & 0xFF), static_cast<std::uint8_t>(left >> 8),
                               static_cast<std::uint8_t>(top & 0xFF), static_cast<std::uint8_t>(top >> 8), 0xFF, 0xFF,
                               0xFF, 0xFF, 0x00});
        out.push_back(2);  // minimum code size: clear 4, end 5, first new code 6
        std::vector<std::uint8_t> packed;
        std::uint32_t bitBuffer = 0;
        int bitCount = 0;
        int width = 3;
        int running = 6;
        int limit = 8;
        auto put = [&](int code) {
            bitBuffer |= static_cast<std::uint32_t>(code) << bitCount;
            bitCount += width;
            while (bitCount >= 8) {
                packed.push_back(static_cast<std::uint8_t>(bitBuffer & 0xFF));
                bitBuffer >>= 8;
                bitCount -= 8;
            }
        };
        // The width grows as the decoder's table does, after each code read.
        auto next = [&] {
            if (running < 4097 && ++running > limit && width < 12) {
                limit <<= 1;
                ++width;
            }
        };
        put(4);
        put(0);
        next();
        std::uint64_t pixels = 1;
        // Each code names the entry being made, one pixel longer than the last, until the table
        // is full; from then on the longest entry is repeated.
        for (int code = 6; code <= 4095 && pixels < kPixels; ++code) {
            put(code);
            next();
            pixels += static_cast<std::uint64_t>(code - 4);
        }
        while (pixels < kPixels) {
            put(4095);
            pixels += 4091;
        }
        put(5);
        if (bitCount > 0) packed.push_back(static_cast<std::uint8_t>(bitBuffer & 0xFF));
        for (std::size_t at = 0; at < packed.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, packed.size() - at);
            out.push_back(static_cast<std::uint8_t>(length));
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                       packed.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

}  // namespace plomvex::samples
