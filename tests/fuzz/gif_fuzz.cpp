#include <cstddef>
#include <cstdint>
#include <span>

#include "media/decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    plomvex::decodeGif(bytes);
    // The faces' way: the records found first, then each frame decoded alone.
    if (const auto layout = plomvex::layOutGif(bytes))
        for (std::size_t frame = 0; frame < layout->frameStarts.size() && frame < 64; ++frame)
            plomvex::decodeGifFrame(bytes, *layout, frame);
    return 0;
}
