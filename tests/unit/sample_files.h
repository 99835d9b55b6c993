/*
 * Encodes small PNG, GIF and Ogg Vorbis files in memory and returns them as byte vectors. For
 * pictures a test fills a plain struct, palettes and pixels included, and hands it to the matching
 * writer; the sound writer takes channels, rate and length and computes its own signal. libpng and
 * giflib push their output through an append callback whose user pointer is the writer's local
 * vector, while finished Ogg pages are copied by hand. The writers follow the libraries' call
 * order: headers and palettes first, then the data, then whatever ends the stream.
 */
#pragma once

// Tiny picture and sound files made with the libraries' own writers, so each test can state the
// exact file it decodes.

#include <gif_lib.h>
#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace plomvex::samples {

using Bytes = std::vector<std::uint8_t>;

// ---- PNG ----

struct PngSample {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;        // tRNS for palette images
    std::optional<png_color_16> transparentColour;  // tRNS for grey and RGB images
    // One entry per picture row, height in all, since writePng passes bare pointers and libpng
    // reads by the IHDR sizes. At 1 bit per pixel a width of 10 needs 2 bytes; 8-bit RGB at width
    // 3 needs 9. An interlaced picture still lists whole rows from top to bottom: libpng picks out
    // the passes.
    std::vector<Bytes> rows;                   // packed exactly as the file stores them
};

inline void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A writer failure means the test itself is wrong; there is nothing to recover.
[[noreturn]] inline void abortOnPngError(png_structp, png_const_charp message) {
    std::fprintf(stderr, "test PNG writer: %s\n", message);
    std::abort();
}

inline Bytes writePng(const PngSample& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, abortOnPngError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendPngBytes, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    if (!s.paletteAlpha.empty())
        png_set_tRNS(png, info, s.paletteAlpha.data(), static_cast<int>(s.paletteAlpha.size()), nullptr);
    if (s.transparentColour) {
        png_color_16 c = *s.transparentColour;
        png_set_tRNS(png, info, nullptr, 0, &c);
    }
    // png_set_rows keeps the pointer array without copying it, so rows has to live until
    // png_write_png has returned.
    std::vector<png_bytep> rows;
    for (const auto& r : s.rows) rows.push_back(const_cast<png_bytep>(r.data()));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- GIF ----

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    bool interlaced = false;
    std::vector<GifColorType> localColours;  // empty: use the global map
    // writeGif reads by width and height, not by this vector's size, so the full count must be
    // there. Interlaced frames use the same row order.
    std::vector<std::uint8_t> indices;       // width * height, rows top to bottom
};

struct GifSample {
    int width = 1;
    int height = 1;
    int backgroundIndex = 0;
    std::vector<GifColorType> globalColours;  // empty: no global map
    std::vector<GifFrame> frames;
};

inline int appendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    // giflib compares the returned count with the length it asked for and takes a difference as a
    // write error.
    return length;
}

// giflib wants a power-of-two map size; the extra entries repeat black.
inline ColorMapObject* makeColourMap(const std::vector<GifColorType>& colours) {
    if (colours.empty()) return nullptr;
    // Five colours grow the size 2, 4, 8 and get three black entries; a single colour still gets a
    // map of two. GifMakeMapObject returns null for other sizes.
    int size = 2;
    while (size < static_cast<int>(colours.size())) size *= 2;
    std::vector<GifColorType> padded(colours);
    padded.resize(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    return GifMakeMapObject(size, padded.data());
}

inline Bytes writeGif(const GifSample& s) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
    if (!gif) std::abort();
    // Graphics control extensions belong to GIF89a, and the version must be chosen before the
    // screen descriptor is written.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = makeColourMap(s.globalColours);
    if (EGifPutScreenDesc(gif, s.width, s.height, 8, s.backgroundIndex, global) != GIF_OK) std::abort();
    GifFreeMapObject(global);
    for (const auto& f : s.frames) {
        GraphicsControlBlock gcb{f.disposal, false, 0, f.transparentIndex};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK)
            std::abort();
        ColorMapObject* local = makeColourMap(f.localColours);
        // giflib 5.2 drops, without freeing, the previous frame's local map when this frame
        // has none; free it here so the sanitizer sees no leak of the writer's.
        if (!local && gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        if (EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local) != GIF_OK) std::abort();
        GifFreeMapObject(local);
        std::vector<GifPixelType> pixels(f.indices.begin(), f.indices.end());
        // giflib stores rows in the order it gets them, so interlacing is done here: a height of 5
        // sends rows 0, 4, 2, 1, 3.
        if (f.interlaced) {
            const int start[] = {0, 4, 2, 1};
            const int step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass])
                    if (EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(y) * f.width, f.width) != GIF_OK)
                        std::abort();
        } else if (f.width * f.height > 0) {
            // One call may carry the whole picture as a single run. An empty frame is skipped
            // because giflib reads a length of 0 as one row of the frame's width.
            if (EGifPutLine(gif, pixels.data(), f.width * f.height) != GIF_OK) std::abort();
        }
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) std::abort();
    return out;
}

// ---- Ogg Vorbis ----

// A sine of the given length; the encoder's own framing decides the exact decoded length.
inline Bytes writeOgg(int channels, int rate, int frames) {
    Bytes out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    auto appendPage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing ends the page after the three header packets, since Vorbis audio must begin on a
    // fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) appendPage(page);

    constexpr int kChunk = 1024;
    int written = 0;
    bool ended = false;
    bool endMarked = false;
    while (!ended) {
        // With 2500 frames this gives 1024, 1024, 452, then 0, which leads to the end mark below.
        const int count = std::min(kChunk, frames - written);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, count);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = 0.5f * std::sin(static_cast<float>(written + i) * 0.05f * static_cast<float>(c + 1));
            vorbis_analysis_wrote(&vd, count);
            written += count;
        } else if (!endMarked) {
            // Writing zero samples tells the encoder that the input has ended; it then marks its
            // last packet. endMarked keeps this to one call.
            vorbis_analysis_wrote(&vd, 0);
            endMarked = true;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                // pageout holds packets back until a page is full or the end-of-stream packet
                // arrives. The last page carries the flag that ends the outer loop, so leaving
                // that loop earlier would lose the tail.
                while (ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    // vorbis_info_clear comes last because the encoder state refers to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace plomvex::samples
