#pragma once

#include <cstdint>

#include "base/dice_kind.h"

namespace plomvex {

// How large the dice are drawn: Normal is the strip as it always was; Large and Huge scale the
// whole strip by 1.5 and 2.
enum class DiceSize { Normal, Large, Huge };

// Where everything on the dice strip stands, in strip pixels: the one home of these numbers for
// the drawing, the pointer, the hold markers, the window and the OS edge. Every length is the
// Normal one scaled by the dice size.
class StripGeometry {
public:
    constexpr StripGeometry() = default;
    constexpr explicit StripGeometry(DiceSize size)
        : m_halves(size == DiceSize::Huge ? 4 : size == DiceSize::Large ? 3 : 2) {}

    // A Normal length at this size.
    constexpr int scaled(int normal) const { return normal * m_halves / 2; }
    // The scale as a factor: 1, 1.5 or 2.
    constexpr double scale() const { return m_halves / 2.0; }

    // The strip the surface is opened with.
    constexpr int width() const { return scaled(kNormalWidth); }
    constexpr int height() const { return scaled(kNormalHeight); }

    // A die's picture (a face, the shaker, the held marker): its top-left corner and its side.
    // Dice stand one pitch apart.
    constexpr int dieLeft(int die) const { return scaled(kNormalPitch * die + kNormalFirstLeft); }
    constexpr int dieTop() const { return scaled(kNormalDieTop); }
    constexpr int dieSide() const { return scaled(kNormalDieSide); }
    constexpr int pitch() const { return scaled(kNormalPitch); }

    // A label of `columns` characters under a die, centred on its column; glyphs are a fixed
    // width.
    constexpr int labelLeft(int die, int columns) const {
        return scaled(kNormalPitch * die - kNormalGlyphWidth / 2 * columns + kNormalLabelCentre);
    }
    constexpr int labelTop() const { return scaled(kNormalLabelTop); }
    constexpr int glyphWidth() const { return scaled(kNormalGlyphWidth); }

    // The part of the window's width that the shown dice take.
    constexpr int shownWidth(std::int32_t countIndex) const { return scaled(kNormalShownWidth + kNormalWidthPerDie * countIndex); }
    // Where the pointer is taken: the shown dice with a border of two pixels inside the strip.
    constexpr int captureLeft() const { return scaled(kNormalCaptureInset); }
    constexpr int captureTop() const { return scaled(kNormalCaptureInset); }
    constexpr int captureWidth(std::int32_t countIndex) const { return scaled(kNormalCaptureWidth + kNormalWidthPerDie * countIndex); }
    constexpr int captureHeight() const { return scaled(kNormalCaptureHeight); }

    // The die whose picture covers the point, or -1: beside the dice, between two of them, on
    // the labels, or where a die is not shown.
    constexpr int dieAt(int x, int y, std::int32_t countIndex) const {
        if (y < dieTop() || y >= dieTop() + dieSide() || x < dieLeft(0)) return -1;
        const int die = (x - dieLeft(0)) / pitch();
        if (x - dieLeft(die) >= dieSide() || die > countIndex || die >= kMaxDice) return -1;
        return die;
    }

    // Characters a label may have before it would reach its neighbour's: the glyphs scale with
    // the dice, so this is the same at every size.
    static constexpr int kLabelColumns = 8;

    friend constexpr bool operator==(const StripGeometry&, const StripGeometry&) = default;

private:
    static constexpr int kNormalWidth = 706;
    static constexpr int kNormalHeight = 100;
    static constexpr int kNormalPitch = 66;
    static constexpr int kNormalFirstLeft = 30;
    static constexpr int kNormalDieTop = 5;
    static constexpr int kNormalDieSide = 64;
    static constexpr int kNormalGlyphWidth = 8;
    static constexpr int kNormalLabelCentre = 64;
    static constexpr int kNormalLabelTop = 70;
    // The window grows by less than the pitch for each die: ten dice fill the strip exactly.
    static constexpr int kNormalShownWidth = 130;
    static constexpr int kNormalWidthPerDie = 64;
    static constexpr int kNormalCaptureInset = 2;
    static constexpr int kNormalCaptureWidth = 126;
    static constexpr int kNormalCaptureHeight = 96;

    int m_halves = 2;
};

}  // namespace plomvex
