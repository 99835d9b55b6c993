#include "platform/platform.h"

namespace plomvex {

int textLength(std::string_view utf8) {
    int units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += (c >= 0xF0) ? 2 : 1;      // four-byte sequences need a surrogate pair
    }
    return units;
}

RandomEngine seededRandomEngine(std::optional<std::uint64_t> seed) {
    if (seed) return RandomEngine(*seed);
    std::random_device device;
    std::seed_seq sequence{device(), device(), device(), device(), device(), device(), device(), device()};
    return RandomEngine(sequence);
}

// Written out rather than std::uniform_int_distribution, whose method each standard library
// chooses for itself: this way a seed rolls the same dice on every system. Draws below
// 2^64 mod span are thrown back, so every value keeps the same share of what is left.
std::int32_t randomInteger(RandomEngine& engine, std::int32_t first, std::int32_t last) {
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(last) - first) + 1;
    const std::uint64_t thrownBack = (0 - span) % span;
    std::uint64_t draw = engine();
    while (draw < thrownBack) draw = engine();
    return static_cast<std::int32_t>(first + static_cast<std::int64_t>(draw % span));
}

std::string fitLabel(std::string_view utf8, int columns) {
    if (textLength(utf8) <= columns) return std::string(utf8);
    // Whole characters up to one column short, then the ellipsis.
    std::string out;
    int used = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t next = i + 1;
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0u) == 0x80u) ++next;
        const int width = textLength(utf8.substr(i, next - i));
        if (used + width > columns - 1) break;
        out.append(utf8.substr(i, next - i));
        used += width;
        i = next;
    }
    return out + "\u2026";
}

std::string fillIn(std::string_view pattern, std::string_view name, std::string_view value) {
    const std::string marker = "{" + std::string(name) + "}";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = pattern.find(marker); at != std::string_view::npos; at = pattern.find(marker, from)) {
        out.append(pattern.substr(from, at - from)).append(value);
        from = at + marker.size();
    }
    return out.append(pattern.substr(from));
}

std::string_view newestLines(std::string_view text, std::size_t keepBytes) {
    if (text.size() <= keepBytes) return text;
    // The first whole line that starts within the newest keepBytes.
    const std::size_t from = text.size() - keepBytes;
    if (text[from - 1] == '\n') return text.substr(from);
    const auto lineEnd = text.find('\n', from);
    return lineEnd == std::string_view::npos ? std::string_view{} : text.substr(lineEnd + 1);
}

}  // namespace plomvex
