#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plomvex {

// The lines of a list that draws only the rows in view and asks for each one as it draws it. All
// lines share one buffer, oldest first, so that a full history costs its bytes rather than an
// allocation a line, and a new line is added at the end however long the list is.
struct ShownLines {
    std::string text;
    // Where each line ends in text, oldest first.
    std::vector<std::uint32_t> ends;
};

// Replaces the lines with these, given newest first as the list shows them.
void setShownLines(ShownLines& lines, std::span<const std::string> newestFirst);
// A new line at the top of the list.
void addShownLine(ShownLines& lines, std::string_view line);
inline std::size_t shownLineCount(const ShownLines& lines) { return lines.ends.size(); }
// The line in that row, row 0 the newest; empty past the last.
std::string_view shownLine(const ShownLines& lines, std::size_t row);
// The rows of the lines to measure for the list's widest (longestLines), by their length in the
// UTF-16 code units a Windows list counts.
std::vector<std::size_t> widestCandidateRows(const ShownLines& lines);

}  // namespace plomvex
