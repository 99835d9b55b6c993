#include "dice/history.h"

#include "dice/notation.h"
#include "dice/roll_text.h"

#include <algorithm>
#include <cstdio>
#include <variant>

namespace plomvex {

namespace {

constexpr std::string_view kHeld = kRollHeld;
constexpr std::string_view kListStart = kRollListStart;
constexpr std::string_view kSeparator = kRollSeparator;
constexpr std::string_view kTotal = kRollTotal;
// "2026-12-15 14:03:07" and the two spaces after it.
constexpr std::size_t kTimeLength = 19;
constexpr std::string_view kAfterTime = "  ";

bool digitsAt(std::string_view text, std::size_t at, std::size_t n, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

std::optional<LocalTime> parseTime(std::string_view text) {
    LocalTime t;
    if (text.size() < kTimeLength || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    if (!digitsAt(text, 0, 4, t.year) || !digitsAt(text, 5, 2, t.month) || !digitsAt(text, 8, 2, t.day) ||
        !digitsAt(text, 11, 2, t.hour) || !digitsAt(text, 14, 2, t.minute) || !digitsAt(text, 17, 2, t.second))
        return std::nullopt;
    // 60 is a leap second.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60)
        return std::nullopt;
    return t;
}

// The face of the kind with this label.
std::optional<std::int32_t> faceOf(std::string_view label, KindRange range, const DiceCatalogue& catalogue) {
    for (std::int32_t f = range.first; f <= range.last; ++f)
        if (catalogue.faceLabels[static_cast<std::size_t>(f)] == label) return f;
    return std::nullopt;
}

}  // namespace

HistoryRoll settledRoll(const LocalTime& time, DiceKind kind, int count, const RollResults& faces,
                        const HoldState& holds) {
    HistoryRoll roll;
    roll.time = time;
    roll.kind = kind;
    roll.count = std::clamp(count, 1, kMaxDice);
    roll.faces = faces;
    for (int i = 0; i < roll.count; ++i)
        roll.holds.held[static_cast<std::size_t>(i)] = isHeld(holds, i) ? 1 : 0;
    return roll;
}

HistoryRoll ownDiceRoll(const LocalTime& time, DiceKind kind, std::int32_t face) {
    HistoryRoll roll;
    roll.time = time;
    roll.kind = kind;
    roll.faces[0] = face;
    roll.ownDice = true;
    return roll;
}

namespace {

std::string timeAndGap(const LocalTime& t) {
    char time[32];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", t.year % 10000, t.month % 100, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100);
    return std::string(time) + std::string(kAfterTime);
}

}  // namespace

std::string typedHistoryLine(const LocalTime& time, std::string_view rolledLine) {
    return timeAndGap(time) + std::string(rolledLine);
}

bool isTypedHistoryLine(std::string_view line, const DiceCatalogue& catalogue) {
    if (!parseTime(line) || line.substr(kTimeLength, kAfterTime.size()) != kAfterTime) return false;
    const std::string_view rest = line.substr(kTimeLength + kAfterTime.size());
    // What a crash cut short was ended with the file's mark (" (cut)") before the next line came;
    // a whole roll ends in its result, or in the word faces' bracket.
    if (rest.empty() || rest.ends_with(" (cut)")) return false;
    if (const char last = rest.back(); !(last >= '0' && last <= '9') && last != ']' && last != ')') return false;
    // The expression ends at the first ": " after which nothing is left of it: a label or a
    // comment may hold ": " of its own.
    for (std::size_t colon = rest.find(": "); colon != std::string_view::npos; colon = rest.find(": ", colon + 1)) {
        if (colon + 2 >= rest.size()) return false;
        if (std::holds_alternative<ParsedNotation>(parseNotation(rest.substr(0, colon), catalogue))) return true;
    }
    return false;
}

std::string historyLine(const HistoryRoll& roll, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    auto words = [&](std::string_view text) { return translate ? translate(text) : text; };
    std::string line = timeAndGap(roll.time);
    // A roll of the player's own dice is its one face and the mark, never held, with no total.
    writeRollText([&](std::string_view piece) { line += piece; }, words,
                  [&](std::size_t face) { return words(catalogue.faceLabels[face]); }, roll.kind,
                  roll.ownDice ? 1 : roll.count, roll.faces, roll.ownDice ? nullptr : &roll.holds, !roll.ownDice,
                  catalogue);
    if (roll.ownDice) line += words(kOwnDiceMark);
    return line;
}

std::optional<HistoryRoll> parseHistoryLine(std::string_view line, const DiceCatalogue& catalogue) {
    HistoryRoll roll;
    const auto time = parseTime(line);
    if (!time || line.substr(kTimeLength, kAfterTime.size()) != kAfterTime) return std::nullopt;
    roll.time = *time;
    std::string_view rest = line.substr(kTimeLength + kAfterTime.size());

    std::optional<DiceKind> kind;
    for (const DiceKind k : kAllKinds) {
        const std::string_view name = kKindNames[k.index()];
        if (rest.starts_with(name) && rest.substr(name.size()).starts_with(kListStart)) {
            kind = k;
            rest.remove_prefix(name.size() + kListStart.size());
            break;
        }
    }
    if (!kind) return std::nullopt;
    roll.kind = *kind;

    const KindRange range = catalogue.kindRanges[roll.kind.index()];
    if (rest.ends_with(kOwnDiceMark)) {
        rest.remove_suffix(kOwnDiceMark.size());
        const auto face = faceOf(rest, range, catalogue);
        if (!face) return std::nullopt;
        return ownDiceRoll(roll.time, roll.kind, *face);
    }

    std::optional<long long> total;
    if (facesAreNumbers(roll.kind)) {
        const auto at = rest.rfind(kTotal);
        if (at == std::string_view::npos) return std::nullopt;
        const std::string_view digits = rest.substr(at + kTotal.size());
        if (digits.empty() || digits.size() > 4) return std::nullopt;
        long long value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        total = value;
        rest = rest.substr(0, at);
    }

    roll.count = 0;
    while (true) {
        if (roll.count == kMaxDice) return std::nullopt;
        const auto end = rest.find(kSeparator);
        std::string_view item = rest.substr(0, end);
        const bool held = item.ends_with(kHeld);
        if (held) item.remove_suffix(kHeld.size());
        const auto face = faceOf(item, range, catalogue);
        if (!face) return std::nullopt;
        roll.faces[static_cast<std::size_t>(roll.count)] = *face;
        roll.holds.held[static_cast<std::size_t>(roll.count)] = held ? 1 : 0;
        ++roll.count;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + kSeparator.size());
    }
    // A line cut short after a whole label still reads as a roll of fewer dice; for the numbered
    // kinds the total tells.
    if (total && *total != diceTotal(roll.faces, roll.count, roll.kind, catalogue)) return std::nullopt;
    return roll;
}

void countRoll(const HistoryRoll& roll, FaceCounts& counts) {
    for (int i = 0; i < roll.count && i < kMaxDice; ++i) {
        const std::int32_t face = roll.faces[static_cast<std::size_t>(i)];
        if (!isHeld(roll.holds, i) && face >= 0 && face < kFaceCount) ++counts[static_cast<std::size_t>(face)];
    }
}

HistoryContents readHistory(std::string_view text, const DiceCatalogue& catalogue) {
    HistoryContents contents;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // A line ended by an editor that writes CR LF is still whole.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (const auto roll = parseHistoryLine(line, catalogue)) {
            countRoll(*roll, roll->ownDice ? contents.ownCounts : contents.counts);
            contents.lines.emplace_back(line);
        } else if (isTypedHistoryLine(line, catalogue)) {
            contents.lines.emplace_back(line);
        }
    }
    return contents;
}

FaceCounts countsOf(const FaceCounts& programRolls, const FaceCounts& ownDice, FairnessSource source) {
    if (source == FairnessSource::ProgramRolls) return programRolls;
    if (source == FairnessSource::OwnDice) return ownDice;
    FaceCounts both = programRolls;
    for (std::size_t face = 0; face < both.size(); ++face) both[face] += ownDice[face];
    return both;
}

FaceCounts countsOf(const HistoryContents& contents, FairnessSource source) {
    return countsOf(contents.counts, contents.ownCounts, source);
}

std::string_view newestHalf(std::string_view text, std::uint64_t capBytes) {
    return newestLines(text, static_cast<std::size_t>(capBytes / 2));
}

}  // namespace plomvex
