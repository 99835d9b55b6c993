/*
 * Builds the list of language names from environment variables, which it reads through the
 * function passed in. The first non-empty locale variable decides whether there is a list at all;
 * LANGUAGE's entries then go ahead of that locale.
 */
#include "platform/languages.h"

#include <string_view>

namespace plomvex {

namespace {

// "de_DE.UTF-8@euro" gives "de_DE" and "de"; "C", "POSIX" and their variants give nothing.
void addLocale(std::string_view locale, std::vector<std::string>& out) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return;
    out.emplace_back(locale);
    const auto underscore = locale.find('_');
    if (underscore != std::string_view::npos) out.emplace_back(locale.substr(0, underscore));
}

}  // namespace

std::vector<std::string> languagesFromEnvironment(const std::function<std::string(const char* name)>& variable) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = variable(name);
        if (!locale.empty()) break;
    }
    std::vector<std::string> out;
    const std::string_view bare = std::string_view(locale).substr(0, locale.find_first_of(".@"));
    if (bare.empty() || bare == "C" || bare == "POSIX") return out;
    // With LANG de_AT.UTF-8 and LANGUAGE fr:en_GB the result is fr, en_GB, en, de_AT, de.
    // Duplicates are kept.
    const std::string list = variable("LANGUAGE");
    std::string_view rest = list;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        // An empty entry, as in "fr::en", adds nothing.
        addLocale(rest.substr(0, colon), out);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    addLocale(locale, out);
    return out;
}

}  // namespace plomvex
