/*
 * Keeps the dice kind, the number of dice and the window position as four lines of numbers, in an
 * order that loading and saving must share. Loading passes one position through successive
 * readLine() calls and turns each line into a 64-bit integer narrowed to 32 bits, so a line
 * without digits counts as 0 rather than as an error.
 */
#include "settings/settings.h"

#include <algorithm>

#include "base/dice_kind.h"

namespace plomvex {

namespace {

// Keeps the low 32 bits instead of clamping: 4294967297 becomes 1.
std::int32_t low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string_view readLine(std::string_view text, std::size_t& position) {
    // A blank line and the end of the text both give an empty view, so a loop over lines has to
    // test position against the size, as linesOf() does.
    if (position >= text.size()) {
        position = text.size();
        return {};
    }
    const std::size_t start = position;
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r' && text[end] != '\0') ++end;
    position = end;
    if (end < text.size()) {
        ++position;
        // CR LF is one terminator; taken as two, it would put an empty line after each number and
        // shift the ones that follow.
        if (text[end] == '\r' && position < text.size() && text[position] == '\n') ++position;
    }
    return text.substr(start, end - start);
}

std::int64_t textToInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    // Unsigned so that a file full of digits wraps instead of overflowing.
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i]);
        // digitValue() knows hexadecimal digits in any base, so the base decides here: "12ab"
        // stops at 'a' (10) and gives 12, while "-$1F" gives -(1 * 16 + 15) = -31.
        if (digit < 0 || digit >= base) break;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (negative) value = 0 - value;
    return static_cast<std::int64_t>(value);
}

std::string integerToText(std::int64_t value) { return std::to_string(value); }

void loadSettings(DiceSettings& settings, std::int32_t& windowX, std::int32_t& windowY, FileSystem& files) {
    if (const auto bytes = files.readWholeFile(std::string(kSettingsPath), kSettingsMaxBytes)) {
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        std::size_t position = 0;
        // The kind indexes the ten-row catalogue and selects a row of the kind list; a file
        // edited by hand must not reach either with a kind that has no row, so it falls back to
        // "Classic".
        settings.kind = DiceKind::of(low32(textToInteger(readLine(text, position)))).value_or(DiceKind{});
        // The file counts dice from 1 and countIndex from 0, so 3 becomes 2. The subtraction is
        // unsigned because the lowest 64-bit value minus 1 would overflow; a missing line reads as
        // 0 and becomes -1, which the clamp below lifts to 0.
        const auto count = static_cast<std::uint64_t>(textToInteger(readLine(text, position)));
        settings.countIndex = low32(static_cast<std::int64_t>(count - 1));
        windowX = low32(textToInteger(readLine(text, position)));
        windowY = low32(textToInteger(readLine(text, position)));
    }
    // Runs without a file too, so the caller's own countIndex is also brought into range.
    settings.countIndex = std::clamp(settings.countIndex, 0, kMaxDice - 1);
}

SaveResult saveSettings(const DiceSettings& settings, Point position, FileSystem& files) {
    // Widened before adding 1, so even the largest 32-bit index does not overflow.
    const std::int64_t lines[] = {settings.kind, std::int64_t{settings.countIndex} + 1, position.x, position.y};
    std::string text;
    for (const std::int64_t value : lines) text += integerToText(value) + "\r\n";
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return files.replaceFile(std::string(kSettingsPath), {data, text.size()});
}

}  // namespace plomvex
