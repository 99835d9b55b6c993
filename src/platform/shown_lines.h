#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/text_lines.h"

namespace plomvex {

// The lines of a list that draws only the rows in view and asks for each one as it draws it,
// kept oldest first so that a new line is added at the end however long the list is; the list
// shows them newest first.
using ShownLines = TextLines;

// A new line at the top of the list.
inline void addShownLine(ShownLines& lines, std::string_view line) { addLine(lines, line); }
inline std::size_t shownLineCount(const ShownLines& lines) { return lineCount(lines); }
// The line in that row, row 0 the newest; empty past the last.
std::string_view shownLine(const ShownLines& lines, std::size_t row);
// The rows of the lines to measure for the list's widest (longestLines), by their length in the
// UTF-16 code units a Windows list counts.
std::vector<std::size_t> widestCandidateRows(const ShownLines& lines);

}  // namespace plomvex
