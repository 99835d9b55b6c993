#pragma once

// What reading, rolling and printing dice notation share; not for use outside dice/notation*.

#include <cstdint>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <string>
#include <string_view>

#include "dice/catalogue.h"
#include "dice/notation.h"
#include "dice/notation_messages.h"

namespace plomvex::notation {

// Thrown from deep inside reading or rolling, caught at the public entry points.
struct Failure {
    NotationError error;
};

using Fields = std::initializer_list<std::pair<std::string_view, std::string>>;

// The error at offset: the pattern filled in with the fields.
NotationError notationError(std::size_t offset, std::string_view pattern, Fields fields = {});
[[noreturn]] inline void fail(std::size_t offset, std::string_view pattern, Fields fields = {}) {
    throw Failure{notationError(offset, pattern, fields)};
}

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// "10,000"
inline std::string withThousands(std::int64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

inline bool holds(Compare compare, std::int64_t value, std::int64_t against) {
    switch (compare) {
        case Compare::None: return false;
        case Compare::Equal: return value == against;
        case Compare::Less: return value < against;
        case Compare::LessEqual: return value <= against;
        case Compare::Greater: return value > against;
        case Compare::GreaterEqual: return value >= against;
    }
    return false;
}

inline std::string_view compareText(Compare compare) {
    switch (compare) {
        case Compare::None: return "";
        case Compare::Equal: return "=";
        case Compare::Less: return "<";
        case Compare::LessEqual: return "<=";
        case Compare::Greater: return ">";
        case Compare::GreaterEqual: return ">=";
    }
    return "";
}

struct FaceRange {
    std::int64_t lowest = 1;
    std::int64_t highest = 6;
};

// The faces a pool can show, as numbers.
inline FaceRange faceRange(const DicePool& pool, const DiceCatalogue& catalogue) {
    switch (pool.sidesKind) {
        case SidesKind::Number: return {1, pool.sides};
        case SidesKind::Fudge: return {-1, 1};
        case SidesKind::Kind: {
            const KindRange range = catalogue.kindRanges[static_cast<std::size_t>(pool.kind)];
            return {1, range.last - range.first + 1};
        }
        case SidesKind::Custom: {
            const CustomKind& kind = catalogue.customKinds[static_cast<std::size_t>(pool.customKind)];
            if (kind.meaning != FaceMeaning::Numbers) return {1, static_cast<std::int64_t>(kind.faces.size())};
            FaceRange range{kind.faces.front().number, kind.faces.front().number};
            for (const CustomFace& face : kind.faces) {
                range.lowest = std::min<std::int64_t>(range.lowest, face.number);
                range.highest = std::max<std::int64_t>(range.highest, face.number);
            }
            return range;
        }
    }
    return {};
}

// The kind from a file a pool rolls, or null.
inline const CustomKind* customKindOf(int customKind, const DiceCatalogue& catalogue) {
    if (customKind < 0 || static_cast<std::size_t>(customKind) >= catalogue.customKinds.size()) return nullptr;
    return &catalogue.customKinds[static_cast<std::size_t>(customKind)];
}

// The canonical echo: a pool, and a node of the tree with everything below it.
std::string poolCanonical(const DicePool& pool);
void appendCanonical(std::string& text, const ParsedNotation& parsed, int node);

// One die as a roll line shows it: "~3~", "6!", "5*", "+1", "Север".
// A die of a kind from a file shows its face's label, in `language` where the file translates it;
// `custom` is that kind, or null.
void appendDieText(std::string& text, const RolledDie& die, bool fudge, const DiceCatalogue& catalogue,
                   const CustomKind* custom = nullptr, std::string_view language = {});

}  // namespace plomvex::notation
