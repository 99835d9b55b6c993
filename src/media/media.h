#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "media/decoders.h"
#include "media/picture.h"

namespace plomvex {

// Sprites: pictures addressed by number, drawn with per-pixel alpha and tested for box overlap.
// An absent number (never created, freed, or its file undecodable) draws nothing and overlaps
// nothing.
class SpriteTable {
public:
    void createBlank(int number, int width, int height);
    // Recognises PNG or GIF by content. A picture without alpha turns exactly black pixels
    // transparent and everything else opaque.
    void load(int number, std::span<const std::uint8_t> bytes);
    // Gives sprite `number` its picture at twice the size, decoded by the same rules. Bytes that
    // do not decode to exactly twice the width and height are ignored: the sprite keeps no
    // detail and is drawn from its own pixels.
    void loadDetail(int number, std::span<const std::uint8_t> bytes);
    void free(int number);
    // A picture already in memory (generated, or a test's).
    void put(int number, Picture picture);
    const Picture* find(int number) const;
    // 1 when the boxes overlap; boxes that only touch do not.
    int overlap(int number1, int x1, int y1, int number2, int x2, int y2) const;

private:
    std::map<int, Picture> m_sprites;
};

// Multi-frame images addressed by number, each with its current frame. A GIF whose frames each
// paint the whole picture is decoded a frame at a time, the first time that frame is asked for,
// and kept: the first frame draws only the faces it shows, and a roll or a shake decodes a face
// in some tens of microseconds. A frame whose pixels turn out undecodable then leaves the whole
// image absent, as the file would have at loading.
class ImageTable {
public:
    void load(int number, std::span<const std::uint8_t> bytes);
    // Gives each frame of image `number` the same frame of these bytes, drawn at twice the size.
    // Ignored, leaving every frame without detail, unless the bytes decode to frames of exactly
    // twice the size; frames beyond the shorter of the two have none.
    void loadDetail(int number, std::span<const std::uint8_t> bytes);
    void put(int number, FrameSet frames);
    // Ignored below 0, at or beyond the frame count, and on images of fewer than two frames.
    void selectFrame(int number, int frame);
    const Picture* currentFrame(int number) const;
    // The frame that selectFrame(number, frame) would make current, leaving the current one be.
    const Picture* frameAt(int number, int frame) const;
    int frameCount(int number) const;

private:
    // A GIF kept as its file, each frame decoded on first need.
    struct Undecoded {
        std::vector<std::uint8_t> bytes;
        GifLayout layout;
    };
    struct Image {
        FrameSet frames;
        int current = 0;
        // Frames still to be decoded are empty (no pixels) until then.
        std::shared_ptr<const Undecoded> source;
        std::shared_ptr<const Undecoded> detailSource;
        std::vector<bool> decoded;
    };
    // Frame `frame` (in range) decoded if it was not; null when that fails, which drops the image.
    const Picture* decodedFrame(std::map<int, Image>::iterator image, int frame) const;
    // Lazily decoded frames change nothing a caller can see but the time and memory they take.
    mutable std::map<int, Image> m_images;
};

bool boxesOverlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);

}  // namespace plomvex
