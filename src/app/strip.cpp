#include "app/strip.h"

#include "app/file_kinds.h"
#include "app/history.h"
#include "dice/roll_text.h"
#include "dice/total_place.h"

#include <algorithm>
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

void openDiceScreen(Surface& surface, const StripGeometry& geometry) {
    surface.openSurface(0, 0, geometry);
}

void updateDiceStrip(Program& p, Platform& platform) {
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

void drawDiceStrip(const Program& p, Platform& platform) {
    Surface& s = platform.surface;
    const auto& sprites = platform.media.sprites;
    const auto& images = platform.media.images;

    s.flip();
    s.clear(kBlack);
    s.beginDrawing();
    const StripGeometry& g = p.geometry;
    for (int i = 0; i <= p.settings.countIndex; ++i) {
        if (p.strip.shaking && !isHeld(p.holds, i)) {
            s.drawPicture(images.frameAt(kShakerImage, p.pointer.shakerFrame), g.dieLeft(i), g.dieTop());
            continue;
        }
        // A file kind's face is its own place among its faces, no frame of the ten's pictures.
        if (!shownFileKind(p)) s.drawPicture(images.frameAt(kFaceImage, p.rollResults[static_cast<std::size_t>(i)]), g.dieLeft(i), g.dieTop());
        const std::string_view label = p.strip.labels[static_cast<std::size_t>(i)];
        s.drawText(g.labelLeft(i, textLength(label)), g.labelTop(), label, kWhite, kBlack);
    }
    s.endDrawing();
    for (int i = 0; i <= p.settings.countIndex; ++i)
        if (isHeld(p.holds, i)) s.displaySprite(sprites.find(kHoldSprite), g.dieLeft(i), g.dieTop(), 255);
    s.displaySprite(sprites.find(kCursorSprite), p.pointerX, p.pointerY, 255);
    if (!p.strip.shaking) {
        DescriptionBuffer buffer;
        s.describe(describeStrip(p, buffer));
    }
    platform.windows.showTotal(totalText(p, p.strip.shaking));
}

void fitPicturesToScreen(Program& p, Platform& platform) {
    const double ratio = platform.surface.pixelRatio();
    if (ratio == p.pixelRatio) return;
    // The window went to a screen of another density: the pictures drawn at twice the size, if
    // the start did not need them, are read now, and the next pass draws from them.
    p.pixelRatio = ratio;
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
    writeRollText(append, [&](std::string_view text) { return translate(p.translations, text); },
                  [&](std::size_t face) { return wholeLabel(p, face); }, p.settings.kind, p.settings.countIndex + 1,
                  p.rollResults, markHeld ? &p.holds : nullptr, false, p.catalogue);
    return {buffer.data(), used};
}

}  // namespace plomvex
