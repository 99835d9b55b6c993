/*
 * Keeps the window's state for a kind read from a file. p.fileKind is an index into the
 * catalogue's customKinds, and shownFileKind turns it into a pointer, or null when it points at
 * none; labels, rolls and text all start there. rollFileKind leaves face indexes in p.rollResults,
 * which fileKindRollText later turns into words.
 */
#include "app/file_kinds.h"

#include <algorithm>

#include "base/text.h"
#include "dice/roll_text.h"
#include "dice/total_place.h"

namespace plomvex {

namespace {

// Folds A to Z only, whatever the locale; other bytes must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    // Sizes are compared first because this form of std::equal reads b for as long as a lasts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::int32_t fileKindNamed(const DiceCatalogue& catalogue, std::string_view name) {
    if (name.empty()) return -1;
    for (std::size_t k = 0; k < catalogue.customKinds.size(); ++k)
        if (sameName(catalogue.customKinds[k].name, name)) return static_cast<std::int32_t>(k);
    return -1;
}

const CustomKind* shownFileKind(const Program& p) {
    if (p.fileKind < 0 || static_cast<std::size_t>(p.fileKind) >= p.catalogue.customKinds.size()) return nullptr;
    return &p.catalogue.customKinds[static_cast<std::size_t>(p.fileKind)];
}

// With ten built-in kinds, a fileKind of 2 gives position 12.
int shownKindPosition(const Program& p) { return shownFileKind(p) ? kKindCount + p.fileKind : static_cast<int>(p.settings.kind); }

void fitFileKindLabels(Program& p) {
    // Emptied before the kind is looked up, so that no labels of an earlier file kind stay when
    // one of the ten is shown.
    p.fileKindLabels.clear();
    const CustomKind* kind = shownFileKind(p);
    if (!kind) return;
    for (std::size_t f = 0; f < kind->faces.size(); ++f)
        p.fileKindLabels.push_back(fitLabel(customFaceLabel(*kind, f, p.translations.language), StripGeometry::kLabelColumns));
}

void rollFileKind(Program& p, RandomSource& random) {
    const CustomKind* kind = shownFileKind(p);
    if (!kind || p.rollPhase != RollRequested) return;
    // With every shown die held there is nothing to draw: the request ends here and takes nothing
    // from the random source.
    if (allShownHeld(p.holds, p.settings.countIndex)) {
        p.rollPhase = RollIdle;
        return;
    }
    const UniformRange range = uniformRange(0, static_cast<std::int32_t>(kind->faces.size()) - 1);
    // Goes through all kMaxDice, not just the dice shown, so the hidden ones get a face of this
    // kind too.
    for (int die = 0; die < kMaxDice; ++die)
        if (!isHeld(p.holds, die)) p.rollResults[static_cast<std::size_t>(die)] = drawFrom(range, random);
    p.rollPhase = RollFresh;
}

std::string fileKindRollText(const Program& p, bool markHeld, bool withTotal) {
    const CustomKind* kind = shownFileKind(p);
    if (!kind) return {};
    const std::string_view language = p.translations.language;
    std::string text(customKindName(*kind, language));
    text += kRollListStart;
    const int count = p.settings.countIndex + 1;
    for (int i = 0; i < count && i < kMaxDice; ++i) {
        if (i > 0) text += kRollSeparator;
        const std::int32_t face = p.rollResults[static_cast<std::size_t>(i)];
        // A result that is no face of this kind is written as "?" instead of being used as an
        // index.
        text += face >= 0 && static_cast<std::size_t>(face) < kind->faces.size()
                    ? customFaceLabel(*kind, static_cast<std::size_t>(face), language)
                    : std::string_view("?");
        if (markHeld && isHeld(p.holds, i)) text += translate(p.translations, kRollHeld);
    }
    // The sum or what is left of the tally, as the history's line has them; the repeats of a word
    // roll are plain to see in it.
    const std::span<const std::int32_t> faces(p.rollResults.data(), static_cast<std::size_t>(std::min(count, kMaxDice)));
    if (!withTotal || kind->meaning == FaceMeaning::Words) return text;
    const std::string after = customTotalPlaceText(*kind, faces, language);
    if (!after.empty()) text += (kind->meaning == FaceMeaning::Numbers ? " " : " — ") + after;
    return text;
}

}  // namespace plomvex
