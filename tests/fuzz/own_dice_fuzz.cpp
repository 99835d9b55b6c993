#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dice/own_dice.h"

// What --check-dice reads: the first line names the die, the rest is what it showed, as a player
// or a spreadsheet wrote it. Besides crashes, it stops on answers that break their own promises.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const plomvex::DiceCatalogue catalogue = [] {
        plomvex::DiceCatalogue built;
        plomvex::buildDiceCatalogue(built);
        return built;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t end = text.find('\n');
    const auto kind = plomvex::readOwnDiceKind(text.substr(0, end), catalogue);
    const auto* read = std::get_if<plomvex::OwnDiceKind>(&kind);
    if (!read) return 0;
    if (read->faces.size() < 2 || read->faces.size() > 1000) std::abort();
    // Words as a player's language might give them: some with a space, one the same as another's.
    const auto words = [](std::string_view face) -> std::string_view {
        if (face == "Тупик") return "Dead end";
        if (face == "Зал") return "Dead";
        return face;
    };
    const std::string_view rolls = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const plomvex::OwnRolls own = plomvex::readOwnRolls(rolls, *read, words);
    if (own.errors.size() > plomvex::kMaxOwnRollErrorsTold || own.errors.size() > own.errorCount) std::abort();
    if (own.errors.size() < std::min(own.errorCount, plomvex::kMaxOwnRollErrorsTold)) std::abort();
    for (const int face : own.faces)
        if (face < 0 || static_cast<std::size_t>(face) >= read->faces.size()) std::abort();
    for (const plomvex::OwnRollError& e : own.errors)
        if (e.line < 1 || e.column < 1 || e.entry.empty() || e.column > rolls.size() + 1) std::abort();
    std::int64_t counted = 0;
    for (const std::int64_t c : plomvex::countOwnRolls(own, *read)) counted += c;
    if (counted != static_cast<std::int64_t>(own.faces.size())) std::abort();
    return 0;
}
