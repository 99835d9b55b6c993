/*
 * Turns the kind files of two folders into the catalogue's custom kinds, and each file it has to
 * leave out into one line of text. readFolder lists, filters and reads one folder, passing on
 * texts and refusals; acceptKinds then judges the texts of both folders together. loadCustomKinds
 * adds the pictures, merges the two lots of refusals, tells them in file order and only then hands
 * the kinds to the catalogue.
 */
#include "app/kind_files.h"

#include <algorithm>

#include "base/text.h"

namespace plomvex {

namespace {

std::string_view words(const TextTranslator& translate, std::string_view text) { return translate ? translate(text) : text; }

bool isKindFile(std::string_view name) {
    // The length test also guards the substr below, whose start would wrap round for a name
    // shorter than the ending. A name that is nothing but the ending is turned away too.
    if (name.starts_with('.') || name.size() <= kKindFileEnding.size()) return false;
    // "WEATHER.TXT" as a Windows tool may name it.
    const std::string_view ending = name.substr(name.size() - kKindFileEnding.size());
    // Only the name's letters are lowered, so kKindFileEnding itself has to be in lower case. The
    // folding covers A to Z alone and does not depend on the locale.
    return std::equal(ending.begin(), ending.end(), kKindFileEnding.begin(), kKindFileEnding.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// Keeps the pattern and its fields beside the finished English message, because kindRefusalText
// has to fill the fields again into the translated pattern.
KindRefusal refusal(std::string path, std::string_view pattern, std::vector<std::pair<std::string_view, std::string>> fields = {}) {
    KindFileError error;
    error.pattern = pattern;
    error.message = std::string(pattern);
    for (const auto& [name, value] : fields) error.message = fillIn(error.message, name, value);
    error.fields = std::move(fields);
    return {std::move(path), std::move(error)};
}

// One folder's files, read; what cannot be read is refused here already.
void readFolder(std::string_view folder, FileSystem& files, std::vector<KindFile>& read, std::vector<KindRefusal>& refused) {
    const auto entries = files.folderEntries(std::string(folder));
    // A folder that gives no listing is passed over without a refusal.
    if (!entries) return;
    std::vector<std::string> names;
    for (const std::string& name : *entries)
        if (isKindFile(name)) names.push_back(name);
    // Sorting comes before the cut below, so which files stay depends on their names and not on
    // the order of the listing. The order is by bytes: "Zoo.txt" comes before "apple.txt".
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxKindFiles) {
        refused.push_back(refusal(std::string(folder), kKindTooManyFiles, {{"most", std::to_string(kMaxKindFiles)}}));
        names.resize(kMaxKindFiles);
    }
    for (const std::string& name : names) {
        std::string path = std::string(folder) + name;
        // Looked at before it is opened: a FIFO is never opened, so nothing waits for a writer.
        const FileKind kind = files.fileKind(path);
        if (kind == FileKind::Missing) continue;  // gone since the listing
        if (kind == FileKind::Other) {
            refused.push_back(refusal(std::move(path), kKindNotRegular));
            continue;
        }
        // One byte more than allowed is asked for, so that the size check below can tell a file of
        // exactly the limit, which passes, from a longer one.
        const auto bytes = files.readWholeFile(path, kMaxKindFileBytes + 1);
        if (!bytes) {
            refused.push_back(refusal(std::move(path), kKindUnreadable));
            continue;
        }
        if (bytes->size() > kMaxKindFileBytes) {
            refused.push_back(refusal(std::move(path), kKindTooLarge));
            continue;
        }
        read.push_back({std::move(path), std::string(bytes->begin(), bytes->end())});
    }
}

}  // namespace

std::string kindRefusalText(const KindRefusal& refusal, const TextTranslator& translate) {
    const KindFileError& e = refusal.error;
    // An error without a pattern has only its finished message, which then stays untranslated.
    std::string message = e.pattern.empty() ? e.message : std::string(words(translate, e.pattern));
    for (const auto& [name, value] : e.fields) message = fillIn(message, name, value);
    // The message goes in last, so a "{line}" that happens to stand in it is not replaced by the
    // number.
    if (e.line > 0) message = fillIn(fillIn(words(translate, kKindLine), "line", std::to_string(e.line)), "message", message);
    return refusal.file + ": " + message;
}

void loadCustomKinds(DiceCatalogue& catalogue, FileSystem& files, const std::function<void(std::string_view)>& tell,
                     const TextTranslator& translate) {
    std::vector<KindFile> read;
    std::vector<KindRefusal> refused;
    readFolder(kShippedKindsFolder, files, read, refused);
    readFolder(kPlayerKindsFolder, files, read, refused);
    ReadKinds kinds = acceptKinds(std::move(read), notationNameTaken);
    refused.insert(refused.end(), kinds.refused.begin(), kinds.refused.end());
    for (CustomKind& kind : kinds.kinds) {
        const std::string stem = kind.file.substr(0, kind.file.size() - kKindFileEnding.size());
        if (files.fileKind(stem + ".gif") == FileKind::Regular) kind.picture = stem + ".gif";
        if (files.fileKind(stem + "@2x.gif") == FileKind::Regular) kind.picture2x = stem + "@2x.gif";
    }
    // Told in the order of the files, whatever refused them.
    std::stable_sort(refused.begin(), refused.end(), [](const KindRefusal& a, const KindRefusal& b) {
        // The folder is compared first because by path alone "data/dice/" would come before
        // "dice/". The sort is stable, so several refusals of one file keep the order in which
        // they were found.
        const bool aShipped = a.file.starts_with(kShippedKindsFolder);
        const bool bShipped = b.file.starts_with(kShippedKindsFolder);
        return aShipped != bShipped ? aShipped : a.file < b.file;
    });
    if (tell)
        for (const KindRefusal& r : refused) tell("plomvex: " + kindRefusalText(r, translate));
    // This replaces the list, so loading again does not add the same kinds twice.
    catalogue.customKinds = std::move(kinds.kinds);
}

std::vector<std::string> fileKindNames(FileSystem& files) {
    // The kinds go into a catalogue of its own that is dropped on return, so no caller's catalogue
    // changes.
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    loadCustomKinds(catalogue, files, [](std::string_view) {});
    std::vector<std::string> names;
    for (const CustomKind& kind : catalogue.customKinds) names.push_back(kind.name);
    return names;
}

}  // namespace plomvex
