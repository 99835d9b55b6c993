/*
 * Turns a rolled die into something the strip can show: a picture from a sheet or from a file
 * kind's own images, or else a body shape with a short label. sheetPictureOf is asked first, and a
 * null from it sends the caller on to drawnLookOf. Both have an overload with the catalogue, which
 * deals with Custom dice itself and hands the other looks to the overload without it.
 */
#include "app/die_faces.h"

namespace plomvex {

std::optional<SheetFace> sheetFaceOf(const PoolDie& die) {
    switch (die.look) {
        case DieLook::Sides: return numberedSheetFace(die.sides, die.value);
        case DieLook::Tens: return tensSheetFace(die.value);
        case DieLook::Fudge: return fudgeSheetFace(die.value);
        case DieLook::Kind:
        case DieLook::Custom: return std::nullopt;
    }
    return std::nullopt;
}

const Picture* sheetPictureOf(Media& media, FileSystem& files, const PoolDie& die) {
    const std::optional<SheetFace> face = sheetFaceOf(die);
    return face ? sheetFacePicture(media, files, *face) : nullptr;
}

const Picture* sheetPictureOf(Media& media, FileSystem& files, const PoolDie& die, const DiceCatalogue& catalogue) {
    if (die.look != DieLook::Custom) return sheetPictureOf(media, files, die);
    // The die carries only an index into the catalogue's kinds, so it is checked against the
    // catalogue passed in; an index outside it gives null, as for a die without a picture.
    if (die.customKind < 0 || static_cast<std::size_t>(die.customKind) >= catalogue.customKinds.size()) return nullptr;
    const CustomKind& kind = catalogue.customKinds[static_cast<std::size_t>(die.customKind)];
    return kindFacePicture(media, files, die.customKind, {kind.picture, kind.picture2x, kind.faces.size()}, die.face);
}

BodyShape bodyShapeOf(KindShape shape) {
    switch (shape) {
        case KindShape::D4: return BodyShape::D4;
        case KindShape::D6: return BodyShape::D6;
        case KindShape::D8: return BodyShape::D8;
        case KindShape::D10: return BodyShape::D10;
        case KindShape::D12: return BodyShape::D12;
        case KindShape::D20: return BodyShape::D20;
        case KindShape::Coin: return BodyShape::Coin;
        case KindShape::Card: return BodyShape::Card;
        case KindShape::Token: return BodyShape::Token;
    }
    return BodyShape::D6;
}

std::optional<DrawnLook> customDrawnLook(const CustomKind& kind, std::size_t face, std::string_view language) {
    if (face >= kind.faces.size()) return std::nullopt;
    DrawnLook look{bodyShapeOf(kind.shape), {}};
    const std::vector<int>& shown = kind.faces[face].symbols;
    if (shown.empty()) {
        look.label = std::string(customFaceLabel(kind, face, language));
        return look;
    }
    // The names of all the kind's symbols, in the kind's order, so that a face's symbol numbers
    // index them directly; marksLabel needs them beside the shown ones.
    std::vector<std::string> all;
    for (std::size_t s = 0; s < kind.symbols.size(); ++s) all.emplace_back(customSymbolName(kind, s, language));
    std::vector<std::string> symbols;
    // Numbers outside the kind's symbols are skipped and repeats are kept: with three symbols, a
    // face of 0, 0, 7 gives the first name twice.
    for (int s : shown)
        if (s >= 0 && static_cast<std::size_t>(s) < all.size()) symbols.push_back(all[static_cast<std::size_t>(s)]);
    look.label = marksLabel(symbols, all);
    return look;
}

std::optional<DrawnLook> drawnLookOf(const PoolDie& die, const DiceCatalogue& catalogue, std::string_view language) {
    if (die.look != DieLook::Custom) return drawnLookOf(die);
    // A negative face is refused before the cast to an unsigned type; the upper bound is left to
    // customDrawnLook, which has the kind's faces.
    if (die.customKind < 0 || static_cast<std::size_t>(die.customKind) >= catalogue.customKinds.size() || die.face < 0)
        return std::nullopt;
    return customDrawnLook(catalogue.customKinds[static_cast<std::size_t>(die.customKind)], static_cast<std::size_t>(die.face),
                           language);
}

std::optional<DrawnLook> drawnLookOf(const PoolDie& die) {
    switch (die.look) {
        case DieLook::Sides: return DrawnLook{bodyForSides(die.sides), std::to_string(die.value)};
        case DieLook::Tens: return DrawnLook{BodyShape::D10, die.value == 0 ? "00" : std::to_string(die.value)};
        // Only the sign of the value counts. The minus is U+2212, not the hyphen, and zero leaves
        // the label empty.
        case DieLook::Fudge: return DrawnLook{BodyShape::D6, die.value > 0 ? "+" : die.value < 0 ? "\u2212" : ""};
        case DieLook::Kind:
        case DieLook::Custom: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace plomvex
