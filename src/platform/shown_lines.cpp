#include "platform/shown_lines.h"

#include "platform/longest_lines.h"

namespace plomvex {

namespace {

// Every byte that starts a UTF-8 sequence is one unit, a four-byte one two (a surrogate pair).
std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
    }
    return units;
}

}  // namespace

std::string_view shownLine(const ShownLines& lines, std::size_t row) {
    const std::size_t count = lineCount(lines);
    return row < count ? lineAt(lines, count - 1 - row) : std::string_view();
}

std::vector<std::size_t> widestCandidateRows(const ShownLines& lines) {
    return longestLines(shownLineCount(lines), [&lines](std::size_t row) { return utf16Length(shownLine(lines, row)); });
}

}  // namespace plomvex
