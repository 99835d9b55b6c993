#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "media/byte_reader.h"
#include "media/decoders.h"

namespace plomvex {

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
// Alpha 0 on the canvas: nothing painted here yet, or cleared by a transparent disposal. What
// it finally shows is decided once the whole file has been read.
constexpr std::uint32_t kUnpainted = 0u;

int readBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<ByteReader*>(gif->UserData);
    return static_cast<int>(reader->read(out, static_cast<std::size_t>(std::max(length, 0))));
}

class GifReadHandle {
public:
    explicit GifReadHandle(ByteReader* reader) {
        int error = 0;
        m_gif = DGifOpen(reader, readBytes, &error);
    }
    ~GifReadHandle() {
        int error = 0;
        if (m_gif) DGifCloseFile(m_gif, &error);
    }
    GifReadHandle(const GifReadHandle&) = delete;
    GifReadHandle& operator=(const GifReadHandle&) = delete;

    GifFileType* get() const { return m_gif; }

private:
    GifFileType* m_gif = nullptr;
};

// Indices past the end of the map, or a frame with no map at all, paint black rather than
// reading past what the file supplied.
std::uint32_t colourAt(const ColorMapObject* map, int index) {
    if (!map || !map->Colors || index < 0 || index >= map->ColorCount) return kOpaqueBlack;
    const GifColorType& c = map->Colors[index];
    return argb(0xFF, c.Red, c.Green, c.Blue);
}

struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
};

Rect clipToScreen(const GifImageDesc& desc, int screenWidth, int screenHeight) {
    Rect r{desc.Left, desc.Top, desc.Left + desc.Width, desc.Top + desc.Height};
    r.left = std::clamp(r.left, 0, screenWidth);
    r.top = std::clamp(r.top, 0, screenHeight);
    r.right = std::clamp(r.right, r.left, screenWidth);
    r.bottom = std::clamp(r.bottom, r.top, screenHeight);
    return r;
}

void fillRect(std::vector<std::uint32_t>& canvas, int screenWidth, const Rect& r, std::uint32_t colour) {
    for (int y = r.top; y < r.bottom; ++y) {
        auto row = canvas.begin() + static_cast<std::ptrdiff_t>(y) * screenWidth;
        std::fill(row + r.left, row + r.right, colour);
    }
}

// Steps over the rest of a frame's compressed data without decoding it.
bool skipRaster(GifFileType* gif, bool started) {
    GifByteType* block = nullptr;
    if (!started) {
        int codeSize = 0;
        if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) return false;
    } else if (DGifGetCodeNext(gif, &block) != GIF_OK) {
        return false;
    }
    while (block)
        if (DGifGetCodeNext(gif, &block) != GIF_OK) return false;
    return true;
}

// Reads one frame's pixels and paints the ones inside the screen onto the canvas. Only the rows
// up to the last one that lands on the screen are decoded; a frame wholly outside it costs no
// decoding at all. Every decoded row counts against decodeBudget (pixels).
bool paintFrame(GifFileType* gif, int transparentIndex, std::vector<std::uint32_t>& canvas, int screenWidth,
                int screenHeight, std::size_t& decodeBudget) {
    const GifImageDesc& desc = gif->Image;
    // Left and Top are never negative in a GIF: a frame starting past the screen's right or
    // bottom edge shows nothing.
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Left >= screenWidth || desc.Top >= screenHeight)
        return skipRaster(gif, false);
    const int visibleRows = std::min(desc.Height, screenHeight - desc.Top);
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    // Every index a pixel can hold, looked up once per frame rather than once per pixel: the large
    // faces have a million pixels to paint at start-up.
    std::array<std::uint32_t, 256> palette;
    for (int index = 0; index < 256; ++index) palette[static_cast<std::size_t>(index)] = colourAt(map, index);
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));

    auto paintRow = [&](int row) {
        const int y = desc.Top + row;
        auto* out = canvas.data() + static_cast<std::size_t>(y) * screenWidth;
        const int end = std::min(desc.Width, screenWidth - desc.Left);
        for (int i = 0; i < end; ++i) {
            if (line[i] == transparentIndex) continue;
            out[desc.Left + i] = palette[line[i]];
        }
    };
    auto decodeRow = [&] {
        const auto width = static_cast<std::size_t>(desc.Width);
        if (width > decodeBudget) return false;
        decodeBudget -= width;
        return DGifGetLine(gif, line.data(), desc.Width) == GIF_OK;
    };

    // Rows arrive in passes when interlaced; decoding stops after the last pass's last row on the
    // screen, and only what the passes before it hold beyond the screen has to be decoded too.
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    int lastPass = 0;
    for (int pass = 0; pass < passes; ++pass)
        if ((desc.Interlace ? kStart[pass] : 0) < visibleRows) lastPass = pass;
    int decodedRows = 0;
    for (int pass = 0; pass <= lastPass; ++pass) {
        const int start = desc.Interlace ? kStart[pass] : 0;
        const int step = desc.Interlace ? kStep[pass] : 1;
        for (int row = start; row < desc.Height; row += step) {
            if (pass == lastPass && row >= visibleRows) break;
            if (!decodeRow()) return false;
            ++decodedRows;
            if (row < visibleRows) paintRow(row);
        }
    }
    if (decodedRows == desc.Height) return true;
    return skipRaster(gif, true);
}

// Takes the graphics control block out of an extension; other extensions are only skipped.
bool readExtension(GifFileType* gif, GraphicsControlBlock& control) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock parsed;
        if (DGifExtensionToGCB(block[0], block + 1, &parsed) == GIF_OK) control = parsed;
    }
    while (block)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    return true;
}

enum class NextRecord { Image, End, Broken };

// Reads the records up to the next image's header, the extensions before it into `control`;
// `imageStart`, where given, learns where that image's record began in `reader`.
NextRecord toNextImage(GifFileType* gif, GraphicsControlBlock& control, const ByteReader& reader,
                       std::size_t* imageStart = nullptr) {
    for (;;) {
        const std::size_t start = reader.position();
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) return NextRecord::Broken;
        if (record == TERMINATE_RECORD_TYPE) return NextRecord::End;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif, control)) return NextRecord::Broken;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageHeader(gif) != GIF_OK) return NextRecord::Broken;
        if (imageStart) *imageStart = start;
        return NextRecord::Image;
    }
}

}  // namespace

bool looksLikeGif(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 6 &&
           (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

std::optional<FrameSet> decodeGif(std::span<const std::uint8_t> bytes, std::size_t maxBytes) {
    if (!looksLikeGif(bytes)) return std::nullopt;
    ByteReader reader(bytes);
    GifReadHandle handle(&reader);
    GifFileType* gif = handle.get();
    if (!gif) return std::nullopt;

    const int width = gif->SWidth;
    const int height = gif->SHeight;
    if (width <= 0 || height <= 0 || width > kMaxPictureDimension || height > kMaxPictureDimension)
        return std::nullopt;
    const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
    const std::size_t frameBytes = pixelCount * sizeof(std::uint32_t);
    // A frame's record counts with its pixels, so that a file of countless tiny frames is held to
    // the budget too.
    const std::size_t perFrameBytes = frameBytes + sizeof(Picture);
    if (perFrameBytes > maxBytes) return std::nullopt;
    // The decoding work: as many pixels as the budget's frames could hold. Frames that lie within
    // the screen never reach it; frames far larger than the screen do.
    std::size_t decodeBudget = maxBytes / sizeof(std::uint32_t);

    const std::uint32_t background = gif->SColorMap ? colourAt(gif->SColorMap, gif->SBackGroundColor) : kOpaqueBlack;
    const GraphicsControlBlock noControl{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

    FrameSet set;
    set.width = width;
    set.height = height;
    std::vector<std::uint32_t> canvas(pixelCount, kUnpainted);
    std::vector<std::uint32_t> beforeFrame;
    GraphicsControlBlock control = noControl;
    bool usesTransparency = false;

    for (;;) {
        const NextRecord next = toNextImage(gif, control, reader);
        if (next == NextRecord::Broken) return std::nullopt;
        if (next == NextRecord::End) break;
        if (control.DisposalMode == DISPOSE_PREVIOUS) beforeFrame = canvas;
        if (!paintFrame(gif, control.TransparentColor, canvas, width, height, decodeBudget)) return std::nullopt;

        if ((set.frames.size() + 1) * perFrameBytes > maxBytes) return std::nullopt;
        Picture frame;
        frame.width = width;
        frame.height = height;
        frame.pixels = canvas;
        set.frames.push_back(std::move(frame));

        const bool transparent = control.TransparentColor != NO_TRANSPARENT_COLOR;
        usesTransparency = usesTransparency || transparent;
        if (control.DisposalMode == DISPOSE_BACKGROUND)
            fillRect(canvas, width, clipToScreen(gif->Image, width, height), transparent ? kUnpainted : background);
        else if (control.DisposalMode == DISPOSE_PREVIOUS)
            canvas.swap(beforeFrame);
        control = noControl;
    }
    if (set.frames.empty()) return std::nullopt;

    // A GIF that never asks for transparency shows its background where nothing was painted;
    // one that does shows black there, as every see-through pixel does.
    const std::uint32_t unpaintedShows = usesTransparency ? kOpaqueBlack : background;
    for (auto& frame : set.frames)
        for (auto& p : frame.pixels)
            if (p == kUnpainted) p = unpaintedShows;
    return set;
}

std::optional<GifLayout> layOutGif(std::span<const std::uint8_t> bytes, std::size_t maxBytes) {
    if (!looksLikeGif(bytes)) return std::nullopt;
    ByteReader reader(bytes);
    GifReadHandle handle(&reader);
    GifFileType* gif = handle.get();
    if (!gif) return std::nullopt;
    GifLayout layout;
    layout.width = gif->SWidth;
    layout.height = gif->SHeight;
    if (layout.width <= 0 || layout.height <= 0 || layout.width > kMaxPictureDimension ||
        layout.height > kMaxPictureDimension)
        return std::nullopt;
    // The same budget as decoding every frame at once.
    const std::size_t perFrameBytes =
        static_cast<std::size_t>(layout.width) * layout.height * sizeof(std::uint32_t) + sizeof(Picture);
    if (perFrameBytes > maxBytes) return std::nullopt;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        std::size_t recordStart = 0;
        const NextRecord next = toNextImage(gif, control, reader, &recordStart);
        if (next == NextRecord::Broken) return std::nullopt;
        if (next == NextRecord::End) break;
        const GifImageDesc& desc = gif->Image;
        // Painted whole and opaquely, a frame shows nothing of the ones before it.
        const bool whole = desc.Left == 0 && desc.Top == 0 && desc.Width >= layout.width && desc.Height >= layout.height;
        if (!whole || control.TransparentColor != NO_TRANSPARENT_COLOR) layout.framesStandAlone = false;
        if (!skipRaster(gif, false)) return std::nullopt;
        if ((layout.frameStarts.size() + 1) * perFrameBytes > maxBytes) return std::nullopt;
        layout.frameStarts.push_back(recordStart);
        control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (layout.frameStarts.empty()) return std::nullopt;
    return layout;
}

std::optional<Picture> decodeGifFrame(std::span<const std::uint8_t> bytes, const GifLayout& layout, std::size_t frame,
                                      std::size_t maxBytes) {
    if (!layout.framesStandAlone || frame >= layout.frameStarts.size()) return std::nullopt;
    ByteReader reader(bytes);
    GifReadHandle handle(&reader);
    GifFileType* gif = handle.get();
    if (!gif || gif->SWidth != layout.width || gif->SHeight != layout.height) return std::nullopt;
    // Records begin where the layout found them: giflib reads no further ahead than it is asked.
    if (!reader.seek(layout.frameStarts[frame])) return std::nullopt;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) != GIF_OK || record != IMAGE_DESC_RECORD_TYPE) return std::nullopt;
    if (DGifGetImageHeader(gif) != GIF_OK) return std::nullopt;
    Picture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    // Every pixel is painted: the frame covers the screen and has no transparent colour.
    picture.pixels.assign(static_cast<std::size_t>(layout.width) * layout.height, kOpaqueBlack);
    std::size_t decodeBudget = maxBytes / sizeof(std::uint32_t);
    if (!paintFrame(gif, NO_TRANSPARENT_COLOR, picture.pixels, layout.width, layout.height, decodeBudget))
        return std::nullopt;
    return picture;
}

}  // namespace plomvex
