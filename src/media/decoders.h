#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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

// The roll sound's budget: a rattle is a second or two, and a sound is held decoded in memory
// and decoded at start-up. 16 MiB of 16-bit samples, about 95 s of stereo at 44.1 kHz; a file
// larger than that, compressed, decodes to more.
inline constexpr std::size_t kMaxSoundBytes = 16u * 1024u * 1024u;

// Ogg Vorbis, decoded whole to 16-bit PCM with the file's channels and rate. Nothing for a
// sound that decodes to more than maxBytes.
std::optional<Pcm> decodeOgg(std::span<const std::uint8_t> bytes, std::size_t maxBytes = kMaxSoundBytes);
// False for a sound file that is larger than the budget or says, in its headers, that it decodes
// to more; told without decoding it. Anything else is for the decoder to judge.
bool soundWithinBudget(std::span<const std::uint8_t> bytes, std::size_t maxBytes = kMaxSoundBytes);

bool looksLikePng(std::span<const std::uint8_t> bytes);
bool looksLikeGif(std::span<const std::uint8_t> bytes);

// What a picture file holds, told by its signature: the one place that tells PNG from GIF.
enum class PictureFormat { Unknown, Png, Gif };
PictureFormat pictureFormat(std::span<const std::uint8_t> bytes);

}  // namespace plomvex
