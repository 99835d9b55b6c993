#include "settings/options.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "base/text.h"
#include "settings/settings.h"

namespace plomvex {

namespace {

// Indexed by the value of DiceSize, both when writing a name and when parsing one, so the order
// here must follow the enumerators.
constexpr std::array<std::string_view, 3> kSizeNames = {"normal", "large", "huge"};

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters are compared without regard to case.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Control characters but tab, LF and CR: no text that a person edits in a text editor.
bool hasControlBytes(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<std::uint8_t>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return true;
    }
    return false;
}

// A language code as the catalogues are named: two or three letters, then perhaps "_" and a
// region ("pt_BR"). Anything else could reach a file name.
bool isLanguageCode(std::string_view code) {
    std::size_t letters = 0;
    while (letters < code.size() && code[letters] >= 'a' && code[letters] <= 'z') ++letters;
    if (letters < 2 || letters > 3) return false;
    if (letters == code.size()) return true;
    if (code[letters] != '_' || code.size() - letters - 1 != 2) return false;
    for (std::size_t i = letters + 1; i < code.size(); ++i)
        if (code[i] < 'A' || code[i] > 'Z') return false;
    return true;
}

// A kind's name as a kind file may give it: a letter, then letters and digits, 32 at most.
bool isKindName(std::string_view name) {
    constexpr std::size_t kMaxNameBytes = 32;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.empty() || name.size() > kMaxNameBytes || !letter(name.front())) return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

}  // namespace

std::string_view diceSizeName(DiceSize size) { return kSizeNames[static_cast<std::size_t>(size)]; }

Options parseOptions(std::string_view text) {
    Options options;
    if (hasControlBytes(text)) {
        options.file = OptionsFile::NotText;
        return options;
    }
    options.file = OptionsFile::Read;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::size_t position = 0;
    while (position < text.size()) {
        const std::string_view line = readLine(text, position);
        // Another encoding (a Latin-1 comment): kept byte for byte, never taken for a choice.
        if (!isValidUtf8(line)) {
            options.keptLines.emplace_back(line);
            continue;
        }
        const auto equals = line.find('=');
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos ? std::string_view{} : trimmed(line.substr(equals + 1));
        const int here = static_cast<int>(options.keptLines.size());
        // A known name given twice keeps the first one's place and the last one's value.
        if (equals != std::string_view::npos && sameWord(name, "sound")) {
            if (options.soundLine < 0) options.soundLine = here;
            options.soundOn = !sameWord(value, "off");
            continue;
        }
        if (equals != std::string_view::npos && sameWord(name, "size")) {
            if (options.sizeLine < 0) options.sizeLine = here;
            options.size = DiceSize::Normal;
            for (std::size_t s = 0; s < kSizeNames.size(); ++s)
                if (sameWord(value, kSizeNames[s])) options.size = static_cast<DiceSize>(s);
            continue;
        }
        if (equals != std::string_view::npos && sameWord(name, "language")) {
            if (options.languageLine < 0) options.languageLine = here;
            options.language = isLanguageCode(value) ? std::string(value) : std::string();
            continue;
        }
        if (equals != std::string_view::npos && sameWord(name, "kind")) {
            if (options.kindLine < 0) options.kindLine = here;
            options.kind = isKindName(value) ? std::string(value) : std::string();
            continue;
        }
        options.keptLines.emplace_back(line);
    }
    // Blank lines at the end are the file's last line end, not something to keep.
    while (!options.keptLines.empty() && trimmed(options.keptLines.back()).empty()) options.keptLines.pop_back();
    return options;
}

std::string optionsText(const Options& options) {
    const std::string sound = std::string("sound=") + (options.soundOn ? "on" : "off");
    const std::string size = "size=" + std::string(diceSizeName(options.size));
    const std::string language = "language=" + options.language;
    const std::string kind = "kind=" + options.kind;
    const std::pair<int, const std::string*> known[] = {{options.soundLine, &sound},
                                                        {options.sizeLine, &size},
                                                        {options.languageLine, &language},
                                                        {options.kindLine, options.kind.empty() ? nullptr : &kind}};
    const int kept = static_cast<int>(options.keptLines.size());
    std::string text;
    for (int i = 0; i <= kept; ++i) {
        // A known choice without a place among the kept lines (a new file) comes last; one of the
        // ten kinds is data/cfg.px's to keep, and leaves no line here.
        for (const auto& [line, value] : known)
            if (value && (line == i || (i == kept && (line < 0 || line > kept)))) text += *value + "\n";
        if (i < kept) text += options.keptLines[static_cast<std::size_t>(i)] + "\n";
    }
    return text;
}

std::optional<std::string> readChoicesFile(FileSystem& files, const std::string& path, OptionsFile& found) {
    // One byte past the limit tells a file at the limit from a larger one.
    const auto bytes = files.readWholeFile(path, kOptionsMaxBytes + 1);
    if (!bytes) {
        const FileKind kind = files.fileKind(path);
        found = kind == FileKind::Missing ? OptionsFile::Missing
                : kind == FileKind::Regular ? OptionsFile::Unreadable
                                            : OptionsFile::NoFile;
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (text.size() > kOptionsMaxBytes || hasControlBytes(text)) {
        found = OptionsFile::NotText;
        return std::nullopt;
    }
    found = OptionsFile::Read;
    return text;
}

Options loadOptions(FileSystem& files) {
    OptionsFile found = OptionsFile::Missing;
    const std::optional<std::string> text = readChoicesFile(files, std::string(kOptionsPath), found);
    if (!text) {
        Options none;
        none.file = found;
        return none;
    }
    return parseOptions(*text);
}

SaveResult replaceChoicesFile(FileSystem& files, const std::string& path, OptionsFile found, std::string_view text,
                              const std::function<void(std::string_view)>& tell) {
    if (found == OptionsFile::NotText || found == OptionsFile::Unreadable) {
        // What the program could not take may still be someone's: it is never written over. A
        // name taken by an earlier one gets a number.
        std::string suffix(kOptionsAsideSuffix);
        bool kept = false;
        for (int n = 1; n <= 99 && !kept; ++n) {
            if (n > 1) suffix = std::string(kOptionsAsideSuffix) + "-" + std::to_string(n);
            kept = files.moveAside(path, suffix);
        }
        if (!kept) return SaveResult::CannotCreate;
        if (tell) tell("plomvex: " + path + " was kept aside as " + path + suffix);
    }
    return files.replaceFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string optionsFileProblem(const Options& loaded) {
    const std::string path(kOptionsPath);
    const std::string aside = path + std::string(kOptionsAsideSuffix);
    switch (loaded.file) {
        case OptionsFile::Missing:
        case OptionsFile::Read: return {};
        case OptionsFile::NotText:
            return "plomvex: " + path + " is no text of choices (binary, or over 64 KiB): the defaults hold; " +
                   "a save keeps it aside as " + aside;
        case OptionsFile::Unreadable:
            return "plomvex: " + path + " cannot be read: the defaults hold; a save keeps it aside as " + aside;
        case OptionsFile::NoFile:
            return "plomvex: " + path + " is no file (a folder, a device, a FIFO): the defaults hold, and the " +
                   "choices cannot be saved";
    }
    return {};
}

SaveResult saveOptions(const Options& options, const Options& loaded, FileSystem& files,
                       const std::function<void(std::string_view)>& tell) {
    const std::string text = optionsText(options);
    if (text == optionsText(loaded)) return SaveResult::Saved;
    return replaceChoicesFile(files, std::string(kOptionsPath), loaded.file, text, tell);
}

}  // namespace plomvex
