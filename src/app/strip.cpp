#include "app/strip.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace plomvex {

void openDiceScreen(Surface& surface) { surface.openSurface(0, 0, kStripWidth, kStripHeight); }

void drawDiceStrip(Program& p, Platform& platform) {
    Surface& s = platform.surface;
    auto& sprites = platform.media.sprites;
    auto& images = platform.media.images;

    s.flip();
    s.clear(kBlack);
    s.beginDrawing();
    bool facesShown = false;
    // With every shown die held there is nothing to shake: the strip rests as it is.
    const bool allHeld = allShownHeld(p.holds, p.settings.countIndex);
    for (int i = 0; i <= p.settings.countIndex; ++i) {
        images.selectFrame(kShakerImage, p.pointer.shakerFrame);
        const bool shaking =
            ((sprites.overlap(kCursorSprite, p.pointerX, p.pointerY, kDieBox, 30, 5) == 1 && p.pointer.leftButton == 1) ||
             p.pointer.rollKey != RollKeyUp) &&
            !allHeld;
        const bool held = isHeld(p.holds, i);
        if (shaking && !held) {
            p.rollPhase = RollRequested;
            s.drawPicture(images.currentFrame(kShakerImage), 66 * i + 30, 5);
            continue;
        }
        const std::int32_t face = p.rollResults[static_cast<std::size_t>(i)];
        images.selectFrame(kFaceImage, face);
        // A held die keeps showing its face while the others shake; the roll is theirs, so it
        // neither sounds nor settles here.
        if (p.rollPhase == RollFresh && !shaking && !p.quiet) playRollSound(platform.sound);
        s.drawPicture(images.currentFrame(kFaceImage), 66 * i + 30, 5);
        const std::string_view label =
            face >= 0 && face < kFaceCount ? std::string_view(p.catalogue.stripLabels[static_cast<std::size_t>(face)]) : "";
        const int n = textLength(label);
        s.drawText(66 * i - 4 * n + 64, 70, label, kWhite, kBlack);
        if (shaking) continue;
        p.rollPhase = RollIdle;
        facesShown = true;
    }
    s.endDrawing();
    for (int i = 0; i <= p.settings.countIndex; ++i)
        if (isHeld(p.holds, i)) s.displaySprite(sprites.find(kHoldSprite), 66 * i + 30, 5, 255);
    s.displaySprite(sprites.find(kCursorSprite), p.pointerX, p.pointerY, 255);
    if (facesShown) s.describe(describeStrip(p, p.description));
    platform.windows.showTotal(totalText(p, !facesShown));
}

std::string totalText(const Program& p, bool shaking) {
    // One die wide, the lists fill the row and leave it no room.
    if (shaking || !facesAreNumbers(p.settings.kind) || p.settings.listedCountIndex < 1) return {};
    return "= " + std::to_string(diceTotal(p.rollResults, p.settings.countIndex + 1, p.settings.kind, p.catalogue));
}

int dieAtPoint(int x, int y, std::int32_t countIndex) {
    if (y < 5 || y >= 69 || x < 30) return -1;
    const int die = (x - 30) / 66;
    if (x - 30 - 66 * die >= 64 || die > countIndex || die > 9) return -1;
    return die;
}

std::string_view describeStrip(const Program& p, DescriptionBuffer& buffer, bool markHeld) {
    std::size_t used = 0;
    auto append = [&](std::string_view text) {
        const std::size_t n = std::min(text.size(), buffer.size() - used);
        std::memcpy(buffer.data() + used, text.data(), n);
        used += n;
    };
    const auto kind = p.settings.kind;
    append(kind >= 0 && kind < kKindCount ? translate(p.translations, kKindNames[static_cast<std::size_t>(kind)]) : "");
    append(": ");
    for (int i = 0; i <= p.settings.countIndex && i < 10; ++i) {
        if (i > 0) append(", ");
        const std::int32_t face = p.rollResults[static_cast<std::size_t>(i)];
        append(face >= 0 && face < kFaceCount ? p.catalogue.faceLabels[static_cast<std::size_t>(face)] : "?");
        if (markHeld && isHeld(p.holds, i)) append(translate(p.translations, " (held)"));
    }
    return {buffer.data(), used};
}

}  // namespace plomvex
