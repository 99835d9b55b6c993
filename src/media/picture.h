#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plomvex {

// Every decoded picture ends up in this one format: 32-bit 0xAARRGGBB per pixel, straight
// (not premultiplied) alpha, rows top to bottom without padding. Each edge converts it to what
// its screen takes, where that differs.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Identifies the size and pixels, so that a drawing can tell an unchanged picture without
    // reading it. 0 until the picture is finished; whoever changes the pixels afterwards must
    // set it again (see fingerprintOf).
    std::uint64_t fingerprint = 0;
    // The same picture drawn anew at twice the width and height, finished, for screens with
    // more than one device pixel to a pixel of the layout; null where there is none. Never
    // read on an ordinary screen. The layout, hit boxes included, uses width and height only.
    std::shared_ptr<const Picture> detail = nullptr;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A 64-bit hash of the size and pixels; never 0.
std::uint64_t fingerprintOf(const Picture& picture);

constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A multi-frame picture, every frame already composed at the logical size.
struct FrameSet {
    int width = 0;
    int height = 0;
    std::vector<Picture> frames;
};

// Whole sound in memory: interleaved 16-bit signed samples.
struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;

    std::size_t frameCount() const { return channels > 0 ? samples.size() / channels : 0; }
};

// A hostile file must not be able to exhaust memory through its declared size.
constexpr int kMaxPictureDimension = 16384;
constexpr std::size_t kMaxDecodedBytes = 256u * 1024u * 1024u;

}  // namespace plomvex
