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

std::optional<DrawnLook> drawnLookOf(const PoolDie& die) {
    switch (die.look) {
        case DieLook::Sides: return DrawnLook{bodyForSides(die.sides), std::to_string(die.value)};
        case DieLook::Tens: return DrawnLook{BodyShape::D10, die.value == 0 ? "00" : std::to_string(die.value)};
        case DieLook::Fudge: return DrawnLook{BodyShape::D6, die.value > 0 ? "+" : die.value < 0 ? "\u2212" : ""};
        case DieLook::Kind:
        case DieLook::Custom: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace plomvex
