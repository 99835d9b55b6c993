#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/dice_kind.h"
#include "platform/platform.h"

namespace plomvex {

struct DiceSettings {
    DiceKind kind;
    std::int32_t countIndex = 0;
};

inline constexpr std::string_view kSettingsPath = "data/cfg.px";
// Four lines of numbers need a few hundred bytes; nothing past this is read.
inline constexpr std::size_t kSettingsMaxBytes = 64 * 1024;

// Reads data/cfg.px; without it the defaults hold.
void loadSettings(DiceSettings& settings, std::int32_t& windowX, std::int32_t& windowY, FileSystem& files);

// Writes data/cfg.px with the given window position.
SaveResult saveSettings(const DiceSettings& settings, Point windowPosition, FileSystem& files);

// The next line of text starting at position, without its terminator (LF, CR LF, a lone CR, or
// NUL); position moves past the terminator. At the end of the text the line is empty.
std::string_view readLine(std::string_view text, std::size_t& position);

// Leading blanks, one sign, then "$" hexadecimal, "%" binary or decimal digits up to the first
// character that is not one. Overflow wraps modulo 2^64; no digits give 0.
std::int64_t textToInteger(std::string_view text);

// Decimal, "-" before a negative value, no padding.
std::string integerToText(std::int64_t value);

}  // namespace plomvex
