#pragma once

#include <cstdint>

#include "platform/media.h"
#include "platform/platform.h"

namespace plomvex {

// Object numbers of the strip's pictures and sound.
constexpr int kStripBox = 666;
constexpr int kDieBox = 665;
constexpr int kProbeSprite = 99;
constexpr int kCursorSprite = 100;
constexpr int kHoldSprite = 101;
constexpr int kFaceImage = 0;
constexpr int kShakerImage = 25;
constexpr int kRollSound = 1;
constexpr int kRollVolume = 50;

struct Media {
    SpriteTable sprites;
    ImageTable images;
};

void createStripBox(SpriteTable& sprites, std::int32_t listedCountIndex);
void loadAssets(Media& media, SoundOutput& sound, FileSystem& files, std::int32_t listedCountIndex);
void playRollSound(SoundOutput& sound);

}  // namespace plomvex
