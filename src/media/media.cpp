/*
 * Keeps numbered sprites and images decoded from PNG or GIF bytes and hands out pointers to their
 * pixels. A sprite is a single picture, decoded as soon as it is loaded. An image is a set of
 * frames: when its GIF's frames can each be decoded alone, the table keeps the file's bytes and
 * decodes a frame on first request; otherwise the whole set is decoded at load. Either kind may
 * then be given a detail, the same picture at exactly twice the size, which has to be loaded after
 * the picture it belongs to because loading that again discards it.
 */
#include "media/media.h"

#include <algorithm>

#include "media/decoders.h"

namespace plomvex {

namespace {

// A picture without alpha: exactly black is clear, everything else opaque.
void blackIsClear(Picture& picture) {
    // Judged on the colour bits alone: 0xFF000000 becomes 0, while 0x00010000 becomes 0xFF010000.
    for (auto& p : picture.pixels) p = (p & 0x00FFFFFFu) == 0 ? 0u : (p | 0xFF000000u);
}

std::optional<Picture> decodeSpritePicture(std::span<const std::uint8_t> bytes) {
    switch (pictureFormat(bytes)) {
        case PictureFormat::Png: {
            auto png = decodePng(bytes);
            if (!png) return std::nullopt;
            // A PNG with its own alpha keeps it, so opaque black survives there.
            if (!png->hasAlpha) blackIsClear(png->picture);
            return std::move(png->picture);
        }
        case PictureFormat::Gif: {
            // A GIF carries no alpha channel; its first frame follows the black-is-clear rule.
            auto gif = decodeGif(bytes);
            if (!gif || gif->frames.empty()) return std::nullopt;
            Picture p = std::move(gif->frames.front());
            blackIsClear(p);
            return p;
        }
        case PictureFormat::Unknown: break;
    }
    return std::nullopt;
}

// A PNG comes back as a set of one frame, so callers treat both formats alike.
std::optional<FrameSet> decodeImage(std::span<const std::uint8_t> bytes) {
    switch (pictureFormat(bytes)) {
        case PictureFormat::Gif: return decodeGif(bytes);
        case PictureFormat::Png: {
            auto png = decodePng(bytes);
            if (!png) return std::nullopt;
            FrameSet set;
            set.width = png->picture.width;
            set.height = png->picture.height;
            // Images are drawn opaquely; what the file left transparent arrives black.
            for (auto& p : png->picture.pixels) p = (p >> 24) == 0 ? 0xFF000000u : (p | 0xFF000000u);
            set.frames.push_back(std::move(png->picture));
            return set;
        }
        case PictureFormat::Unknown: break;
    }
    return std::nullopt;
}

// A finished copy, so that whoever draws it can tell it by its fingerprint.
std::shared_ptr<const Picture> finishedDetail(Picture picture) {
    picture.fingerprint = fingerprintOf(picture);
    return std::make_shared<const Picture>(std::move(picture));
}

// Exact on both axes: 100 by 50 accepts 200 by 100 but not 201 by 100. Doubling in 64 bits keeps a
// huge width from overflowing.
bool twiceTheSize(int largeWidth, int largeHeight, int width, int height) {
    return static_cast<long long>(largeWidth) == 2LL * width && static_cast<long long>(largeHeight) == 2LL * height;
}

}  // namespace

PictureFormat pictureFormat(std::span<const std::uint8_t> bytes) {
    if (looksLikePng(bytes)) return PictureFormat::Png;
    if (looksLikeGif(bytes)) return PictureFormat::Gif;
    return PictureFormat::Unknown;
}

bool boxesOverlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    // 64-bit sums: positions come from the pointer and can be anything.
    const auto X1 = std::int64_t{x1}, Y1 = std::int64_t{y1}, X2 = std::int64_t{x2}, Y2 = std::int64_t{y2};
    // Strict comparisons, so boxes that merely touch don't overlap: with x1 = 0, w1 = 10 and x2 =
    // 10, the test 10 < 10 fails.
    return X2 < X1 + w1 && X1 < X2 + w2 && Y1 < Y2 + h2 && Y2 < Y1 + h1;
}

void SpriteTable::createBlank(int number, int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    p.fingerprint = fingerprintOf(p);
    m_sprites[number] = std::move(p);
}

void SpriteTable::load(int number, std::span<const std::uint8_t> bytes) {
    // Erased before decoding, so bytes that can't be decoded leave the number empty rather than
    // showing the old sprite.
    m_sprites.erase(number);
    if (auto p = decodeSpritePicture(bytes)) put(number, std::move(*p));
}

void SpriteTable::loadDetail(int number, std::span<const std::uint8_t> bytes) {
    auto it = m_sprites.find(number);
    if (it == m_sprites.end()) return;
    // The old detail goes first; a new one that fails to decode or has the wrong size leaves the
    // sprite with none.
    it->second.detail = nullptr;
    auto large = decodeSpritePicture(bytes);
    if (!large || !twiceTheSize(large->width, large->height, it->second.width, it->second.height)) return;
    it->second.detail = finishedDetail(std::move(*large));
}

void SpriteTable::put(int number, Picture picture) {
    picture.fingerprint = fingerprintOf(picture);
    m_sprites[number] = std::move(picture);
}

void SpriteTable::free(int number) { m_sprites.erase(number); }

// The pointer is into the table itself, so freeing or reloading the number ends its use.
const Picture* SpriteTable::find(int number) const {
    auto it = m_sprites.find(number);
    return it == m_sprites.end() ? nullptr : &it->second;
}

// Compares whole picture rectangles, clear pixels included; a missing sprite overlaps nothing.
int SpriteTable::overlap(int number1, int x1, int y1, int number2, int x2, int y2) const {
    const Picture* a = find(number1);
    const Picture* b = find(number2);
    if (!a || !b) return 0;
    return boxesOverlap(x1, y1, a->width, a->height, x2, y2, b->width, b->height) ? 1 : 0;
}

void ImageTable::load(int number, std::span<const std::uint8_t> bytes) {
    m_images.erase(number);
    if (pictureFormat(bytes) == PictureFormat::Gif) {
        std::optional<GifLayout> layout = layOutGif(bytes);
        if (!layout) return;
        if (layout->framesStandAlone) {
            Image image;
            image.frames.width = layout->width;
            image.frames.height = layout->height;
            // Empty placeholders, one per frame, let frameCount and the range checks work before
            // anything is decoded.
            image.frames.frames.resize(layout->frameStarts.size());
            image.decoded.assign(layout->frameStarts.size(), false);
            // The bytes are copied because frames are decoded from them long after this call has
            // returned.
            image.source = std::make_shared<const Undecoded>(
                Undecoded{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::move(*layout)});
            m_images[number] = std::move(image);
            return;
        }
    }
    // Reached by PNGs and by GIFs whose frames build on earlier ones, which can't be decoded
    // singly.
    auto set = decodeImage(bytes);
    if (set && !set->frames.empty()) put(number, std::move(*set));
}

void ImageTable::loadDetail(int number, std::span<const std::uint8_t> bytes) {
    auto it = m_images.find(number);
    if (it == m_images.end()) return;
    Image& image = it->second;
    auto& frames = image.frames;
    for (auto& frame : frames.frames) frame.detail = nullptr;
    image.detailSource = nullptr;
    // Decoding details one by one needs both files to allow it; otherwise the large file is
    // decoded whole below.
    if (image.source && pictureFormat(bytes) == PictureFormat::Gif) {
        std::optional<GifLayout> layout = layOutGif(bytes);
        if (layout && layout->framesStandAlone && twiceTheSize(layout->width, layout->height, frames.width, frames.height)) {
            image.detailSource = std::make_shared<const Undecoded>(
                Undecoded{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::move(*layout)});
            // Frames already shown take theirs now; the rest with their own.
            const Undecoded& detail = *image.detailSource;
            for (std::size_t n = 0; n < frames.frames.size() && n < detail.layout.frameStarts.size(); ++n) {
                if (!image.decoded[n]) continue;
                if (auto large = decodeGifFrame(detail.bytes, detail.layout, n)) frames.frames[n].detail = finishedDetail(std::move(*large));
            }
            return;
        }
    }
    auto large = decodeImage(bytes);
    if (!large || !twiceTheSize(large->width, large->height, frames.width, frames.height)) return;
    // Decoded whole, the large frames are given to every frame now, decoded or not.
    // A frame that cannot be decoded drops the image, and with it what is left to do here.
    for (std::size_t n = 0; n < frames.frames.size(); ++n)
        if (image.source && !image.decoded[n] && !decodedFrame(it, static_cast<int>(n))) return;
    // The shorter set decides: with 5 frames and 3 large ones, frames 3 and 4 get no detail.
    const std::size_t count = std::min(it->second.frames.frames.size(), large->frames.size());
    for (std::size_t n = 0; n < count; ++n) it->second.frames.frames[n].detail = finishedDetail(std::move(large->frames[n]));
}

void ImageTable::put(int number, FrameSet frames) {
    for (auto& frame : frames.frames) frame.fingerprint = fingerprintOf(frame);
    // No source marks the set as fully decoded, so the empty list of decoded flags is never
    // consulted.
    m_images[number] = Image{std::move(frames), 0, nullptr, nullptr, {}};
}

// Expects a frame number already in range. Although const, it stores the decoded frame, and on
// failure it erases the whole image: after a null result, neither the iterator nor any reference
// into that image may be used.
const Picture* ImageTable::decodedFrame(std::map<int, Image>::iterator it, int frame) const {
    Image& image = it->second;
    const auto n = static_cast<std::size_t>(frame);
    if (!image.source || image.decoded[n]) return &image.frames.frames[n];
    std::optional<Picture> picture = decodeGifFrame(image.source->bytes, image.source->layout, n);
    if (!picture) {
        m_images.erase(it);
        return nullptr;
    }
    picture->fingerprint = fingerprintOf(*picture);
    if (const Undecoded* detail = image.detailSource.get(); detail && n < detail->layout.frameStarts.size())
        if (auto large = decodeGifFrame(detail->bytes, detail->layout, n)) picture->detail = finishedDetail(std::move(*large));
    // Replaces the placeholder entirely, along with any detail attached to it. That is why
    // loadDetail decodes the remaining frames before handing out large ones.
    image.frames.frames[n] = std::move(*picture);
    image.decoded[n] = true;
    return &image.frames.frames[n];
}

void ImageTable::selectFrame(int number, int frame) {
    auto it = m_images.find(number);
    if (it == m_images.end()) return;
    const int count = static_cast<int>(it->second.frames.frames.size());
    // Bad numbers leave the selection alone, so the current index stays within the set.
    if (count < 2 || frame < 0 || frame >= count) return;
    it->second.current = frame;
}

const Picture* ImageTable::currentFrame(int number) const {
    auto it = m_images.find(number);
    return it == m_images.end() ? nullptr : decodedFrame(it, it->second.current);
}

const Picture* ImageTable::frameAt(int number, int frame) const {
    auto it = m_images.find(number);
    if (it == m_images.end()) return nullptr;
    const int count = static_cast<int>(it->second.frames.frames.size());
    // An out-of-range number falls back to the selected frame; asking for a frame here never
    // changes the selection.
    if (count < 2 || frame < 0 || frame >= count) return decodedFrame(it, it->second.current);
    return decodedFrame(it, frame);
}

// Counts frames not yet decoded too. An image dropped after a failed decode counts 0, like one
// never loaded.
int ImageTable::frameCount(int number) const {
    auto it = m_images.find(number);
    return it == m_images.end() ? 0 : static_cast<int>(it->second.frames.frames.size());
}

}  // namespace plomvex
