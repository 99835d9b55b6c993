/*
 * Picks the text by what the faces mean: numbers are summed in 64 bits, symbols tallied, and words
 * go as labels to repeatedFacesText.
 */
#include "dice/total_place.h"

#include <vector>

#include "dice/roll.h"

namespace plomvex {

std::string totalPlaceText(DiceKind kind, std::span<const std::int32_t> faces, const DiceCatalogue& catalogue,
                           const FaceWords& words) {
    if (faces.size() < 2) return {};
    if (facesAreNumbers(kind)) {
        const KindRange range = catalogue.kindRanges[kind.index()];
        std::int64_t total = 0;
        for (const std::int32_t face : faces) total += face - range.first + 1;
        return "= " + std::to_string(total);
    }
    // These are views, so the text behind each label must outlive the call to repeatedFacesText.
    std::vector<std::string_view> labels;
    for (const std::int32_t face : faces)
        labels.push_back(face >= 0 && face < kFaceCount ? words(static_cast<std::size_t>(face)) : std::string_view("?"));
    return repeatedFacesText(labels);
}

std::string customTotalPlaceText(const CustomKind& kind, std::span<const std::int32_t> faces, std::string_view language) {
    // Places outside the kind's faces are dropped here, which the indexing below relies on. They
    // do not count as dice either: 0 and 9 of a six-faced kind leave one, so a number or word kind
    // gives an empty text.
    std::vector<int> shown;
    for (const std::int32_t face : faces)
        if (face >= 0 && static_cast<std::size_t>(face) < kind.faces.size()) shown.push_back(face);
    if (kind.meaning == FaceMeaning::Symbols) return customTallyText(kind, customTally(kind, shown), language);
    if (shown.size() < 2) return {};
    if (kind.meaning == FaceMeaning::Numbers) {
        std::int64_t total = 0;
        for (const int face : shown) total += kind.faces[static_cast<std::size_t>(face)].number;
        return "= " + std::to_string(total);
    }
    std::vector<std::string_view> labels;
    for (const int face : shown) labels.push_back(customFaceLabel(kind, static_cast<std::size_t>(face), language));
    return repeatedFacesText(labels);
}

}  // namespace plomvex
