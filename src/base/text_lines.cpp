/*
 * Appends lines without separators and records where each ends, so a line runs from its
 * predecessor's end to its own; appending may invalidate earlier views.
 */
#include "base/text_lines.h"

namespace plomvex {

void addLine(TextLines& lines, std::string_view line) {
    lines.bytes.insert(lines.bytes.end(), line.begin(), line.end());
    lines.ends.push_back(static_cast<std::uint32_t>(lines.bytes.size()));
}

std::string_view lineAt(const TextLines& lines, std::size_t index) {
    if (index >= lines.ends.size()) return {};
    const std::size_t begin = index == 0 ? 0 : lines.ends[index - 1];
    return {reinterpret_cast<const char*>(lines.bytes.data()) + begin, lines.ends[index] - begin};
}

}  // namespace plomvex
