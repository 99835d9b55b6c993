#include "display/assets.h"

namespace plomvex {

namespace {

std::vector<std::uint8_t> readOrEmpty(FileSystem& files, const std::string& path) {
    // No decoder takes more than its budget: a larger file is cut there and fails to decode.
    auto bytes = files.readWholeFile(path, kMaxDecodedBytes);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

// A sprite or an image, with its picture at twice the size when asked for.
template <typename Table>
void loadPictures(Table& table, FileSystem& files, int number, const std::string& path, bool detailed) {
    table.load(number, readOrEmpty(files, path));
    if (detailed) table.loadDetail(number, readOrEmpty(files, detailPath(path)));
}

}  // namespace

std::string detailPath(std::string_view path) {
    // npos + 1 is 0: a bare name starts the path. A leading dot names, it does not extend.
    const std::size_t nameStart = path.rfind('/') + 1;
    std::size_t extension = path.rfind('.');
    if (extension == std::string_view::npos || extension <= nameStart) extension = path.size();
    std::string result(path.substr(0, extension));
    result += "@2x";
    result += path.substr(extension);
    return result;
}

void createStripBox(SpriteTable& sprites, std::int32_t countIndex) {
    sprites.free(kStripBox);
    sprites.createBlank(kStripBox, 126 + 64 * countIndex, 96);
}

void loadAssets(Media& media, SoundOutput& sound, FileSystem& files, std::int32_t countIndex,
                double pixelRatio) {
    // On an ordinary screen the large pictures would only cost memory and start-up time.
    const bool detailed = pixelRatio > 1;
    createStripBox(media.sprites, countIndex);
    media.sprites.createBlank(kDieBox, 64, 64);
    // The probe is never drawn.
    loadPictures(media.sprites, files, kProbeSprite, "image/0.png", false);
    loadPictures(media.sprites, files, kCursorSprite, "image/curs.png", detailed);
    loadPictures(media.sprites, files, kHoldSprite, "image/hold.png", detailed);
    loadPictures(media.images, files, kFaceImage, "image/dice1/dice.gif", detailed);
    loadPictures(media.images, files, kShakerImage, "image/sprite/dice_a.gif", detailed);
    sound.loadSound(kRollSound, readOrEmpty(files, "sound/001.ogg"));
}

void playRollSound(SoundOutput& sound) { sound.playSound(kRollSound, kRollVolume); }

}  // namespace plomvex
