#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "settings/options.h"

namespace plomvex {

// The shown texts of one language: the program's own texts to a translation. A text without
// one stays as the program writes it, so with no catalogue every text is the program's own.
// Looked up by a view of the text, so that a pass translating the strip's words allocates nothing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Translations {
    std::string language;
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> texts;
};

// The text in the chosen language. The view lives as long as `translations` and `text`.
std::string_view translate(const Translations& translations, std::string_view text);
// The text as the catalogue translates it for one place (its msgctxt, such as a shorter word
// where there is little room), else as translate() does.
std::string_view translate(const Translations& translations, std::string_view context, std::string_view text);

// The msgctxt of the strip's labels: forms short enough for a die's column.
inline constexpr std::string_view kStripContext = "strip";

// Reads a compiled gettext catalogue (.mo, either byte order). Our own reader rather than the C
// library's gettext, which only translates when setlocale() finds the locale installed, reads
// its catalogues from a system folder and does not exist on Windows: this one reads the same
// file the same way everywhere. False, with nothing taken, for a file that is no catalogue.
bool readCatalogue(std::span<const std::uint8_t> bytes, Translations& translations);

// The catalogues that ship, with each language's name in that language, for the menu.
struct Language {
    std::string_view code;
    std::string_view name;
};
inline constexpr Language kLanguages[] = {
    {"en", "English"}, {"de", "Deutsch"},  {"es", "Español"},    {"fr", "Français"},
    {"pl", "Polski"},  {"ru", "Русский"}, {"uk", "Українська"},
};

inline constexpr std::string_view kCatalogueFolder = "locale/";
// A catalogue of a few hundred texts takes some ten kilobytes.
inline constexpr std::size_t kCatalogueMaxBytes = 1024 * 1024;

// The first of the wanted languages with a catalogue that reads; empty translations when none.
Translations loadTranslations(std::span<const std::string> wanted, FileSystem& files);
// The catalogue of the language chosen in the menu, else of the first the system asks for that
// ships; none (the program's own texts) without either.
Translations chosenTranslations(const Options& options, std::span<const std::string> system, FileSystem& files);

}  // namespace plomvex
