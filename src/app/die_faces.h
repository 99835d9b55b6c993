#pragma once

// Which picture shows a die of any roll on the strip: the kinds' own faces, the typed rolls'
// sheets, or a face the program draws.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dice/catalogue.h"
#include "dice/custom_kinds.h"
#include "dice/pool.h"
#include "display/assets.h"
#include "media/drawn_face.h"

namespace plomvex {

// The sheet face of a d4, a d10, the units and tens dice of d% and a Fudge die; nothing for
// the kind list's dice (their faces are the face image's frames), other numbered dice and the
// kinds from files.
std::optional<SheetFace> sheetFaceOf(const PoolDie& die);

// The die's sheet picture, its sheet read the first time one is asked for; null when it has
// none or its sheet cannot be read: then it is drawn (drawnLookOf).
const Picture* sheetPictureOf(Media& media, FileSystem& files, const PoolDie& die);
// The same, and for a die of a kind from a file the frame of its own pictures (kindFacePicture)
// when the kind brings them; null when it is to be drawn.
const Picture* sheetPictureOf(Media& media, FileSystem& files, const PoolDie& die, const DiceCatalogue& catalogue);

struct DrawnLook {
    BodyShape shape = BodyShape::D6;
    std::string label;
};

// The face the program draws for a numbered, tens or Fudge die: its body and its number (a
// Fudge die's +, blank or −). For a die with a sheet it stands in when the sheet's file is
// missing. Nothing for the kind list's dice and the kinds from files, whose shape and labels
// their kind gives.
std::optional<DrawnLook> drawnLookOf(const PoolDie& die);
// The same, and for a die of a kind from a file its kind's look (customDrawnLook), from the
// catalogue that holds the kind.
std::optional<DrawnLook> drawnLookOf(const PoolDie& die, const DiceCatalogue& catalogue, std::string_view language);

BodyShape bodyShapeOf(KindShape shape);
// Face `face` of a kind from a file, drawn because the kind brings no pictures: the body its
// shape= line names, with the face's label in the language, or for a face that shows symbols
// those symbols as short marks ("Su A" for Success and Advantage). Nothing for a face the kind
// does not have.
std::optional<DrawnLook> customDrawnLook(const CustomKind& kind, std::size_t face, std::string_view language);

}  // namespace plomvex
