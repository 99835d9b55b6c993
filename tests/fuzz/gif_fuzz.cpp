/*
 * Feeds each fuzzer input to the GIF decoder and ignores its result.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plomvex::decodeGif(std::span<const std::uint8_t>(data, size));
    return 0;
}
