#include "app/strip.h"

#include "app/file_kinds.h"
#include "app/history.h"
#include "app/die_faces.h"
#include "display/pool_pictures.h"
#include "dice/custom_kinds.h"
#include "dice/roll_text.h"
#include "dice/total_place.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace plomvex {

// Before a language is chosen (and in tests that choose none) the program's own words show.
std::string_view wholeLabel(const Program& p, std::size_t face) {
    const std::string_view shown = p.shown.whole[face];
    return shown.empty() ? p.catalogue.faceLabels[face] : shown;
}

namespace {

std::string_view stripLabel(const Program& p, std::size_t face) {
    const std::string& shown = p.shown.strip[face];
    return shown.empty() ? p.catalogue.faceLabels[face] : std::string_view(shown);
}

}  // namespace

PoolFace poolFace(Media& media, FileSystem& files, Surface& surface, const StripGeometry& g, const PoolDie& die,
                  const DiceCatalogue& catalogue, std::string_view language) {
    if (die.look == DieLook::Kind) return {media.images.frameAt(kFaceImage, die.face)};
    if (const Picture* sheet = sheetPictureOf(media, files, die, catalogue)) return {sheet};
    GlyphPainter* glyphs = surface.glyphPainter();
    const std::optional<DrawnLook> look = drawnLookOf(die, catalogue, language);
    if (glyphs && look) {
        const int side = static_cast<int>(std::lround(g.dieSide() * surface.pixelRatio()));
        return {&media.pool.drawn.at(*glyphs, look->shape, look->label, side), true};
    }
    return {media.pool.body.pixels.empty() ? nullptr : &media.pool.body, false, true};
}


std::string_view poolDieLabel(const Program& p, const PoolDie& die, DieNumberBuffer& buffer) {
    if (die.look == DieLook::Kind)
        return die.face >= 0 && die.face < kFaceCount ? stripLabel(p, static_cast<std::size_t>(die.face)) : "?";
    if (die.look == DieLook::Tens && die.value == 0) return "00";
    if (die.look == DieLook::Custom) {
        const auto& kinds = p.catalogue.customKinds;
        if (die.customKind < 0 || static_cast<std::size_t>(die.customKind) >= kinds.size() || die.face < 0) return "?";
        const CustomKind& kind = kinds[static_cast<std::size_t>(die.customKind)];
        if (static_cast<std::size_t>(die.face) >= kind.faces.size()) return "?";
        return customFaceLabel(kind, static_cast<std::size_t>(die.face), p.translations.language);
    }
    char* at = buffer.data();
    if (die.look == DieLook::Fudge && die.value > 0) *at++ = '+';
    at = std::to_chars(at, buffer.data() + buffer.size(), die.value).ptr;
    return {buffer.data(), static_cast<std::size_t>(at - buffer.data())};
}

int stripPlaces(const Program& p) {
    if (!p.typed) return p.settings.countIndex + 1;
    const StripPool& pool = p.typed->pool;
    return std::max(1, static_cast<int>(pool.dice.size()) + (pool.notShown > 0 ? 1 : 0));
}

PoolShown poolShown(const StripPool& pool, const StripGeometry& geometry) {
    PoolShown shown{static_cast<int>(pool.dice.size()), pool.notShown};
    // Where the screen has no room for every die, the last place tells how many are left out.
    if (shown.dice + (shown.more > 0 ? 1 : 0) > geometry.capacity()) {
        const int fit = std::max(0, geometry.capacity() - 1);
        shown.more += shown.dice - fit;
        shown.dice = fit;
    }
    return shown;
}

void openDiceScreen(Surface& surface, const StripGeometry& geometry) {
    surface.openSurface(0, 0, geometry);
}

void updateDiceStrip(Program& p, Platform& platform) {
    if (p.typed) loadPoolPictures(platform.media, platform.files);
    // With every shown die held there is nothing to shake: the strip rests as it is.
    const bool allHeld = !p.typed && allShownHeld(p.holds, p.settings.countIndex);
    const StripGeometry& g = p.geometry;
    const bool onFirstDie =
        overlapOnStrip(platform.media.sprites, kCursorSprite, p.pointerX, p.pointerY, kDieBox, g.dieLeft(0), g.dieTop(), g) == 1;
    const bool firstDieShaken = onFirstDie && p.pointer.leftButton;
    // Clicks made elsewhere on the strip roll nothing, later either.
    if (!onFirstDie) p.pointer.waitingClicks = 0;
    const bool shaking = (firstDieShaken || p.pointer.rollKey != RollKeyUp) && !allHeld;
    // The faces the player last saw: a die held during the shake keeps its own.
    if (shaking && !p.strip.shaking) p.facesBeforeShake = p.rollResults;
    p.strip.shaking = shaking;
    p.strip.labels = {};
    for (int i = 0; i <= p.settings.countIndex; ++i) {
        if (shaking && !isHeld(p.holds, i)) continue;
        const std::int32_t face = p.rollResults[static_cast<std::size_t>(i)];
        if (shownFileKind(p))
            p.strip.labels[static_cast<std::size_t>(i)] =
                face >= 0 && static_cast<std::size_t>(face) < p.fileKindLabels.size()
                    ? std::string_view(p.fileKindLabels[static_cast<std::size_t>(face)])
                    : std::string_view();
        else
            p.strip.labels[static_cast<std::size_t>(i)] =
                face >= 0 && face < kFaceCount ? stripLabel(p, static_cast<std::size_t>(face)) : "";
    }
    if (shaking) {
        // Some die is free, or nothing would shake: the roll is asked again on every pass.
        p.rollPhase = RollRequested;
        p.history.startUpRoll = false;
        return;
    }
    // A held die keeps showing its face while the others shake; the roll is theirs, so it
    // neither sounds nor settles before they show.
    const bool settled = p.rollPhase == RollFresh;
    if (settled && !p.quiet) playRollSound(platform.sound);
    p.rollPhase = RollIdle;
    // The rattle marks where a roll settles: that is when the history takes it.
    if (settled) keepSettledRoll(p, platform);
}

namespace {

// A kind's pictures found wanting while the strip drew: told once each, after the drawing.
void tellPictureFaults(Platform& platform) {
    for (const std::string& line : platform.media.untold) platform.host.printError(line);
    platform.media.untold.clear();
}

constexpr Colour kDroppedLabel = rgbColour(128, 128, 128);

// A typed roll's dice in their rows, each as its own kind with its marks over it; between the
// flip and the pointer, as the kind list's dice are drawn.
void drawPool(const Program& p, Platform& platform) {
    Surface& s = platform.surface;
    Media& media = platform.media;
    const StripGeometry& g = p.geometry;
    const StripPool& pool = p.typed->pool;
    const PoolShown shown = poolShown(pool, g);
    DieNumberBuffer number;
    for (int i = 0; i < shown.dice; ++i) {
        const int x = g.dieLeft(i);
        const int y = g.dieTop(i);
        if (p.strip.shaking) {
            s.drawPicture(media.images.frameAt(kShakerImage, p.pointer.shakerFrame), x, y);
            continue;
        }
        const PoolDie& die = pool.dice[static_cast<std::size_t>(i)];
        const PoolFace face = poolFace(media, platform.files, s, g, die, p.catalogue, p.translations.language);
        const Picture* picture = face.picture && die.dropped ? &dimmedFace(media.pool, *face.picture) : face.picture;
        if (face.devicePixels)
            s.drawDevicePicture(picture, x, y);
        else
            s.drawPicture(picture, x, y);
        const std::string_view label = poolDieLabel(p, die, number);
        const int columns = textLength(label);
        if (face.numberOnBody)
            s.drawText(x + (g.dieSide() - columns * g.glyphWidth()) / 2, y + g.dieSide() / 2 - g.scaled(8), label,
                       die.dropped ? dimmedColour(kBodyInk) : kBodyInk, die.dropped ? dimmedColour(kBodyColour) : kBodyColour);
        s.drawText(g.labelLeft(i, columns), g.labelTop(i), label, die.dropped || die.rerolled ? kDroppedLabel : kWhite,
                   kBlack);
    }
    if (shown.more > 0) {
        // In the place after the last die, where the next would stand; from its left edge, so
        // that a long word runs into the free strip after it rather than back over the die.
        const std::string more = withCount(translate(p.translations, kPoolMore), shown.more);
        const int place = shown.dice;
        s.drawText(g.dieLeft(place), g.dieTop(place) + g.dieSide() / 2 - g.scaled(8), more, kWhite, kBlack);
    }
    s.endDrawing();
    if (!p.strip.shaking) {
        const PoolMarks& marks = media.pool;
        for (int i = 0; i < shown.dice; ++i) {
            const PoolDie& die = pool.dice[static_cast<std::size_t>(i)];
            const int x = g.dieLeft(i);
            const int y = g.dieTop(i);
            auto mark = [&](bool on, const std::vector<DieMark>& parts) {
                if (!on) return;
                for (const DieMark& part : parts) s.displaySprite(&part.picture, x + g.scaled(part.left), y + g.scaled(part.top), 255);
            };
            mark(die.rerolled, marks.crossed);
            mark(die.explodes, marks.exploded);
            mark(die.explosion, marks.extra);
            mark(die.success, marks.counted);
        }
    }
    s.displaySprite(platform.media.sprites.find(kCursorSprite), p.pointerX, p.pointerY, 255);
    if (!p.strip.shaking) {
        DescriptionBuffer buffer;
        s.describe(describeStrip(p, buffer));
    }
    platform.windows.showTotal(p.strip.shaking ? std::string_view() : std::string_view(pool.result));
}

}  // namespace

void drawDiceStrip(const Program& p, Platform& platform) {
    Surface& s = platform.surface;
    const auto& sprites = platform.media.sprites;
    const auto& images = platform.media.images;

    s.flip();
    s.clear(kBlack);
    s.beginDrawing();
    const StripGeometry& g = p.geometry;
    if (p.typed) {
        drawPool(p, platform);
        tellPictureFaults(platform);
        return;
    }
    for (int i = 0; i <= p.settings.countIndex; ++i) {
        if (p.strip.shaking && !isHeld(p.holds, i)) {
            s.drawPicture(images.frameAt(kShakerImage, p.pointer.shakerFrame), g.dieLeft(i), g.dieTop(i));
            continue;
        }
        if (shownFileKind(p)) {
            // A file kind's face is its own place among its faces, drawn in its kind's shape.
            PoolDie die;
            die.look = DieLook::Custom;
            die.customKind = p.fileKind;
            die.face = static_cast<std::int16_t>(p.rollResults[static_cast<std::size_t>(i)]);
            const PoolFace face = poolFace(platform.media, platform.files, s, g, die, p.catalogue, p.translations.language);
            if (face.devicePixels)
                s.drawDevicePicture(face.picture, g.dieLeft(i), g.dieTop(i));
            else if (face.picture && !face.numberOnBody)
                s.drawPicture(face.picture, g.dieLeft(i), g.dieTop(i));
        } else {
            s.drawPicture(images.frameAt(kFaceImage, p.rollResults[static_cast<std::size_t>(i)]), g.dieLeft(i), g.dieTop(i));
        }
        const std::string_view label = p.strip.labels[static_cast<std::size_t>(i)];
        s.drawText(g.labelLeft(i, textLength(label)), g.labelTop(i), label, kWhite, kBlack);
    }
    s.endDrawing();
    for (int i = 0; i <= p.settings.countIndex; ++i)
        if (isHeld(p.holds, i)) s.displaySprite(sprites.find(kHoldSprite), g.dieLeft(i), g.dieTop(i), 255);
    s.displaySprite(sprites.find(kCursorSprite), p.pointerX, p.pointerY, 255);
    if (!p.strip.shaking) {
        DescriptionBuffer buffer;
        s.describe(describeStrip(p, buffer));
    }
    platform.windows.showTotal(totalText(p, p.strip.shaking));
    tellPictureFaults(platform);
}

void fitPicturesToScreen(Program& p, Platform& platform) {
    const double ratio = platform.surface.pixelRatio();
    if (ratio == p.pixelRatio) return;
    // The window went to a screen of another density: the pictures drawn at twice the size, if
    // the start did not need them, are read now, and the next pass draws from them.
    p.pixelRatio = ratio;
    // Another screen has another room: the next pass lays the strip out for it.
    p.fittedPlaces = 0;
    fitStripPictures(platform.media, platform.files, p.settings.countIndex, ratio, p.geometry);
}

std::string totalText(const Program& p, bool shaking) {
    // One die wide, the lists fill the row and leave it no room.
    if (shaking || p.settings.countIndex < 1) return {};
    const std::span<const std::int32_t> faces(p.rollResults.data(), static_cast<std::size_t>(p.settings.countIndex + 1));
    if (const CustomKind* kind = shownFileKind(p)) return customTotalPlaceText(*kind, faces, p.translations.language);
    return totalPlaceText(p.settings.kind, faces, p.catalogue, [&p](std::size_t face) { return wholeLabel(p, face); });
}

int dieAtPoint(int x, int y, std::int32_t countIndex, const StripGeometry& geometry) {
    return geometry.dieAt(x, y, countIndex);
}

std::string_view describeStrip(const Program& p, DescriptionBuffer& buffer, bool markHeld) {
    // Every die of a typed roll, however many: the line lives as long as the roll.
    if (p.typed) return typedRollText(p);
    std::size_t used = 0;
    if (shownFileKind(p)) {
        const std::string text = fileKindRollText(p, markHeld, false);
        used = std::min(text.size(), buffer.size());
        std::memcpy(buffer.data(), text.data(), used);
        return {buffer.data(), used};
    }
    auto append = [&](std::string_view text) {
        const std::size_t n = std::min(text.size(), buffer.size() - used);
        std::memcpy(buffer.data() + used, text.data(), n);
        used += n;
    };
    if (p.typed) {
        append(p.typed->expression);
        append(": ");
        append(p.typed->pool.result);
        return {buffer.data(), used};
    }
    writeRollText(append, [&](std::string_view text) { return translate(p.translations, text); },
                  [&](std::size_t face) { return wholeLabel(p, face); }, p.settings.kind, p.settings.countIndex + 1,
                  p.rollResults, markHeld ? &p.holds : nullptr, false, p.catalogue);
    return {buffer.data(), used};
}

}  // namespace plomvex
