/*
 * Checks the PNG decoder and the format sniffing by building PNG files in memory, decoding them
 * and comparing every pixel with a hand-written ARGB value. The colour type cases run as one
 * table, and interlacing has its own test at sizes awkward for its passes. The rejection test
 * starts from one small file that decodes and damages it in a different way per case. The last
 * test looks only at leading bytes, so its inputs need not be whole pictures.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/decoders.h"
#include "unit/sample_files.h"

namespace plomvex {
namespace {

using samples::Bytes;
using samples::PngSample;
using samples::writePng;

// One PNG to encode and what must come back. The expected pixels stand row by row from the top
// left, and hasAlpha is the flag the decoder must report beside them.
struct FormatCase {
    std::string name;
    PngSample sample;
    std::vector<std::uint32_t> expected;
    bool hasAlpha;
};

// Each block fills its own sample, so no setting carries over from one case to the next.
std::vector<FormatCase> formatCases() {
    std::vector<FormatCase> cases;
    {
        // 2-bit palette with alpha for the first two entries only; entries past tRNS stay opaque.
        PngSample s;
        s.width = 4;
        s.height = 1;
        s.bitDepth = 2;
        s.colorType = PNG_COLOR_TYPE_PALETTE;
        s.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {10, 20, 30}};
        s.paletteAlpha = {0, 128};
        // Four 2-bit indices share the byte, highest bits first: 00 01 10 11 picks entries 0, 1, 2
        // and 3. With two alpha values given, the pixels get alpha 0, 128, 255 and 255.
        s.rows = {{0b00011011}};
        cases.push_back({"PaletteWithTrns", s,
                         {argb(0, 0, 0, 0), argb(128, 255, 0, 0), argb(255, 0, 255, 0), argb(255, 10, 20, 30)}, true});
    }
    {
        PngSample s;
        s.width = 3;
        s.height = 1;
        s.colorType = PNG_COLOR_TYPE_PALETTE;
        s.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        // The indices are out of palette order, so a decoder that passed the entries through in
        // sequence would fail.
        s.rows = {{2, 0, 1}};
        cases.push_back({"PaletteOpaque", s, {argb(255, 7, 8, 9), argb(255, 1, 2, 3), argb(255, 4, 5, 6)}, false});
    }
    {
        // 4-bit grey scales to 8 bits by repeating the nibble: 0x3 -> 0x33.
        PngSample s;
        s.width = 4;
        s.height = 1;
        s.bitDepth = 4;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        png_color_16 transparent{};
        transparent.gray = 3;
        s.transparentColour = transparent;
        // The nibbles are the samples 0, 3, 15 and 1. The transparent grey is given at the file's
        // own depth, so 3 matches the second pixel, which keeps its colour 0x33 under alpha 0.
        s.rows = {{0x03, 0xF1}};
        cases.push_back({"Grey4WithTrns", s,
                         {argb(255, 0, 0, 0), argb(0, 0x33, 0x33, 0x33), argb(255, 255, 255, 255),
                          argb(255, 0x11, 0x11, 0x11)},
                         true});
    }
    {
        PngSample s;
        s.width = 2;
        s.height = 1;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.rows = {{0, 200}};
        cases.push_back({"Grey8", s, {argb(255, 0, 0, 0), argb(255, 200, 200, 200)}, false});
    }
    {
        PngSample s;
        s.width = 2;
        s.height = 1;
        s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        // Pairs of grey and alpha. The second pixel must come back as 30 with alpha 0, which shows
        // that colour is not multiplied by alpha.
        s.rows = {{10, 20, 30, 0}};
        cases.push_back({"GreyAlpha", s, {argb(20, 10, 10, 10), argb(0, 30, 30, 30)}, true});
    }
    {
        PngSample s;
        s.width = 2;
        s.height = 1;
        s.colorType = PNG_COLOR_TYPE_RGB;
        png_color_16 transparent{};
        transparent.red = 1;
        transparent.green = 2;
        transparent.blue = 3;
        s.transparentColour = transparent;
        // The second pixel differs from the transparent colour in blue alone and must stay opaque,
        // so all three channels have to match.
        s.rows = {{1, 2, 3, 1, 2, 4}};
        cases.push_back({"RgbWithTrns", s, {argb(0, 1, 2, 3), argb(255, 1, 2, 4)}, true});
    }
    {
        // High and low bytes differ, so a reduction that kept the low byte would show.
        PngSample s;
        s.width = 2;
        s.height = 1;
        s.bitDepth = 16;
        s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        s.rows = {{0x12, 0x01, 0x34, 0x02, 0x56, 0x03, 0x80, 0x04, 0xFF, 0x05, 0x00, 0x06, 0x01, 0x07, 0xFF, 0xFE}};
        cases.push_back({"Rgba16", s, {argb(0x80, 0x12, 0x34, 0x56), argb(0xFF, 0xFF, 0x00, 0x01)}, true});
    }
    {
        PngSample s;
        s.width = 1;
        s.height = 2;
        s.bitDepth = 16;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        // 0x00FF must become 0: the low byte is dropped, where rounding to the nearest 8-bit value
        // would give 1.
        s.rows = {{0xAB, 0xCD}, {0x00, 0xFF}};
        cases.push_back({"Grey16", s, {argb(255, 0xAB, 0xAB, 0xAB), argb(255, 0, 0, 0)}, false});
    }
    return cases;
}

TEST(PngDecoder, DecodesEveryColourTypeToArgb) {
    for (const auto& tc : formatCases()) {
        SCOPED_TRACE(tc.name);
        const auto png = decodePng(writePng(tc.sample));
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(png->hasAlpha, tc.hasAlpha);
        EXPECT_EQ(png->picture.width, tc.sample.width);
        EXPECT_EQ(png->picture.height, tc.sample.height);
        EXPECT_EQ(png->picture.pixels, tc.expected);
    }
}

// Odd sizes leave some Adam7 passes empty and others partial; every pixel must still land.
TEST(PngDecoder, InterlacedMatchesItsRowsPixelForPixel) {
    // At size 1 the picture is 1x3, and its three pixels fall in passes 1, 7 and 5 while the other
    // four passes are empty.
    for (const int size : {1, 3, 9, 13}) {
        SCOPED_TRACE(size);
        PngSample s;
        s.width = size;
        s.height = size + 2;
        s.colorType = PNG_COLOR_TYPE_RGB;
        s.interlaced = true;
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < s.height; ++y) {
            Bytes row;
            for (int x = 0; x < s.width; ++x) {
                // The largest values are 12 * 17 = 204 and 14 * 13 = 182, so nothing wraps and
                // each position has its own colour. A pixel put in the wrong place therefore
                // shows.
                const std::uint8_t r = static_cast<std::uint8_t>(x * 17), g = static_cast<std::uint8_t>(y * 13), b = 99;
                row.insert(row.end(), {r, g, b});
                expected.push_back(argb(255, r, g, b));
            }
            s.rows.push_back(row);
        }
        const auto png = decodePng(writePng(s));
        ASSERT_TRUE(png.has_value());
        EXPECT_FALSE(png->hasAlpha);
        EXPECT_EQ(png->picture.pixels, expected);
    }
}

Bytes smallRgb() {
    PngSample s;
    s.width = 4;
    s.height = 4;
    s.colorType = PNG_COLOR_TYPE_RGB;
    // Twelve bytes a row are four pixels of three channels.
    s.rows.assign(4, Bytes(12, 0x5A));
    return writePng(s);
}

// Rewrites the header's size and its checksum, so only the size is wrong.
Bytes withHeaderSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), chunk length (4), "IHDR" (4), then width and height big-endian.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put32(16, width);
    put32(20, height);
    // A PNG chunk's checksum covers its type and data but not its length: 4 + 13 bytes from offset
    // 12. It is stored right behind them, at offset 29.
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 4 + 13));
    put32(8 + 4 + 4 + 13, crc);
    return png;
}

TEST(PngDecoder, RejectsWhatItCannotDecodeCompletely) {
    const Bytes good = smallRgb();
    // The undamaged file has to decode first, or the rejections below would prove nothing.
    ASSERT_TRUE(decodePng(good).has_value());
    Bytes badChecksum = good;
    badChecksum[30] ^= 0xFF;  // inside the header chunk's checksum
    Bytes notPng = good;
    notPng[1] = 'X';

    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the image data", Bytes(good.begin(), good.end() - 20)},
        {"bad header checksum", badChecksum},
        {"bad signature", notPng},
        {"wider than the limit", withHeaderSize(good, kMaxPictureDimension + 1, 1)},
        {"taller than the limit", withHeaderSize(good, 1, kMaxPictureDimension + 1)},
        // Each side within the limit, but a gigabyte of pixels.
        {"too many pixels", withHeaderSize(good, kMaxPictureDimension, kMaxPictureDimension)},
        {"more pixels than data", withHeaderSize(good, 64, 64)},
    };
    // The name is printed on failure, and EXPECT lets the remaining cases run.
    for (const auto& tc : cases) EXPECT_FALSE(decodePng(tc.bytes).has_value()) << tc.name;
}

// Seven bytes of the eight-byte PNG signature are not enough, while a bare six-byte GIF signature
// is.
TEST(PngDecoder, RecognisesFilesByTheirFirstBytes) {
    const Bytes png = smallRgb();
    struct Case {
        std::string bytes;
        bool png;
        bool gif;
    } cases[] = {
        {std::string(png.begin(), png.end()), true, false},
        {std::string(png.begin(), png.begin() + 7), false, false},
        {"GIF89a", false, true},
        {"GIF87a....", false, true},
        {"GIF88a", false, false},
        {"GIF8", false, false},
        {"", false, false},
        {"OggS\0\0", false, false},
    };
    for (const auto& tc : cases) {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(tc.bytes.data()),
                                                  tc.bytes.size());
        EXPECT_EQ(looksLikePng(bytes), tc.png) << tc.bytes;
        EXPECT_EQ(looksLikeGif(bytes), tc.gif) << tc.bytes;
        // The combined answer must agree with the two single checks, and be Unknown where both say
        // no.
        EXPECT_EQ(pictureFormat(bytes), tc.png ? PictureFormat::Png : tc.gif ? PictureFormat::Gif : PictureFormat::Unknown)
            << tc.bytes;
    }
}

}  // namespace
}  // namespace plomvex
