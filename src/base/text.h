#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plomvex {

// Length of the UTF-8 sequence a byte starts; a byte that starts none (a continuation byte, an
// overlong or out-of-range lead) counts as one.
std::size_t utf8SequenceLength(unsigned char lead);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);

// Number of UTF-16 code units of a UTF-8 text: how the strip counts a label's characters.
int textLength(std::string_view utf8);

// Cut to fit `columns` (counted as textLength counts): a text that fits is returned as it is; a
// longer one keeps what fits in all but two columns, then an ellipsis, so the last column stays
// empty as a gap to the next label.
std::string fitLabel(std::string_view utf8, int columns);

// The pattern with every "{name}" in it replaced by the value: how a translated text takes its
// numbers and names, in whatever order its language puts them.
std::string fillIn(std::string_view pattern, std::string_view name, std::string_view value);

// The newest whole lines of a text that fit in keepBytes, from the start of a line: the text
// itself when it fits. The text may be the end of a longer file: its first line counts as whole
// only when the byte before it, given as the text's first byte, is a line feed.
std::string_view newestLines(std::string_view text, std::size_t keepBytes);

}  // namespace plomvex
