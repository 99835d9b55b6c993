#include "display/assets.h"

namespace plomvex {

namespace {

std::vector<std::uint8_t> readOrEmpty(FileSystem& files, const char* path) {
    // No decoder takes more than its budget: a larger file is cut there and fails to decode.
    auto bytes = files.readWholeFile(path, kMaxDecodedBytes);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

}  // namespace

void createStripBox(SpriteTable& sprites, std::int32_t listedCountIndex) {
    sprites.free(kStripBox);
    sprites.createBlank(kStripBox, 126 + 64 * listedCountIndex, 96);
}

void loadAssets(Media& media, SoundOutput& sound, FileSystem& files, std::int32_t listedCountIndex) {
    createStripBox(media.sprites, listedCountIndex);
    media.sprites.createBlank(kDieBox, 64, 64);
    media.sprites.load(kProbeSprite, readOrEmpty(files, "image/0.png"));
    media.sprites.load(kCursorSprite, readOrEmpty(files, "image/curs.png"));
    media.sprites.load(kHoldSprite, readOrEmpty(files, "image/hold.png"));
    media.images.load(kFaceImage, readOrEmpty(files, "image/dice1/dice.gif"));
    media.images.load(kShakerImage, readOrEmpty(files, "image/sprite/dice_a.gif"));
    sound.loadSound(kRollSound, readOrEmpty(files, "sound/001.ogg"));
}

void playRollSound(SoundOutput& sound) { sound.playSound(kRollSound, kRollVolume); }

}  // namespace plomvex
