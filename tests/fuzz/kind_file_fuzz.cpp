/*
 * Turns fuzz bytes into one custom kind and aborts as soon as a result breaks a rule. An error
 * ends the run once it proves to carry a message and a pattern. A kind has its sizes and indices
 * checked first, then its weights and tallies, and last it goes into a catalogue to be parsed,
 * rolled and printed as five dice.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "dice/custom_kinds.h"
#include "dice/notation.h"

// A kind file as a player, an editor or a broken disk may write it. Besides crashes, it stops on
// a kind read that breaks what the reader promises, and on one that notation then cannot roll
// and print.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = plomvex::readCustomKind(text);
    if (const auto* error = std::get_if<plomvex::KindFileError>(&read)) {
        if (error->message.empty() || error->pattern.empty()) std::abort();
        return 0;
    }
    const plomvex::CustomKind& kind = std::get<plomvex::CustomKind>(read);
    if (kind.name.empty() || kind.name.size() > plomvex::kMaxKindNameBytes) std::abort();
    if (kind.faces.size() < static_cast<std::size_t>(plomvex::kMinKindFaces) ||
        kind.faces.size() > static_cast<std::size_t>(plomvex::kMaxKindFaces))
        std::abort();
    // Holds each face index once, so the tallies below are worked out for a roll that shows the
    // whole die.
    std::vector<int> every;
    for (std::size_t f = 0; f < kind.faces.size(); ++f) {
        if (kind.faces[f].label.empty()) std::abort();
        for (const int s : kind.faces[f].symbols)
            if (s < 0 || static_cast<std::size_t>(s) >= kind.symbols.size()) std::abort();
        every.push_back(static_cast<int>(f));
    }
    for (const plomvex::CancelPair& pair : kind.cancels)
        if (pair.kept < 0 || pair.cancels < 0 || static_cast<std::size_t>(pair.kept) >= kind.symbols.size() ||
            static_cast<std::size_t>(pair.cancels) >= kind.symbols.size())
            std::abort();
    // Equal faces may share one entry, but the weights must still add up to the face count: six
    // faces with two alike could give 2+1+1+1+1 = 6.
    int weights = 0;
    for (const plomvex::DistinctFace& face : plomvex::distinctFaces(kind)) weights += face.weight;
    if (weights != static_cast<int>(kind.faces.size())) std::abort();
    for (const std::int64_t count : plomvex::customTally(kind, every))
        if (count < 0) std::abort();
    (void)plomvex::customTallyText(kind, plomvex::customTally(kind, every), "de");

    // Rolled and printed as the terminal does, in the kind's own words and another language's.
    static plomvex::DiceCatalogue catalogue = [] {
        plomvex::DiceCatalogue built;
        plomvex::buildDiceCatalogue(built);
        return built;
    }();
    // A name that notation already uses could make "5d" plus the name read as something else, so
    // such a kind is left out. Only A to Z are lowered; the bytes of other UTF-8 letters stay as
    // they are.
    if (plomvex::notationNameTaken([&] {
            std::string lower = kind.name;
            for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            return lower;
        }()))
        return 0;
    // The catalogue outlives this call, so the list is replaced, not added to, and no kind from an
    // earlier input remains.
    catalogue.customKinds = {kind};
    catalogue.customLanguage = "de";
    const std::string expression = "5d" + kind.name;
    auto parsed = plomvex::parseNotation(expression, catalogue);
    if (!std::holds_alternative<plomvex::ParsedNotation>(parsed)) std::abort();
    // Seeded from the input's length, so the same input repeats the same roll.
    plomvex::RandomEngine random(size);
    int left = plomvex::kMaxRunDice;
    auto rolled = plomvex::rollNotation(std::get<plomvex::ParsedNotation>(parsed), catalogue, random, left);
    if (!std::holds_alternative<plomvex::RolledNotation>(rolled)) std::abort();
    const auto& roll = std::get<plomvex::RolledNotation>(rolled);
    const plomvex::TextTranslator same = [](std::string_view t) { return t; };
    if (plomvex::notationText(roll, catalogue).empty() || plomvex::notationText(roll, catalogue, same).empty()) std::abort();
    (void)plomvex::notationJson(roll, catalogue, same);
    return 0;
}
