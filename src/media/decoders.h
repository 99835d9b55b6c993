#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media/picture.h"

namespace plomvex {

// Each decoder takes the whole file as bytes and gives nothing back for anything it cannot
// decode completely: a missing object is the program's answer to a bad file.

// PNG: palette and grey expanded, tRNS to alpha, interlace handled, 16-bit reduced to 8.
// hasAlpha tells whether the file carried alpha (an alpha channel or a tRNS chunk).
struct DecodedPng {
    Picture picture;
    bool hasAlpha = false;
};
std::optional<DecodedPng> decodePng(std::span<const std::uint8_t> bytes);

// GIF: every frame composed as a viewer shows it (disposal methods, sub-frames, local
// colour maps, transparency). Transparent pixels come out black and opaque. Nothing when the
// frames with their records would take more than maxBytes.
std::optional<FrameSet> decodeGif(std::span<const std::uint8_t> bytes, std::size_t maxBytes = kMaxDecodedBytes);

// Where each frame of a GIF begins, found by reading its records without decoding a pixel.
// When every frame paints the whole screen without a transparent colour, each frame looks the
// same whatever came before it, and can be decoded alone when it is first shown: a sheet of 81
// faces costs its reading at start-up rather than all its decoding and memory.
struct GifLayout {
    int width = 0;
    int height = 0;
    // Offsets of the frames' image records.
    std::vector<std::size_t> frameStarts;
    bool framesStandAlone = true;
};
// Nothing for a file that decodeGif would refuse by its structure or its size; a fault inside a
// frame's compressed pixels shows only when that frame is decoded.
std::optional<GifLayout> layOutGif(std::span<const std::uint8_t> bytes, std::size_t maxBytes = kMaxDecodedBytes);
// Frame `frame` as decodeGif composes it; only for layouts whose frames stand alone. Nothing
// when its pixels cannot be decoded.
std::optional<Picture> decodeGifFrame(std::span<const std::uint8_t> bytes, const GifLayout& layout, std::size_t frame,
                                      std::size_t maxBytes = kMaxDecodedBytes);

// The roll sound's budget: a rattle is a second or two, and a sound is held decoded in memory
// and decoded at start-up. 16 MiB of 16-bit samples, about 95 s of stereo at 44.1 kHz; a file
// larger than that, compressed, decodes to more.
inline constexpr std::size_t kMaxSoundBytes = 16u * 1024u * 1024u;

// Ogg Vorbis, decoded whole to 16-bit PCM with the file's channels and rate. Nothing for a
// sound that decodes to more than maxBytes.
std::optional<Pcm> decodeOgg(std::span<const std::uint8_t> bytes, std::size_t maxBytes = kMaxSoundBytes);
// The channels and rate a sound file's headers give, read without decoding a sample; nothing for
// a file whose headers cannot be read.
struct SoundShape {
    int channels = 0;
    int rate = 0;
};
std::optional<SoundShape> oggShape(std::span<const std::uint8_t> bytes);
// False for a sound file that is larger than the budget or says, in its headers, that it decodes
// to more; told without decoding it. Anything else is for the decoder to judge.
bool soundWithinBudget(std::span<const std::uint8_t> bytes, std::size_t maxBytes = kMaxSoundBytes);

bool looksLikePng(std::span<const std::uint8_t> bytes);
bool looksLikeGif(std::span<const std::uint8_t> bytes);

// What a picture file holds, told by its signature: the one place that tells PNG from GIF.
enum class PictureFormat { Unknown, Png, Gif };
PictureFormat pictureFormat(std::span<const std::uint8_t> bytes);

}  // namespace plomvex
