/*
 * Turns true-colour pictures into indexed frames and writes a list of such frames as one animated
 * GIF held in memory. quantise counts the colours of a picture, keeps them as they are or has
 * medianCut merge them, then sorts the palette and maps each pixel to an index; expand goes back
 * from indices to opaque pixels. encodeGif streams the frames through giflib, whose write callback
 * appends to the vector that is returned. It relies on what quantise delivers: a palette of at
 * most 256 entries and one index per pixel, row by row.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace plomvex::artgen {

namespace {

struct ColourCount {
    Rgb colour;
    int count = 0;
};

std::uint8_t channel(const Rgb& c, int which) {
    return which == 0 ? c.r : which == 1 ? c.g : c.b;
}

struct Box {
    std::vector<ColourCount> colours;

    int total() const {
        int sum = 0;
        for (const auto& c : colours) sum += c.count;
        return sum;
    }
    // The range starts at -1 so that a channel with no spread at all can still win over nothing.
    // On a tie the earlier channel stays, red before green before blue, which keeps the splits
    // repeatable.
    int widestChannel(int& range) const {
        int best = 0;
        range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255;
            int hi = 0;
            for (const auto& c : colours) {
                lo = std::min<int>(lo, channel(c.colour, ch));
                hi = std::max<int>(hi, channel(c.colour, ch));
            }
            if (hi - lo > range) {
                range = hi - lo;
                best = ch;
            }
        }
        return best;
    }
    // Each colour weighs as much as the pixels it covers, and adding 0.5 before the cast rounds to
    // nearest. Red 10 on three pixels and 13 on one give 43 / 4 = 10.75, stored as 11. The box
    // must not be empty, since n divides; medianCut keeps both halves of a split filled.
    Rgb mean() const {
        double r = 0;
        double g = 0;
        double b = 0;
        const double n = total();
        for (const auto& c : colours) {
            r += c.colour.r * double(c.count);
            g += c.colour.g * double(c.count);
            b += c.colour.b * double(c.count);
        }
        return {static_cast<std::uint8_t>(r / n + 0.5), static_cast<std::uint8_t>(g / n + 0.5),
                static_cast<std::uint8_t>(b / n + 0.5)};
    }
};

std::uint32_t key(const Rgb& c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; }

int distance(const Rgb& a, const Rgb& b) {
    // Weighted towards green the way the eye is, so edges keep their brightness steps.
    const int dr = int(a.r) - b.r;
    const int dg = int(a.g) - b.g;
    const int db = int(a.b) - b.b;
    // The root is left out because callers only compare distances. The largest value, black
    // against white, is 9 * 255 * 255 = 585225, well inside an int.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Starts with one box holding all colours and splits one box in two per pass. quantise calls this
// with more than 256 distinct colours, so while there are fewer than 256 boxes at least one still
// holds two colours and can be split.
std::vector<Rgb> medianCut(std::vector<ColourCount> colours) {
    std::vector<Box> boxes{Box{std::move(colours)}};
    while (boxes.size() < 256) {
        // Split where a wide box also covers many pixels; a lone stray colour is not worth a slot.
        int chosen = -1;
        double bestScore = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            int range = 0;
            boxes[i].widestChannel(range);
            // A range of 40 over 100 pixels scores 40 * (1 + 10) = 440 and beats a range of 100
            // over 4 pixels, which scores 100 * (1 + 2) = 300.
            const double score = double(range) * (1.0 + std::sqrt(double(boxes[i].total())));
            if (score > bestScore) {
                bestScore = score;
                chosen = static_cast<int>(i);
            }
        }
        if (chosen < 0) break;
        // This reference dies once push_back reallocates the vector, so the box is trimmed before
        // the upper half is added and is not touched afterwards.
        Box& box = boxes[chosen];
        int range = 0;
        const int ch = box.widestChannel(range);
        std::stable_sort(box.colours.begin(), box.colours.end(), [ch](const ColourCount& a, const ColourCount& b) {
            return channel(a.colour, ch) < channel(b.colour, ch);
        });
        const int half = box.total() / 2;
        int seen = 0;
        std::size_t cut = 1;
        // The bound i + 1 leaves at least the last colour for the upper half, so cut lies between
        // 1 and size - 1 and neither half is empty. Counts 5, 1, 1, 1 have half = 4 and cut after
        // the first colour; counts 1, 1, 1, 9 never reach half = 6 in the loop and cut after the
        // third.
        for (std::size_t i = 0; i + 1 < box.colours.size(); ++i) {
            seen += box.colours[i].count;
            cut = i + 1;
            if (seen >= half) break;
        }
        Box upper{std::vector<ColourCount>(box.colours.begin() + static_cast<std::ptrdiff_t>(cut), box.colours.end())};
        box.colours.resize(cut);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> palette;
    for (const auto& box : boxes) palette.push_back(box.mean());
    return palette;
}

}  // namespace

IndexedFrame quantise(const Picture& picture) {
    // An ordered map hands the colours on sorted by value, so the palette does not depend on where
    // the pixels lie in the picture.
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t p : picture.pixels) ++counts[p & 0xFFFFFFu];

    std::vector<ColourCount> colours;
    for (const auto& [rgb, n] : counts) {
        colours.push_back({{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                            static_cast<std::uint8_t>(rgb)},
                           n});
    }
    std::vector<Rgb> palette;
    // With few enough colours the palette is exact: every pixel later finds its own colour at
    // distance 0.
    if (colours.size() <= 256) {
        for (const auto& c : colours) palette.push_back(c.colour);
    } else {
        palette = medianCut(std::move(colours));
    }
    // Darkest first, so index 0 (the screen's background) is the black around the dice.
    std::stable_sort(palette.begin(), palette.end(), [](const Rgb& a, const Rgb& b) {
        // Equal brightness falls back to the packed colour value, so only identical colours
        // compare as equal and end up side by side.
        const int la = 3 * a.r + 6 * a.g + a.b;
        const int lb = 3 * b.r + 6 * b.g + b.b;
        return la != lb ? la < lb : key(a) < key(b);
    });
    // Two boxes can round to the same mean. unique drops neighbours only, so it has to come after
    // the sort.
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());

    IndexedFrame frame{picture.width, picture.height, palette, {}};
    frame.pixels.reserve(picture.pixels.size());
    // Remembers the answer per distinct colour, so the palette search runs once for each colour
    // and not once for each pixel.
    std::map<std::uint32_t, std::uint8_t> nearest;
    for (std::uint32_t p : picture.pixels) {
        const std::uint32_t rgb = p & 0xFFFFFFu;
        auto it = nearest.find(rgb);
        if (it == nearest.end()) {
            const Rgb c{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb)};
            std::size_t best = 0;
            for (std::size_t i = 1; i < palette.size(); ++i) {
                // The strict comparison keeps the lower index on a tie, which is the darker entry.
                // With at most 256 entries the index fits the byte it is cast to below.
                if (distance(c, palette[i]) < distance(c, palette[best])) best = i;
            }
            it = nearest.emplace(rgb, static_cast<std::uint8_t>(best)).first;
        }
        frame.pixels.push_back(it->second);
    }
    return frame;
}

// Each index must lie within the frame's palette, as it does in frames made by quantise.
Picture expand(const IndexedFrame& frame) {
    Picture picture{frame.width, frame.height, {}};
    picture.pixels.reserve(frame.pixels.size());
    for (std::uint8_t i : frame.pixels) {
        const Rgb& c = frame.palette[i];
        picture.pixels.push_back(argb(255, c.r, c.g, c.b));
    }
    return picture;
}

namespace {

// giflib calls this for its output and takes a returned count other than length as a write error.
// UserData is the vector pointer that was given to EGifOpen.
int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

ColourMap makeMap(const std::vector<Rgb>& palette) {
    // GIF colour tables have a power of two as their size. Five colours need 3 bits, so the table
    // gets 8 entries and the last three stay black.
    const int size = 1 << GifBitSize(static_cast<int>(std::max<std::size_t>(palette.size(), 2)));
    std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    return ColourMap(GifMakeMapObject(size, colours.data()));
}

void check(int result, GifFileType* gif, const char* what) {
    if (result != GIF_OK) {
        throw std::runtime_error(std::string("GIF encoder failed at ") + what + ": " +
                                 GifErrorString(gif->Error));
    }
}

}  // namespace

std::vector<std::uint8_t> encodeGif(const std::vector<IndexedFrame>& frames, int delayCs, bool loopForever) {
    if (frames.empty()) throw std::runtime_error("no frames to encode");
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    if (gif == nullptr) throw std::runtime_error(std::string("EGifOpen: ") + GifErrorString(error));
    try {
        // Extension blocks belong to GIF89a, and the version has to be chosen before the screen
        // descriptor, which writes the file header.
        EGifSetGifVersion(gif, true);
        // The first frame's palette doubles as the global one; later frames bring their own.
        ColourMap global = makeMap(frames[0].palette);
        check(EGifPutScreenDesc(gif, frames[0].width, frames[0].height, 8, 0, global.get()), gif, "screen");
        if (loopForever) {
            static constexpr GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
            // The sub-block's id comes first, then a 16-bit loop count, low byte first, where 0
            // means without end.
            static constexpr GifByteType kLoop[] = {1, 0, 0};
            check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "loop");
            check(EGifPutExtensionBlock(gif, sizeof kApp, kApp), gif, "loop");
            check(EGifPutExtensionBlock(gif, sizeof kLoop, kLoop), gif, "loop");
            check(EGifPutExtensionTrailer(gif), gif, "loop");
        }
        for (std::size_t n = 0; n < frames.size(); ++n) {
            const IndexedFrame& frame = frames[n];
            // Disposal 1 (leave in place), no transparent colour.
            const GifByteType control[4] = {1 << 2, static_cast<GifByteType>(delayCs & 0xFF),
                                             static_cast<GifByteType>((delayCs >> 8) & 0xFF), 0};
            // The control block applies to the image that follows it, so it goes out before the
            // image descriptor. The delay is in hundredths of a second, low byte first: 50 becomes
            // 0x32, 0x00 and 300 becomes 0x2C, 0x01.
            check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), gif, "control");
            ColourMap local = n == 0 ? nullptr : makeMap(frame.palette);
            check(EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, local.get()), gif, "image");
            // EGifPutLine takes a pointer to writable pixels, so each row is copied and the
            // caller's frame stays untouched.
            std::vector<GifPixelType> row(static_cast<std::size_t>(frame.width));
            for (int y = 0; y < frame.height; ++y) {
                std::copy_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width, frame.width,
                            row.begin());
                check(EGifPutLine(gif, row.data(), frame.width), gif, "line");
            }
        }
    } catch (...) {
        // Releases the encoder and ignores the result of closing, so the caller sees the first
        // failure.
        EGifCloseFile(gif, &error);
        throw;
    }
    // Closing writes the GIF trailer, so out is complete only after this succeeds. The handle is
    // gone by then, which is why the code is read from error and not from gif.
    if (EGifCloseFile(gif, &error) != GIF_OK) {
        throw std::runtime_error(std::string("EGifCloseFile: ") + GifErrorString(error));
    }
    return out;
}

}  // namespace plomvex::artgen
