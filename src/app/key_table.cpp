#include <string>

#include "app/keys.h"

// Apart from the key handling, so that --help in the terminal takes the table alone and none of
// the window's code with it.

namespace plomvex {

std::string_view keysHelp() {
    // The keys in a column of 30, their words after; keys too long for it on a line of their own.
    constexpr std::size_t kKeysColumn = 30;
    static const std::string text = [] {
        std::string out = "Mouse and keys:\n";
        for (const KeyRow& row : kKeyRows) {
            if (row.keys.empty()) continue;
            out += "  ";
            out += row.keys;
            if (row.keys.size() + 2 <= kKeysColumn)
                out += std::string(kKeysColumn - row.keys.size(), ' ');
            else
                out += "\n" + std::string(kKeysColumn + 2, ' ');
            out += row.what;
            out += "\n";
        }
        return out;
    }();
    return text;
}

std::string_view menuShortcut(KeyAction action) {
    for (const KeyRow& row : kKeyRows)
        if (row.action == action) return row.shortcut;
    return {};
}

}  // namespace plomvex
