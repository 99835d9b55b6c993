// Writes the hostile GIF of the fault cases to the file named: two 65535 x 65535 frames outside
// a 1 x 1 screen.
#include <cstdio>

#include "unit/huge_frame_gif.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto bytes = plomvex::samples::hugeFramesGif(2);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
