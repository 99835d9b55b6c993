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

void setShownLines(ShownLines& lines, std::span<const std::string> newestFirst) {
    lines.text.clear();
    lines.ends.clear();
    std::size_t bytes = 0;
    for (const std::string& line : newestFirst) bytes += line.size();
    lines.text.reserve(bytes);
    lines.ends.reserve(newestFirst.size());
    for (auto line = newestFirst.rbegin(); line != newestFirst.rend(); ++line) addShownLine(lines, *line);
}

void addShownLine(ShownLines& lines, std::string_view line) {
    lines.text.append(line);
    lines.ends.push_back(static_cast<std::uint32_t>(lines.text.size()));
}

std::string_view shownLine(const ShownLines& lines, std::size_t row) {
    const std::size_t count = lines.ends.size();
    if (row >= count) return {};
    const std::size_t index = count - 1 - row;
    const std::size_t begin = index == 0 ? 0 : lines.ends[index - 1];
    return std::string_view(lines.text).substr(begin, lines.ends[index] - begin);
}

std::vector<std::size_t> widestCandidateRows(const ShownLines& lines) {
    return longestLines(shownLineCount(lines), [&lines](std::size_t row) { return utf16Length(shownLine(lines, row)); });
}

}  // namespace plomvex
