/*
 * Turns two small text files into lists of rolls and back. For saved rolls the lines themselves
 * are kept and each roll holds the index of its own line, so changing a roll rewrites that one
 * line and leaves its neighbours alone; recent rolls are a plain list written after the kept
 * lines. Loading records in `file` what was found, and saving hands that on to
 * replaceChoicesFile(), so the struct that was loaded is the one to change and save.
 */
#include "settings/rolls.h"

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "settings/settings.h"

namespace plomvex {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view withoutByteOrderMark(std::string_view text) {
    // A text shorter than three bytes just compares unequal, as substr() cuts to what there is.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// A byte-order mark is read only at the start of the file: one that begins a line, a name or a
// roll there would go when the file is read back, so it is never taken into one.
std::string_view bare(std::string_view text) {
    text = trimmed(text);
    while (text.starts_with("\xEF\xBB\xBF")) text = trimmed(text.substr(3));
    return text;
}

// Lines of the text; the blank ones at its end are its last line end, not lines to keep.
std::vector<std::string_view> linesOf(std::string_view text) {
    // Views into the caller's text, which must outlive them; blank lines between others stay in
    // the list.
    std::vector<std::string_view> lines;
    std::size_t position = 0;
    text = withoutByteOrderMark(text);
    while (position < text.size()) lines.push_back(readLine(text, position));
    while (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
    return lines;
}

// Ends every line with a single LF, so a file read with CR LF is written back with LF.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A roll's line: the name, '=', the expression, neither blank.
std::optional<SavedRoll> rollOf(std::string_view line) {
    if (!isValidUtf8(line) || bare(line).starts_with('#')) return std::nullopt;
    // The first '=' splits, so an expression may hold others: "fire = 2d6+3" gives the name "fire"
    // and the expression "2d6+3".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = bare(line.substr(0, equals));
    const std::string_view expression = bare(line.substr(equals + 1));
    if (!isRollName(name) || expression.empty()) return std::nullopt;
    // The line index is not known here; parseSavedRolls() sets it.
    return SavedRoll{std::string(name), std::string(expression), 0};
}

}  // namespace

// A name must equal its own bare() form, since rollOf() strips outer blanks and marks and would
// read back a different one. The limit counts bytes: 33 letters of two bytes each make 66 and are
// refused.
bool isRollName(std::string_view name) {
    // A name that begins with '#' would make its line a comment.
    if (bare(name).empty() || bare(name).size() != name.size() || name.size() > kMaxRollNameBytes || !isValidUtf8(name) ||
        name.starts_with('#'))
        return false;
    for (const char ch : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || ch == '[' || ch == ']' || ch == '=') return false;
    }
    return true;
}

SavedRolls parseSavedRolls(std::string_view text) {
    SavedRolls rolls;
    rolls.file = OptionsFile::Read;
    for (const std::string_view line : linesOf(text)) {
        std::optional<SavedRoll> roll = rollOf(line);
        const bool known = roll && std::any_of(rolls.rolls.begin(), rolls.rolls.end(),
                                                [&](const SavedRoll& r) { return r.name == roll->name; });
        if (roll && !known) {
            roll->line = rolls.lines.size();
            rolls.rolls.push_back(std::move(*roll));
        }
        rolls.lines.emplace_back(line);
    }
    return rolls;
}

std::string savedRollsText(const SavedRolls& rolls) { return joined(rolls.lines); }

SavedRolls loadSavedRolls(FileSystem& files) {
    OptionsFile found = OptionsFile::Missing;
    const std::optional<std::string> text = readChoicesFile(files, std::string(kSavedRollsPath), found);
    if (!text) {
        SavedRolls none;
        none.file = found;
        return none;
    }
    return parseSavedRolls(*text);
}

// The name is matched byte for byte and not checked here: one that isRollName() refuses would be
// written but not read back as a roll.
void putSavedRoll(SavedRolls& rolls, std::string_view name, std::string_view expression) {
    const std::string line = std::string(name) + "=" + std::string(expression);
    for (SavedRoll& roll : rolls.rolls)
        if (roll.name == name) {
            roll.expression = expression;
            // Lines are replaced or appended, not inserted or removed, which keeps the index in
            // every other roll valid.
            rolls.lines[roll.line] = line;
            return;
        }
    rolls.rolls.push_back({std::string(name), std::string(expression), rolls.lines.size()});
    rolls.lines.push_back(line);
}

SaveResult saveSavedRolls(SavedRolls& rolls, FileSystem& files, const std::function<void(std::string_view)>& tell) {
    const SaveResult saved = replaceChoicesFile(files, std::string(kSavedRollsPath), rolls.file, savedRollsText(rolls), tell);
    // Without this the next save would still act on what start-up found. After a failed save the
    // old state stays, so the next try starts from it.
    if (saved == SaveResult::Saved) rolls.file = OptionsFile::Read;
    return saved;
}

RecentRolls parseRecentRolls(std::string_view text) {
    RecentRolls recent;
    recent.file = OptionsFile::Read;
    // Going through rememberRoll() holds a file edited by hand to the same rules: "d6", "d8", "d6"
    // leaves d8, d6, and of 25 different rolls the last 20 stay. Blank lines are dropped, unlike
    // in parseSavedRolls().
    for (const std::string_view line : linesOf(text)) {
        const std::string_view roll = bare(line);
        if (roll.empty()) continue;
        if (!isValidUtf8(line) || roll.starts_with('#'))
            recent.keptLines.emplace_back(line);
        else
            rememberRoll(recent, roll);
    }
    return recent;
}

std::string recentRollsText(const RecentRolls& recent) {
    std::vector<std::string> lines = recent.keptLines;
    lines.insert(lines.end(), recent.rolls.begin(), recent.rolls.end());
    return joined(lines);
}

RecentRolls loadRecentRolls(FileSystem& files) {
    OptionsFile found = OptionsFile::Missing;
    const std::optional<std::string> text = readChoicesFile(files, std::string(kRecentRollsPath), found);
    if (!text) {
        RecentRolls none;
        none.file = found;
        return none;
    }
    return parseRecentRolls(*text);
}

void rememberRoll(RecentRolls& recent, std::string_view expression) {
    // The expression must not be a view into recent.rolls: erasing shifts the elements before the
    // next line reads it.
    std::erase(recent.rolls, std::string(expression));
    recent.rolls.emplace_back(expression);
    // With 21 rolls, end() - 20 is the second one, so only the oldest goes; the size test keeps
    // that iterator from falling before begin().
    if (recent.rolls.size() > kRecentRollsKept)
        recent.rolls.erase(recent.rolls.begin(), recent.rolls.end() - static_cast<std::ptrdiff_t>(kRecentRollsKept));
}

SaveResult saveRecentRolls(RecentRolls& recent, FileSystem& files, const std::function<void(std::string_view)>& tell) {
    const SaveResult saved =
        replaceChoicesFile(files, std::string(kRecentRollsPath), recent.file, recentRollsText(recent), tell);
    if (saved == SaveResult::Saved) recent.file = OptionsFile::Read;
    return saved;
}

}  // namespace plomvex
