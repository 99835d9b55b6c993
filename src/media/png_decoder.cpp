/*
 * Turns the bytes of a PNG held in memory into a picture of ARGB pixels. decodePng checks the
 * signature, creates the libpng structs and hands them to readRgba, which pulls its data through
 * readBytes, has libpng bring each format to 8-bit RGBA and fills a plain buffer that decodePng
 * then repacks pixel by pixel. An error inside libpng jumps back to readRgba's setjmp and comes
 * out as an empty optional. The handle, the reader and the buffer must outlive such a jump, so
 * decodePng holds them.
 */
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "media/byte_reader.h"
#include "media/decoders.h"

namespace plomvex {

namespace {

void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
    // png_error does not return, so the read below runs only with enough bytes left.
    if (length > reader->remaining()) png_error(png, "file ends early");
    reader->read(out, length);
}

// libpng's own handlers print to stderr; a bad file is an ordinary outcome here.
[[noreturn]] void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

class PngReadHandle {
public:
    PngReadHandle() {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
        // If this second step fails, m_png is still set and the destructor frees it, although
        // valid() is false.
        if (m_png) m_info = png_create_info_struct(m_png);
    }
    ~PngReadHandle() {
        if (m_png) png_destroy_read_struct(&m_png, &m_info, nullptr);
    }
    PngReadHandle(const PngReadHandle&) = delete;
    PngReadHandle& operator=(const PngReadHandle&) = delete;

    bool valid() const { return m_png && m_info; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// Plain data only: it is written between setjmp and a possible longjmp.
struct RawRgba {
    png_uint_32 width;
    png_uint_32 height;
    bool hasAlpha;
    unsigned char* rows;  // malloc'd, width * 4 bytes per row, freed by the caller
};

// The only function that sees setjmp. Nothing with a destructor lives in it, so a longjmp out
// of libpng skips no cleanup; the row buffer is reachable from `out` and freed by the caller.
bool readRgba(png_structp png, png_infop info, ByteReader* reader, RawRgba* out) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, reader, readBytes);
    png_set_user_limits(png, kMaxPictureDimension, kMaxPictureDimension);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(kMaxPictureDimension) ||
        height > static_cast<png_uint_32>(kMaxPictureDimension))
        return false;
    // Multiplied as size_t: 40000 x 40000 x 4 is 6,400,000,000, which would wrap in 32 bits.
    if (std::size_t{width} * height * 4 > kMaxDecodedBytes) return false;

    const int colorType = png_get_color_type(png, info);
    out->width = width;
    out->height = height;
    // Asked before the transforms below take effect, since after them a picture without alpha
    // reports an alpha channel too.
    out->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Gives 7 for an interlaced picture, else 1; it has to come before png_read_update_info.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // png_read_row writes this many bytes per row, so any other size would not fit the buffer's
    // layout.
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4) return false;

    // Stored in out at once, so that a jump out of the row loop still leaves the caller a pointer
    // to free.
    out->rows = static_cast<unsigned char*>(std::calloc(std::size_t{width} * height, 4));
    if (!out->rows) return false;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out->rows + std::size_t{y} * width * 4, nullptr);
    return true;
}

}  // namespace

bool looksLikePng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

std::optional<DecodedPng> decodePng(std::span<const std::uint8_t> bytes) {
    if (!looksLikePng(bytes)) return std::nullopt;
    PngReadHandle handle;
    if (!handle.valid()) return std::nullopt;

    ByteReader reader(bytes);
    RawRgba raw{0, 0, false, nullptr};
    const bool ok = readRgba(handle.png(), handle.info(), &reader, &raw);
    // Takes the buffer before ok is looked at: a file that breaks off among its rows fails with
    // the buffer already allocated.
    const std::unique_ptr<unsigned char, decltype(&std::free)> rows(raw.rows, &std::free);
    if (!ok) return std::nullopt;

    DecodedPng result;
    result.hasAlpha = raw.hasAlpha;
    result.picture.width = static_cast<int>(raw.width);
    result.picture.height = static_cast<int>(raw.height);
    const std::size_t count = std::size_t{raw.width} * raw.height;
    result.picture.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = rows.get() + i * 4;
        result.picture.pixels[i] = argb(p[3], p[0], p[1], p[2]);
    }
    return result;
}

}  // namespace plomvex
