#include "base/text.h"

#include <cstdint>

namespace plomvex {

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(c);
        if (length == 1 || i + length > text.size()) return false;
        std::uint32_t point = c & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)) ||
            (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

int textLength(std::string_view utf8) {
    int units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += (c >= 0xF0) ? 2 : 1;      // four-byte sequences need a surrogate pair
    }
    return units;
}

std::string fitLabel(std::string_view utf8, int columns) {
    if (textLength(utf8) <= columns) return std::string(utf8);
    // Whole characters up to two columns short, then the ellipsis: the column left empty keeps
    // a cut label from running into its neighbour's, which may fill its own column.
    std::string out;
    int used = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t next = i + 1;
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0u) == 0x80u) ++next;
        const int width = textLength(utf8.substr(i, next - i));
        if (used + width > columns - 2) break;
        out.append(utf8.substr(i, next - i));
        used += width;
        i = next;
    }
    // A cut just after a word leaves no space before the ellipsis.
    while (!out.empty() && out.back() == ' ') out.pop_back();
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
