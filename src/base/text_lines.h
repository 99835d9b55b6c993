#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace plomvex {

// Many short lines in one buffer, oldest first: a full history costs its bytes and one offset a
// line, where a string a line cost an allocation each and, once freed, left the memory they took
// scattered where the process could not give it back.
// The bytes are those of the file the lines were read from where they can be: a second buffer
// of the same size, freed, stayed with the process under Wine.
struct TextLines {
    std::vector<std::uint8_t> bytes;
    // Where each line ends in bytes, oldest first.
    std::vector<std::uint32_t> ends;
};

void addLine(TextLines& lines, std::string_view line);
inline std::size_t lineCount(const TextLines& lines) { return lines.ends.size(); }
// The line at that index, 0 the oldest; empty past the last.
std::string_view lineAt(const TextLines& lines, std::size_t index);

}  // namespace plomvex
