#include "dice/own_dice.h"

#include <algorithm>
#include <optional>

namespace plomvex {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One die, rolled as it stands: the faces a modifier keeps, drops or adds are no die's faces.
bool oneDie(const ParsedNotation& parsed) {
    if (parsed.pools.size() != 1 || parsed.repeat != 1 || !parsed.label.empty() || parsed.root < 0) return false;
    if (parsed.nodes[static_cast<std::size_t>(parsed.root)].type != NodeType::Pool) return false;
    const DicePool& pool = parsed.pools.front();
    const PoolModifiers& m = pool.modifiers;
    return pool.count == 1 && m.keepDrop == 0 && !m.explode && m.reroll == Compare::None && m.success == Compare::None;
}

OwnDiceKind kindOf(const DicePool& pool, const DiceCatalogue& catalogue) {
    OwnDiceKind kind;
    switch (pool.sidesKind) {
        case SidesKind::Number:
            kind.name = "d" + std::to_string(pool.sides);
            for (int face = 1; face <= pool.sides; ++face) kind.faces.push_back(std::to_string(face));
            break;
        case SidesKind::Fudge:
            kind.name = "dF";
            kind.faces = {"-1", "0", "+1"};
            break;
        case SidesKind::Kind: {
            kind.kind = pool.kind;
            kind.name = kKindNames[pool.kind.index()];
            kind.numbers = facesAreNumbers(pool.kind);
            const KindRange range = catalogue.kindRanges[pool.kind.index()];
            for (std::int32_t face = range.first; face <= range.last; ++face)
                kind.faces.emplace_back(catalogue.faceLabels[static_cast<std::size_t>(face)]);
            break;
        }
        case SidesKind::Custom: {
            // A face written on several lines is one face that comes up more often.
            const CustomKind& custom = catalogue.customKinds[static_cast<std::size_t>(pool.customKind)];
            kind.name = custom.name;
            kind.customKind = pool.customKind;
            kind.numbers = false;
            for (const DistinctFace& face : distinctFaces(custom)) {
                kind.faces.push_back(custom.faces[face.first].label);
                kind.weights.push_back(face.weight);
            }
            break;
        }
    }
    return kind;
}

// The next character of UTF-8 text from `at`, in small letters where a letter has a small form
// in the scripts the catalogues use (Latin, Latin-1, the Latin letters of Polish, Cyrillic).
// Anything that is no UTF-8 reads as its byte.
char32_t foldedAt(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    char32_t c = byte(at);
    std::size_t length = 1;
    if (c >= 0xC0 && c < 0xE0 && at + 1 < text.size() && (byte(at + 1) & 0xC0) == 0x80) {
        c = ((c & 0x1F) << 6) | (byte(at + 1) & 0x3F);
        length = 2;
    } else if (c >= 0xE0 && c < 0xF0 && at + 2 < text.size() && (byte(at + 1) & 0xC0) == 0x80 &&
               (byte(at + 2) & 0xC0) == 0x80) {
        c = ((c & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
        length = 3;
    }
    at += length;
    if (length == 1) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F)) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    // Latin Extended-A pairs a capital and its small letter, the capital first (Ą ą ... Ł ł ...),
    // at even places up to U+0137 and odd ones from U+0139 to U+0148 and U+0179 to U+017E.
    if ((c >= 0x100 && c <= 0x137 && c % 2 == 0) || (c >= 0x139 && c <= 0x148 && c % 2 == 1) ||
        (c >= 0x14A && c <= 0x177 && c % 2 == 0) || (c >= 0x179 && c <= 0x17E && c % 2 == 1))
        return c + 1;
    return c;
}

// Where `word` ends when the text at `at` starts with it, letters in either case.
std::optional<std::size_t> matchAt(std::string_view text, std::size_t at, std::string_view word) {
    std::size_t i = at;
    std::size_t w = 0;
    while (w < word.size()) {
        if (i >= text.size() || foldedAt(text, i) != foldedAt(word, w)) return std::nullopt;
    }
    return i;
}

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A whole number as the faces of the numbered kinds are written, with a sign for Fudge dice.
std::optional<int> faceNumber(std::string_view entry) {
    bool negative = false;
    if (!entry.empty() && (entry.front() == '+' || entry.front() == '-')) {
        negative = entry.front() == '-';
        entry.remove_prefix(1);
    }
    if (entry.empty() || entry.size() > 6) return std::nullopt;
    int value = 0;
    for (const char c : entry) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace

std::variant<OwnDiceKind, NotationError> readOwnDiceKind(std::string_view text, const DiceCatalogue& catalogue) {
    auto asWritten = parseNotation(text, catalogue);
    if (const auto* parsed = std::get_if<ParsedNotation>(&asWritten); parsed && oneDie(*parsed))
        return kindOf(parsed->pools.front(), catalogue);
    // A kind's name alone stands for one die of it: "Compass" is "dCompass". The notation's own
    // "d" and "dF" are taken as written above.
    const bool readAsWritten = std::holds_alternative<ParsedNotation>(asWritten);
    const bool name = !readAsWritten && !text.empty() && isLetter(text[0]) &&
                      !((text[0] == 'd' || text[0] == 'D') && (text.size() == 1 || !isLetter(text[1])));
    if (name) {
        const std::string withD = "d" + std::string(text);
        auto prefixed = parseNotation(withD, catalogue);
        if (const auto* parsed = std::get_if<ParsedNotation>(&prefixed); parsed && oneDie(*parsed))
            return kindOf(parsed->pools.front(), catalogue);
        if (auto* error = std::get_if<NotationError>(&prefixed)) {
            error->offset = error->offset > 0 ? error->offset - 1 : 0;
            return *error;
        }
    } else if (const auto* error = std::get_if<NotationError>(&asWritten)) {
        return *error;
    }
    return NotationError{0, "one die of one kind is counted, such as d20, d6, dF or Compass"};
}

OwnDiceKind ownDiceKind(DiceKind kind, const DiceCatalogue& catalogue) {
    DicePool pool;
    pool.sidesKind = SidesKind::Kind;
    pool.kind = kind;
    return kindOf(pool, catalogue);
}

OwnDiceKind ownFileDiceKind(std::int32_t customKind, const DiceCatalogue& catalogue) {
    DicePool pool;
    pool.sidesKind = SidesKind::Custom;
    pool.customKind = customKind;
    return kindOf(pool, catalogue);
}

OwnRolls readOwnRolls(std::string_view text, const OwnDiceKind& kind, const TextTranslator& translate) {
    // Each face's words: the program's own, and the player's where they differ.
    std::vector<std::pair<std::string_view, int>> spellings;
    for (std::size_t face = 0; face < kind.faces.size(); ++face) {
        spellings.emplace_back(kind.faces[face], static_cast<int>(face));
        if (translate && translate(kind.faces[face]) != kind.faces[face])
            spellings.emplace_back(translate(kind.faces[face]), static_cast<int>(face));
    }
    // A number is a face by its value: the first face's is the lowest.
    const int lowest = kind.numbers ? faceNumber(kind.faces.front()).value_or(1) : 0;

    OwnRolls rolls;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        line = line.substr(0, line.find('#'));
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::size_t at = 0;
        while (true) {
            while (at < line.size() && isSeparator(line[at])) ++at;
            if (at == line.size()) break;
            std::optional<int> face;
            std::size_t next = at;
            while (next < line.size() && !isSeparator(line[next])) ++next;
            if (kind.numbers) {
                const std::string_view entry = line.substr(at, next - at);
                std::optional<int> value = faceNumber(entry);
                // Fudge dice are written as signs alone too.
                if (!value && kind.name == "dF" && (entry == "+" || entry == "-")) value = entry == "+" ? 1 : -1;
                if (value && *value >= lowest && *value - lowest < static_cast<int>(kind.faces.size()))
                    face = *value - lowest;
            } else {
                // The longest face word that ends where an entry ends: some hold a space.
                std::size_t longest = 0;
                for (const auto& [word, index] : spellings) {
                    const auto wordEnd = matchAt(line, at, word);
                    if (wordEnd && (*wordEnd == line.size() || isSeparator(line[*wordEnd])) && *wordEnd > longest) {
                        longest = *wordEnd;
                        face = index;
                    }
                }
                if (face) next = longest;
            }
            if (face) {
                rolls.faces.push_back(*face);
            } else if (++rolls.errorCount <= kMaxOwnRollErrorsTold) {
                rolls.errors.push_back({lineNumber, characters(line.substr(0, at)) + 1, std::string(line.substr(at, next - at))});
            }
            at = next;
        }
    }
    return rolls;
}

std::vector<std::int64_t> countOwnRolls(const OwnRolls& rolls, const OwnDiceKind& kind) {
    std::vector<std::int64_t> counts(kind.faces.size(), 0);
    for (const int face : rolls.faces)
        if (face >= 0 && static_cast<std::size_t>(face) < counts.size()) ++counts[static_cast<std::size_t>(face)];
    return counts;
}

}  // namespace plomvex
