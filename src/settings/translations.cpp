/*
 * Finds the first wanted language whose shipped catalogue reads, loads it into a hash map from the
 * program's texts to their translations, and answers lookups from that map. A lookup with a
 * context falls back to the text alone and then to the text itself, so callers need no special
 * case for a missing catalogue. The returned views point into the map or the caller's text, and
 * reading another catalogue into the same Translations ends the former.
 */
#include "settings/translations.h"

namespace plomvex {

namespace {

std::uint32_t word(std::span<const std::uint8_t> bytes, std::size_t at, bool bigEndian) {
    // Builds the value from the most significant byte down, so DE 12 04 95 read as little-endian
    // gives 0x950412DE. The caller makes sure that four bytes exist from `at` on.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t b = bytes[at + (bigEndian ? i : 3 - i)];
        value = (value << 8) | b;
    }
    return value;
}

}  // namespace

std::string_view translate(const Translations& translations, std::string_view text) {
    if (translations.texts.empty()) return text;
    const auto found = translations.texts.find(text);
    return found == translations.texts.end() ? text : std::string_view(found->second);
}

std::string_view translate(const Translations& translations, std::string_view context, std::string_view text) {
    if (translations.texts.empty()) return text;
    // A compiled catalogue keys a text with a context as the context, EOT, then the text.
    std::string key;
    key.reserve(context.size() + 1 + text.size());
    key.append(context).append(1, '\x04').append(text);
    const auto found = translations.texts.find(std::string_view(key));
    return found == translations.texts.end() ? translate(translations, text) : std::string_view(found->second);
}

bool readCatalogue(std::span<const std::uint8_t> bytes, Translations& translations) {
    // The fixed header is seven 32-bit words, so past this test the reads up to offset 16 stay
    // inside the bytes.
    if (bytes.size() < 28) return false;
    bool bigEndian = false;
    if (word(bytes, 0, false) != 0x950412DEu) {
        if (word(bytes, 0, true) != 0x950412DEu) return false;
        bigEndian = true;
    }
    // Major revision 0 and 1 share the tables read here.
    if ((word(bytes, 4, bigEndian) >> 16) > 1) return false;
    // Held in 64 bits so that the bounds test below does not wrap: 536870912 entries of 8 bytes
    // are 4294967296 bytes, which would be 0 in 32 bits.
    const std::uint64_t count = word(bytes, 8, bigEndian);
    const std::uint64_t originals = word(bytes, 12, bigEndian);
    const std::uint64_t translated = word(bytes, 16, bigEndian);
    if (originals + count * 8 > bytes.size() || translated + count * 8 > bytes.size()) return false;
    auto text = [&](std::uint64_t table, std::uint64_t i, std::string_view& out) {
        // A table entry is two words, the text's length and then its offset from the start of the
        // file.
        const std::uint64_t length = word(bytes, static_cast<std::size_t>(table + i * 8), bigEndian);
        const std::uint64_t offset = word(bytes, static_cast<std::size_t>(table + i * 8 + 4), bigEndian);
        // Each text is followed by a NUL the length leaves out.
        if (offset + length >= bytes.size()) return false;
        out = {reinterpret_cast<const char*>(bytes.data()) + offset, static_cast<std::size_t>(length)};
        return true;
    };
    // Filled apart, so a bad entry halfway leaves the caller's texts as they were. Where two
    // entries come to the same key, emplace() keeps the first.
    decltype(translations.texts) texts;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string_view original;
        std::string_view translation;
        if (!text(originals, i, original) || !text(translated, i, translation)) return false;
        // The header, and texts left untranslated (or fuzzy, which msgfmt leaves out).
        if (original.empty() || translation.empty()) continue;
        // Plural forms hold the singular first; the program has no plural texts.
        texts.emplace(original.substr(0, original.find('\0')), translation.substr(0, translation.find('\0')));
    }
    translations.texts = std::move(texts);
    return true;
}

Translations loadTranslations(std::span<const std::string> wanted, FileSystem& files) {
    for (const std::string& language : wanted) {
        // Only the names of shipped catalogues reach a path.
        bool shipped = false;
        // The codes must match exactly: "de" leads to locale/de.mo, while "de_AT" is passed over.
        for (const Language& l : kLanguages) shipped = shipped || l.code == language;
        if (!shipped) continue;
        const auto bytes = files.readWholeFile(std::string(kCatalogueFolder) + language + ".mo", kCatalogueMaxBytes);
        Translations translations;
        if (bytes && readCatalogue(*bytes, translations)) {
            translations.language = language;
            return translations;
        }
    }
    return {};
}

Translations chosenTranslations(const Options& options, std::span<const std::string> system, FileSystem& files) {
    // A chosen language stands alone: if its catalogue does not read, the system's languages are
    // not tried. The vector is a named local so that the span into it stays valid during the call.
    const std::vector<std::string> chosen{options.language};
    return loadTranslations(options.language.empty() ? system : std::span<const std::string>(chosen), files);
}

}  // namespace plomvex
