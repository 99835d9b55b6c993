/*
 * Turns settled rolls into dated text lines, reads such lines back, and adds up faces for the
 * fairness check. A roll built by settledRoll or ownDiceRoll goes through historyLine to text;
 * readHistory cuts a whole text into lines, tries parseHistoryLine on each, then
 * isTypedHistoryLine, and sends the faces to the program's counts or to those of the player's own
 * dice. fairnessRows then lays the counts out in rows, chooseRowCounts puts in the own dice where
 * wanted, and judgeRow tests a row. Writer and reader lean on the same separators and untranslated
 * labels, so a change to one side needs the same change on the other.
 */
#include "dice/history.h"

#include "dice/notation.h"
#include "dice/roll_text.h"
#include "dice/notation.h"

#include <algorithm>
#include <cstdio>
#include <variant>

namespace plomvex {

namespace {

// These four pieces are both written by customRollText and looked for by the parsers below. If the
// wording of one changes, lines already saved with the old wording no longer read as rolls.
constexpr std::string_view kHeld = kRollHeld;
constexpr std::string_view kListStart = kRollListStart;
constexpr std::string_view kSeparator = kRollSeparator;
constexpr std::string_view kTotal = kRollTotal;
// "2026-12-15 14:03:07" and the two spaces after it.
constexpr std::size_t kTimeLength = 19;
constexpr std::string_view kAfterTime = "  ";

// The caller must have checked that at + n lies within the text, since the characters are indexed
// directly. On failure value holds the digits read so far and must not be used.
bool digitsAt(std::string_view text, std::size_t at, std::size_t n, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Reads only the first 19 characters and ignores what follows, so callers pass a whole line and
// check the gap after the time themselves.
std::optional<LocalTime> parseTime(std::string_view text) {
    LocalTime t;
    // The length test has to come first: it makes the fixed indexes here and in the digitsAt calls
    // valid.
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
    // Face numbers index faceLabels directly, and the search stays within the kind's range, so the
    // same label in another kind is not found by mistake.
    for (std::int32_t f = range.first; f <= range.last; ++f)
        if (catalogue.faceLabels[static_cast<std::size_t>(f)] == label) return f;
    return std::nullopt;
}


// The remainders hold each field to its width, so that an ordinary time gives the 19 characters
// parseTime expects and fits the buffer.
std::string timeText(const LocalTime& t) {
    char time[32];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", t.year % 10000, t.month % 100, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100);
    return time;
}

// Gives null for a negative place, which marks a roll of a built-in kind, and for a place past the
// end of the list. The pointer leads into the catalogue and lasts only as long as its list stays
// unchanged.
const CustomKind* customKindAt(std::int32_t place, const DiceCatalogue& catalogue) {
    if (place < 0 || static_cast<std::size_t>(place) >= catalogue.customKinds.size()) return nullptr;
    return &catalogue.customKinds[static_cast<std::size_t>(place)];
}

// "Weather: Rain, Sun (held), Sun", a numbered kind's total and a symbol kind's tally after.
std::string customRollText(const HistoryRoll& roll, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    // The roll's place may not exist in this catalogue; the line then shows a question mark
    // instead of indexing past the list.
    const CustomKind* kind = customKindAt(roll.customKind, catalogue);
    if (!kind) return "?";
    // The catalogue's language is used only together with a translator. parseCustomLine compares
    // with kind.name and face.label, so a line meant to be read back is written without one.
    const std::string_view language = translate ? std::string_view(catalogue.customLanguage) : std::string_view();
    std::string text(customKindName(*kind, language));
    text += kListStart;
    if (roll.ownDice) {
        // One face, never held, with no total nor tally.
        text += customFaceLabel(*kind, static_cast<std::size_t>(std::max(roll.faces[0], 0)), language);
        return text + std::string(translate ? translate(kOwnDiceMark) : kOwnDiceMark);
    }
    std::int64_t total = 0;
    std::vector<int> rolled;
    // The second bound keeps the index within the dice a roll can hold, whatever count says.
    for (int i = 0; i < roll.count && i < kMaxDice; ++i) {
        if (i > 0) text += kSeparator;
        const std::int32_t face = roll.faces[static_cast<std::size_t>(i)];
        text += customFaceLabel(*kind, static_cast<std::size_t>(std::max(face, 0)), language);
        if (isHeld(roll.holds, i)) text += translate ? translate(kHeld) : kHeld;
        // A face outside the kind's list is still written but adds nothing to the total or the
        // tally. Held dice do add: faces of 3 and a held 4 give a total of 7.
        if (face >= 0 && static_cast<std::size_t>(face) < kind->faces.size()) {
            total += kind->faces[static_cast<std::size_t>(face)].number;
            rolled.push_back(face);
        }
    }
    if (kind->meaning == FaceMeaning::Numbers) text += std::string(kTotal) + std::to_string(total);
    if (kind->meaning == FaceMeaning::Symbols) {
        const std::string tally = customTallyText(*kind, customTally(*kind, rolled), language);
        text += std::string(kTallyAfter) + (tally.empty() ? std::string(translate ? translate(kTallyNothing) : kTallyNothing) : tally);
    }
    return text;
}

// The longest of the kind's labels written at `at` and followed by one of `ends` (or the end):
// labels may hold ", " themselves ("yes, and").
struct LabelMatch {
    // The place in the list of labels that was searched, while end is an offset into the whole
    // text, not one counted from the label's start.
    std::size_t face = 0;
    std::size_t end = 0;
};
// The position must not lie past the end of the text. With the labels "yes" and "yes, and", the
// text "yes, and, yes" at 0 fits both, as each is followed by ", "; the longer wins and end is 8.
// The choice is final: callers do not come back to try the shorter one.
template <class Labels>
std::optional<LabelMatch> labelAt(std::string_view text, std::size_t at, const Labels& labels,
                                  std::initializer_list<std::string_view> ends) {
    std::optional<LabelMatch> best;
    for (std::size_t f = 0; f < labels.size(); ++f) {
        const std::string_view label = labels[f];
        // An empty label would match everywhere without moving the position on, so it is passed
        // over.
        if (label.empty() || text.substr(at, label.size()) != label) continue;
        const std::size_t end = at + label.size();
        const std::string_view after = text.substr(end);
        const bool ended = after.empty() || std::any_of(ends.begin(), ends.end(), [&](std::string_view e) { return after.starts_with(e); });
        // Only a strictly longer label replaces the best one, so of equal labels the first in the
        // list is kept.
        if (ended && (!best || label.size() > best->end - at)) best = LabelMatch{f, end};
    }
    return best;
}

// The place of the first face with that face's label.
std::size_t firstWithLabel(const CustomKind& kind, std::size_t face) {
    // With the labels Rain, Sun, Rain, face 2 gives 0 and face 1 gives 1. The face must be a valid
    // place in kind.faces.
    for (std::size_t f = 0; f < face; ++f)
        if (kind.faces[f].label == kind.faces[face].label) return f;
    return face;
}

// Turns a face's place in the file's list into its place in distinctFaces, which is how the count
// vectors of file kinds are ordered. Faces sharing a label therefore share one count.
std::size_t distinctPlace(const CustomKind& kind, std::size_t face) {
    const std::vector<DistinctFace> distinct = distinctFaces(kind);
    const std::size_t first = firstWithLabel(kind, face);
    for (std::size_t d = 0; d < distinct.size(); ++d)
        if (distinct[d].first == first) return d;
    return 0;
}

// The faces of a roll of the strip after "Weather: ", as customRollText writes them.
std::optional<HistoryRoll> parseCustomRoll(const LocalTime& time, std::string_view list, const CustomKind& kind,
                                           std::size_t k) {
    // The labels are views into the kind's own strings, so the kind must stay unchanged while they
    // are in use.
    std::vector<std::string_view> labels;
    for (const CustomFace& face : kind.faces) labels.emplace_back(face.label);
    HistoryRoll roll;
    roll.time = time;
    roll.customKind = static_cast<std::int32_t>(k);
    roll.count = 0;
    std::size_t at = 0;
    std::int64_t total = 0;
    std::vector<int> rolled;
    while (true) {
        // Checked before the next die is stored, so a line with more than kMaxDice faces is
        // refused rather than written past the arrays.
        if (roll.count == kMaxDice) return std::nullopt;
        const auto match = labelAt(list, at, labels, {kSeparator, kHeld, kTotal, kTallyAfter});
        if (!match) return std::nullopt;
        // Text cannot tell apart two faces with the same label, so a roll read back names the
        // first of them even if another was rolled.
        const std::size_t face = firstWithLabel(kind, match->face);
        at = match->end;
        const bool held = list.substr(at).starts_with(kHeld);
        if (held) at += kHeld.size();
        roll.faces[static_cast<std::size_t>(roll.count)] = static_cast<std::int32_t>(face);
        roll.holds.held[static_cast<std::size_t>(roll.count)] = held ? 1 : 0;
        ++roll.count;
        total += kind.faces[face].number;
        rolled.push_back(static_cast<int>(face));
        // Without a separator the faces are over, and whatever is left is checked below against
        // the kind's total or tally.
        if (!list.substr(at).starts_with(kSeparator)) break;
        at += kSeparator.size();
    }
    const std::string_view after = list.substr(at);
    // What follows the faces must be what the roll gives: a line cut short is no roll.
    if (kind.meaning == FaceMeaning::Numbers) {
        // The total is worked out again from the faces read: after faces numbered 3 and 4 the line
        // must end with the total mark and exactly "7".
        if (after != std::string(kTotal) + std::to_string(total)) return std::nullopt;
    } else if (kind.meaning == FaceMeaning::Symbols) {
        const std::string tally = customTallyText(kind, customTally(kind, rolled), "");
        if (after != std::string(kTallyAfter) + (tally.empty() ? std::string(kTallyNothing) : tally)) return std::nullopt;
    } else if (!after.empty()) {
        // A kind with neither total nor tally allows nothing after its last face.
        return std::nullopt;
    }
    return roll;
}

// The first kind whose name is followed by the list start decides: if its faces do not fit, the
// result is nothing and later kinds are not tried.
std::optional<HistoryRoll> parseCustomLine(const LocalTime& time, std::string_view rest, const DiceCatalogue& catalogue) {
    for (std::size_t k = 0; k < catalogue.customKinds.size(); ++k) {
        const CustomKind& kind = catalogue.customKinds[k];
        if (!rest.starts_with(kind.name) || !rest.substr(kind.name.size()).starts_with(kListStart)) continue;
        const std::string_view list = rest.substr(kind.name.size() + kListStart.size());
        // A line the strip's rolls write reads as it always has; a label of a file may hold
        // " (own dice)" itself.
        if (auto roll = parseCustomRoll(time, list, kind, k)) return roll;
        if (!list.ends_with(kOwnDiceMark)) return std::nullopt;
        const std::string_view label = list.substr(0, list.size() - kOwnDiceMark.size());
        // The whole remaining text must equal one label, since an own-dice line holds a single
        // face. Of equal labels the first gives the face.
        for (std::size_t f = 0; f < kind.faces.size(); ++f)
            if (kind.faces[f].label == label) return ownFileDiceRoll(time, static_cast<std::int32_t>(k), static_cast<std::int32_t>(f));
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// The count is forced into 1 to kMaxDice, and hold marks are copied as 1 or 0 for just those dice.
// The faces are copied as given, without a range check, which is why the counting functions test
// each face again.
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

// The one face goes in place 0, and the ownDice flag makes historyLine write a single die with the
// own-dice mark, without holds or total.
HistoryRoll ownDiceRoll(const LocalTime& time, DiceKind kind, std::int32_t face) {
    HistoryRoll roll;
    roll.time = time;
    roll.kind = kind;
    roll.faces[0] = face;
    roll.ownDice = true;
    return roll;
}

// The built-in kind is only a filler here: a customKind of 0 or more makes the writing and
// counting functions look at the file's kind instead.
HistoryRoll ownFileDiceRoll(const LocalTime& time, std::int32_t customKind, std::int32_t face) {
    HistoryRoll roll = ownDiceRoll(time, DiceKind{}, face);
    roll.customKind = customKind;
    return roll;
}

namespace {

std::string timeAndGap(const LocalTime& t) { return timeText(t) + std::string(kAfterTime); }

}  // namespace

// The rolled text starts at character 21, after 19 of time and 2 spaces; the readers cut the same
// length off before passing the rest to countTypedRoll.
std::string typedHistoryLine(const LocalTime& time, std::string_view rolledLine) {
    return timeAndGap(time) + std::string(rolledLine);
}

// Tells whether the text after the time begins with an expression that parses and has something
// after it. The dice themselves are not checked here; countTypedRoll does that and may still find
// nothing to count.
bool isTypedHistoryLine(std::string_view line, const DiceCatalogue& catalogue) {
    if (!parseTime(line) || line.substr(kTimeLength, kAfterTime.size()) != kAfterTime) return false;
    const std::string_view rest = line.substr(kTimeLength + kAfterTime.size());
    // What a crash cut short was ended with the file's mark (" (cut)") before the next line came;
    // no roll's line ends so.
    if (rest.empty() || rest.ends_with(" (cut)")) return false;
    // The expression ends at the first ": " after which nothing is left of it: a label or a
    // comment may hold ": " of its own.
    for (std::size_t colon = rest.find(": "); colon != std::string_view::npos; colon = rest.find(": ", colon + 1)) {
        // A colon and space at the very end, as in "2d6: ", leave no result after them, and no
        // later colon could do better.
        if (colon + 2 >= rest.size()) return false;
        // If the text before this colon does not parse, the colon may belong to a label, so the
        // loop goes on to the next one with a longer expression.
        if (std::holds_alternative<ParsedNotation>(parseNotation(rest.substr(0, colon), catalogue))) return true;
    }
    return false;
}

std::string historyLine(const HistoryRoll& roll, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    // Returns a view, so the translator must hand back text that outlives the call.
    auto words = [&](std::string_view text) { return translate ? translate(text) : text; };
    if (roll.customKind >= 0) return timeText(roll.time) + std::string(kAfterTime) + customRollText(roll, catalogue, translate);
    std::string line = timeAndGap(roll.time);
    // A roll of the player's own dice is its one face and the mark, never held, with no total.
    writeRollText([&](std::string_view piece) { line += piece; }, words,
                  [&](std::size_t face) { return words(catalogue.faceLabels[face]); }, roll.kind,
                  roll.ownDice ? 1 : roll.count, roll.faces, roll.ownDice ? nullptr : &roll.holds, !roll.ownDice,
                  catalogue);
    if (roll.ownDice) line += words(kOwnDiceMark);
    return line;
}

// Reads the line in the order time, built-in kind, then kinds from files. A typed roll normally
// gives nothing here, which is why callers ask isTypedHistoryLine next.
std::optional<HistoryRoll> parseHistoryLine(std::string_view line, const DiceCatalogue& catalogue) {
    HistoryRoll roll;
    const auto time = parseTime(line);
    if (!time || line.substr(kTimeLength, kAfterTime.size()) != kAfterTime) return std::nullopt;
    roll.time = *time;
    std::string_view rest = line.substr(kTimeLength + kAfterTime.size());

    std::optional<DiceKind> kind;
    // Built-in names are tried before those of files, so a file kind with the same name would be
    // read as the built-in one. Requiring the list start right after the name keeps one name from
    // matching the beginning of a longer one.
    for (const DiceKind k : kAllKinds) {
        const std::string_view name = kKindNames[k.index()];
        if (rest.starts_with(name) && rest.substr(name.size()).starts_with(kListStart)) {
            kind = k;
            rest.remove_prefix(name.size() + kListStart.size());
            break;
        }
    }
    if (!kind) return parseCustomLine(roll.time, rest, catalogue);
    roll.kind = *kind;

    const KindRange range = catalogue.kindRanges[roll.kind.index()];
    // This comes before the search for a total, because a line of the player's own dice has none
    // and would otherwise be refused for a numbered kind.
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
        // Four digits at most keep the value below 10000, so the sum cannot overflow; a longer
        // number is refused.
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
        // Built-in labels are found by cutting at each separator, so they must not contain it;
        // kinds from files go through labelAt instead, which allows it.
        const auto end = rest.find(kSeparator);
        // For the last item end is npos, and substr then takes all that is left.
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

// Held dice are left out, so a face kept through several rolls is not counted again each time.
// Rolls of file kinds are turned away first: their faces are places in the kind's own list, and
// face 0 would otherwise be added to the built-in face numbered 0.
void countRoll(const HistoryRoll& roll, FaceCounts& counts) {
    if (roll.customKind >= 0) return;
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
        // Text after the last line feed is not read, as it may be a line still being written or
        // cut short.
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // A line ended by an editor that writes CR LF is still whole.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (const auto roll = parseHistoryLine(line, catalogue)) {
            // The player's own dice go into separate tables so that they do not mix with the
            // program's generator; countsOf can join them later.
            if (roll->ownDice) {
                countOwnRoll(*roll, catalogue, contents.ownCounts, contents.ownFiles);
            } else {
                // The first call fills the table of built-in faces and does nothing for a file
                // kind; the second fills the wider counts, which also take file kinds and typed
                // rolls.
                countRoll(*roll, contents.counts);
                countRoll(*roll, catalogue, contents.dice);
            }
            contents.lines.emplace_back(line);
        } else if (isTypedHistoryLine(line, catalogue)) {
            // Only a whole line: one a crash cut short and the next roll marked is no roll.
            countTypedRoll(line.substr(kTimeLength + kAfterTime.size()), catalogue, contents.dice);
            // The line is kept even if countTypedRoll could count none of its dice, and typed dice
            // never reach contents.counts.
            contents.lines.emplace_back(line);
        }
    }
    return contents;
}

// Any source other than the two named ones gives the sum: 10 program rolls and 3 own rolls of a
// face make 13. Neither input is changed.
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

// Asks for half the cap in bytes, rounded down: a cap of 1001 gives 500.
std::string_view newestHalf(std::string_view text, std::uint64_t capBytes) {
    return newestLines(text, static_cast<std::size_t>(capBytes / 2));
}

// Goes through settledRoll for the same limits on count and holds, then sets the place that marks
// it as a file kind's roll.
HistoryRoll settledCustomRoll(const LocalTime& time, std::int32_t customKind, int count, const RollResults& faces,
                              const HoldState& holds) {
    HistoryRoll roll = settledRoll(time, DiceKind{}, count, faces, holds);
    roll.customKind = customKind;
    return roll;
}

namespace {

// Counts are kept under the kind's name, one for each different label. With the labels Rain, Sun,
// Rain, a roll of face 0 and one of face 2 raise the same count.
void countCustomRoll(const HistoryRoll& roll, const DiceCatalogue& catalogue, CustomCounts& counts) {
    const CustomKind* kind = customKindAt(roll.customKind, catalogue);
    if (!kind) return;
    std::vector<std::int64_t>& mine = counts[kind->name];
    // A new entry starts empty, so it must be sized before it is indexed. A roll with every die
    // held therefore still leaves an entry of zeros.
    mine.resize(distinctFaces(*kind).size());
    for (int i = 0; i < roll.count && i < kMaxDice; ++i) {
        const std::int32_t face = roll.faces[static_cast<std::size_t>(i)];
        if (isHeld(roll.holds, i) || face < 0 || static_cast<std::size_t>(face) >= kind->faces.size()) continue;
        ++mine[distinctPlace(*kind, static_cast<std::size_t>(face))];
    }
}

}  // namespace

// A negative customKind means a built-in kind; the other rolls are counted by the labels of their
// file kind.
void countRoll(const HistoryRoll& roll, const DiceCatalogue& catalogue, DieCounts& counts) {
    if (roll.customKind < 0) countRoll(roll, counts.kinds);
    else countCustomRoll(roll, catalogue, counts.custom);
}

void countOwnRoll(const HistoryRoll& roll, const DiceCatalogue& catalogue, FaceCounts& ten, CustomCounts& files) {
    if (roll.customKind < 0) countRoll(roll, ten);
    else countCustomRoll(roll, catalogue, files);
}

namespace {

// One die of a typed roll's line: "~3~", "6!", "14!!", "+1", "5*", "Север", "SA".
struct ShownDie {
    // Set for dice shown as numbers; a die read by its label leaves this at 0 and sets face
    // instead.
    std::int64_t value = 0;
    std::size_t face = 0;  // a word's or a label's place
    bool compounded = false;
};

// Steps at past an optional sign and up to nine digits: "-1" gives -1, while a sign alone fails. A
// tenth digit is left unread, and the caller then refuses the line. The position may have moved
// even on failure, and die.value must start at 0.
bool readNumberDie(std::string_view text, std::size_t& at, ShownDie& die) {
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9) die.value = die.value * 10 + (text[at++] - '0');
    if (at == start) return false;
    if (negative) die.value = -die.value;
    return true;
}

// The marks after a face, and the tilde that closes a struck one.
void readMarks(std::string_view text, std::size_t& at, bool struck, ShownDie& die) {
    // The double mark is tested first, since it also begins with a single one. A compounded number
    // such as "14!!" adds several throws together, so it is no face and countPool does not count
    // it.
    if (text.substr(at).starts_with("!!")) {
        die.compounded = true;
        at += 2;
    } else if (text.substr(at).starts_with("!")) {
        ++at;
    }
    if (text.substr(at).starts_with("*")) ++at;
    // The closing tilde is taken only if the die began with one; a stray tilde stays and makes
    // countPool fail.
    if (struck && text.substr(at).starts_with("~")) ++at;
}

// Both vectors under one key must be of the same length, because resize would cut a longer one.
// Within one catalogue they are, as the length follows from the sides or from the kind's different
// faces.
void addInto(DieCounts& into, const DieCounts& from) {
    for (std::size_t f = 0; f < into.kinds.size(); ++f) into.kinds[f] += from.kinds[f];
    for (const auto& [sides, counts] : from.sides) {
        auto& mine = into.sides[sides];
        mine.resize(counts.size());
        for (std::size_t i = 0; i < counts.size(); ++i) mine[i] += counts[i];
    }
    for (std::size_t i = 0; i < 3; ++i) into.fudge[i] += from.fudge[i];
    for (const auto& [name, counts] : from.custom) {
        auto& mine = into.custom[name];
        mine.resize(counts.size());
        for (std::size_t i = 0; i < counts.size(); ++i) mine[i] += counts[i];
    }
}

// The kind of the list whose faces are 1 to `sides`: Classic, Dice D8, D12, D20.
std::optional<DiceKind> numberedKindOf(int sides) {
    // These numbers are the kinds' places in the catalogue and must follow any change in its
    // order. Dice with other sides, a d10 for example, are counted by their number of sides
    // instead.
    switch (sides) {
        case 6: return DiceKind(0);
        case 8: return DiceKind(2);
        case 12: return DiceKind(3);
        case 20: return DiceKind(4);
        default: return std::nullopt;
    }
}

// The dice of one pool between its brackets, from `at` (at the '['), added to counts.
bool countPool(std::string_view shown, std::size_t& at, const DicePool& pool, const DiceCatalogue& catalogue,
               DieCounts& counts) {
    // On success the position ends just after the closing bracket, ready for the next pool. On
    // failure some dice may already be counted, so the caller passes counts it can throw away.
    if (at >= shown.size() || shown[at] != '[') return false;
    ++at;
    // Null also when the pool names a place the catalogue does not have.
    const CustomKind* custom = pool.sidesKind == SidesKind::Custom ? customKindAt(pool.customKind, catalogue) : nullptr;
    const bool tenWords = pool.sidesKind == SidesKind::Kind && !facesAreNumbers(pool.kind);
    std::vector<std::string_view> labels;
    if (custom)
        for (const CustomFace& face : custom->faces) labels.emplace_back(face.label);
    if (tenWords) {
        const KindRange range = catalogue.kindRanges[pool.kind.index()];
        for (std::int32_t f = range.first; f <= range.last; ++f) labels.push_back(catalogue.faceLabels[static_cast<std::size_t>(f)]);
    }
    // Each extra die of a penetrating pool shows one less than it rolled, and which are extra
    // the line does not always tell: such a pool counts no die.
    const bool penetrating = pool.modifiers.explode && pool.modifiers.explosion == PoolModifiers::Explosion::Penetrate;
    while (true) {
        ShownDie die;
        // A struck die was still rolled, so it counts like the others: "[3, ~5~]" of a d6 pool
        // adds one 3 and one 5.
        const bool struck = at < shown.size() && shown[at] == '~';
        if (struck) ++at;
        if (!labels.empty()) {
            // The marks are among the endings because they may stand directly after a label.
            const auto match = labelAt(shown, at, labels, {", ", "]", "~", "!", "*"});
            if (!match) return false;
            die.face = match->face;
            at = match->end;
        } else if (!readNumberDie(shown, at, die)) {
            return false;
        }
        readMarks(shown, at, struck, die);
        // Uncounted dice are still read in full, so that the position moves on and a malformed
        // pool is still noticed.
        if (!die.compounded && !penetrating) {
            switch (pool.sidesKind) {
                case SidesKind::Number: {
                    // This must come before the value is used as an index; a shown value outside 1
                    // to the number of sides makes the whole pool unreadable.
                    if (die.value < 1 || die.value > pool.sides) return false;
                    if (const auto kind = numberedKindOf(pool.sides))
                        ++counts.kinds[static_cast<std::size_t>(catalogue.kindRanges[kind->index()].first + die.value - 1)];
                    else {
                        auto& mine = counts.sides[pool.sides];
                        mine.resize(static_cast<std::size_t>(pool.sides));
                        ++mine[static_cast<std::size_t>(die.value - 1)];
                    }
                    break;
                }
                case SidesKind::Fudge:
                    if (die.value < -1 || die.value > 1) return false;
                    // Shifts -1, 0 and 1 to places 0, 1 and 2.
                    ++counts.fudge[static_cast<std::size_t>(die.value + 1)];
                    break;
                case SidesKind::Kind: {
                    const KindRange range = catalogue.kindRanges[pool.kind.index()];
                    // A label's place already counts from 0, while a shown number counts from 1,
                    // so a 1 becomes face 0 of the range.
                    const std::int64_t face = tenWords ? static_cast<std::int64_t>(die.face) : die.value - 1;
                    if (face < 0 || face > range.last - range.first) return false;
                    ++counts.kinds[static_cast<std::size_t>(range.first + face)];
                    break;
                }
                case SidesKind::Custom: {
                    if (!custom) return false;
                    auto& mine = counts.custom[custom->name];
                    mine.resize(distinctFaces(*custom).size());
                    ++mine[distinctPlace(*custom, die.face)];
                    break;
                }
            }
        }
        if (shown.substr(at).starts_with(", ")) {
            at += 2;
            continue;
        }
        if (at < shown.size() && shown[at] == ']') {
            ++at;
            return true;
        }
        return false;
    }
}

}  // namespace

// Adds all the dice of the line or none. Each colon that could end the heading is tried in turn,
// and the true result means that the heading parsed and each of its pools was read.
bool countTypedRoll(std::string_view rolled, const DiceCatalogue& catalogue, DieCounts& counts) {
    // The heading ends at the first ": " after which the dice follow; a label or a comment may
    // hold ": " of its own.
    for (std::size_t colon = rolled.find(": "); colon != std::string_view::npos; colon = rolled.find(": ", colon + 1)) {
        const std::string_view shown = rolled.substr(colon + 2);
        if (!shown.starts_with('[') && !shown.starts_with('(') && !shown.starts_with('-')) continue;
        auto parsed = parseNotation(rolled.substr(0, colon), catalogue);
        const auto* notation = std::get_if<ParsedNotation>(&parsed);
        // Repeated expressions and those without dice are not counted; the search goes on, as a
        // later colon may give another heading.
        if (!notation || notation->repeat != 1 || notation->pools.empty()) continue;
        // Fresh for each try, so dice from a wrong heading or a half-read pool never reach counts.
        DieCounts found;
        std::size_t at = 0;
        bool whole = true;
        for (const DicePool& pool : notation->pools) {
            // Jumps over whatever stands between pools. For two pools shown as "[3, 4] + [5]" the
            // first search stops at 0 and the second at 9, so the pools must be shown in the order
            // the expression lists them.
            at = shown.find('[', at);
            if (at == std::string_view::npos || !countPool(shown, at, pool, catalogue, found)) {
                whole = false;
                break;
            }
        }
        if (!whole) continue;
        addInto(counts, found);
        return true;
    }
    return false;
}

// Does for a single line what readHistory does for a whole text, with the result telling whether
// it was counted. A line of the player's own dice gives false and changes nothing.
bool countHistoryLine(std::string_view line, const DiceCatalogue& catalogue, DieCounts& counts) {
    if (const auto roll = parseHistoryLine(line, catalogue)) {
        if (roll->ownDice) return false;
        countRoll(*roll, catalogue, counts);
        return true;
    }
    if (!isTypedHistoryLine(line, catalogue)) return false;
    return countTypedRoll(line.substr(kTimeLength + kAfterTime.size()), catalogue, counts);
}

// Built-in and file kinds get a row even without any rolls; dice known only by their sides, and
// Fudge dice, get one only when counted. In each row faces, counts and weights run in parallel,
// and later steps depend on that.
std::vector<FairnessRow> fairnessRows(const DieCounts& counts, const DiceCatalogue& catalogue) {
    std::vector<FairnessRow> rows;
    for (const DiceKind kind : kAllKinds) {
        FairnessRow row;
        row.name = kKindNames[kind.index()];
        row.kind = kind;
        const KindRange range = catalogue.kindRanges[kind.index()];
        for (std::int32_t f = range.first; f <= range.last; ++f) {
            row.faces.emplace_back(catalogue.faceLabels[static_cast<std::size_t>(f)]);
            row.counts.push_back(counts.kinds[static_cast<std::size_t>(f)]);
        }
        row.weights.assign(row.faces.size(), 1);
        rows.push_back(std::move(row));
    }
    for (const auto& [sides, mine] : counts.sides) {
        FairnessRow row;
        row.name = "d" + std::to_string(sides);
        for (int v = 1; v <= sides; ++v) row.faces.push_back(std::to_string(v));
        row.counts = mine;
        // Makes the counts as long as the list of faces even if the stored vector is not.
        row.counts.resize(static_cast<std::size_t>(sides));
        row.weights.assign(row.faces.size(), 1);
        rows.push_back(std::move(row));
    }
    if (counts.fudge[0] + counts.fudge[1] + counts.fudge[2] > 0) {
        FairnessRow row;
        row.name = "dF";
        row.faces = {"-1", "0", "+1"};
        row.counts.assign(counts.fudge.begin(), counts.fudge.end());
        row.weights.assign(3, 1);
        rows.push_back(std::move(row));
    }
    for (std::size_t k = 0; k < catalogue.customKinds.size(); ++k) {
        const CustomKind& kind = catalogue.customKinds[k];
        FairnessRow row;
        row.name = kind.name;
        row.customKind = static_cast<std::int32_t>(k);
        for (const DistinctFace& face : distinctFaces(kind)) {
            row.faces.push_back(kind.faces[face.first].label);
            // A label written on two lines of the file is expected twice as often, so its weight
            // comes from distinctFaces instead of being 1.
            row.weights.push_back(face.weight);
        }
        row.counts.assign(row.faces.size(), 0);
        // A kind that was never rolled has no entry and keeps its zeros; find is used because the
        // counts are constant here.
        if (const auto found = counts.custom.find(kind.name); found != counts.custom.end())
            for (std::size_t i = 0; i < row.counts.size() && i < found->second.size(); ++i) row.counts[i] = found->second[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

Fairness judgeRow(const FairnessRow& row) { return judgeFairness(row.counts, row.weights); }

// Expects a row still holding the program's counts, as fairnessRows gives it. For both sources the
// own counts are added in place, so a second call on the same row would add them twice.
void chooseRowCounts(FairnessRow& row, const FaceCounts& ownTen, const CustomCounts& ownFiles, FairnessSource source,
                     const DiceCatalogue& catalogue) {
    if (source == FairnessSource::ProgramRolls) return;
    // Starts at zero for each face, so a row with no own dice to look up, such as one for typed
    // dice by their sides, becomes all zeros for OwnDice and is unchanged for both sources.
    std::vector<std::int64_t> own(row.counts.size(), 0);
    if (row.kind) {
        const auto mine = kindCounts(ownTen, *row.kind, catalogue);
        // Copying no more than the shorter length keeps both the reading and the writing within
        // bounds.
        std::copy_n(mine.begin(), std::min(mine.size(), own.size()), own.begin());
    } else if (row.customKind >= 0) {
        if (const auto found = ownFiles.find(row.name); found != ownFiles.end())
            std::copy_n(found->second.begin(), std::min(found->second.size(), own.size()), own.begin());
    }
    if (source == FairnessSource::OwnDice) {
        row.counts = std::move(own);
        return;
    }
    for (std::size_t i = 0; i < own.size(); ++i) row.counts[i] += own[i];
}

}  // namespace plomvex
