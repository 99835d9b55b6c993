#pragma once

#include <cstdint>

#include "base/dice_kind.h"

namespace plomvex {

// How large the dice are drawn: Normal is the strip as it always was; Large and Huge scale the
// whole strip by 1.5 and 2.
enum class DiceSize { Normal, Large, Huge };

// The largest client area the main window may have on its screen: the screen's work area (without
// its panels and task bar) less the window's frame, in the program's pixels. 0 where the system
// does not tell.
struct ClientRoom {
    int width = 0;
    int height = 0;
    // The work area's top-left corner, and what the frame adds to the client area's size.
    int left = 0;
    int top = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    friend constexpr bool operator==(const ClientRoom&, const ClientRoom&) = default;
};

// Where the frame's top-left corner goes so that a window of that client size lies within the
// work area: moved left and up as little as it takes, never past the work area's left and top.
// Unchanged where the room is not known.
constexpr void keepWithinRoom(int& frameX, int& frameY, int clientWidth, int clientHeight, const ClientRoom& room) {
    if (room.width <= 0 || room.height <= 0) return;
    const int right = room.left + room.width - clientWidth;
    const int bottom = room.top + room.height - clientHeight;
    if (frameX > right) frameX = right;
    if (frameY > bottom) frameY = bottom;
    if (frameX < room.left) frameX = room.left;
    if (frameY < room.top) frameY = room.top;
}

// Where everything on the dice strip stands, in strip pixels: the one home of these numbers for
// the drawing, the pointer, the hold markers, the window and the OS edge. Every length is the
// Normal one scaled by the dice size. Dice too many for one row of the screen stand in rows of
// `columns()` dice, one strip height apart; one row of up to ten is the strip as it always was.
class StripGeometry {
public:
    constexpr StripGeometry() = default;
    constexpr explicit StripGeometry(DiceSize size, int columns = kMaxDice, int rows = 1)
        : m_halves(size == DiceSize::Huge ? 4 : size == DiceSize::Large ? 3 : 2),
          m_columns(columns < 1 ? 1 : columns),
          m_rows(rows < 1 ? 1 : rows) {}

    // A Normal length at this size.
    constexpr int scaled(int normal) const { return normal * m_halves / 2; }
    // The scale as a factor: 1, 1.5 or 2.
    constexpr double scale() const { return m_halves / 2.0; }
    constexpr DiceSize size() const { return m_halves == 4 ? DiceSize::Huge : m_halves == 3 ? DiceSize::Large : DiceSize::Normal; }
    constexpr int columns() const { return m_columns; }
    constexpr int rows() const { return m_rows; }
    // Dice the rows hold.
    constexpr int capacity() const { return m_columns * m_rows; }

    // The strip the surface is opened with: wide enough for a row, as high as the rows.
    constexpr int width() const {
        if (m_columns >= kMaxDice) return scaled(rowWidth(m_columns - 1));
        // Rows of fewer dice need no more than the window shows of them.
        return m_rows > 1 ? shownWidth(m_columns - 1) : scaled(kNormalWidth);
    }
    constexpr int height() const { return scaled(kNormalHeight * m_rows); }

    // A die's picture (a face, the shaker, the held marker): its top-left corner and its side.
    // Dice stand one pitch apart in their row.
    constexpr int dieLeft(int die) const { return scaled(kNormalPitch * column(die) + kNormalFirstLeft); }
    // The first row's; the rows below stand one strip height lower each.
    constexpr int dieTop() const { return scaled(kNormalDieTop); }
    constexpr int dieTop(int die) const { return scaled(kNormalDieTop + kNormalHeight * row(die)); }
    constexpr int dieSide() const { return scaled(kNormalDieSide); }
    constexpr int pitch() const { return scaled(kNormalPitch); }
    constexpr int rowPitch() const { return scaled(kNormalHeight); }

    // A label of `columns` characters under a die, centred on its column; glyphs are a fixed
    // width.
    constexpr int labelLeft(int die, int columns) const {
        return scaled(kNormalPitch * column(die) - kNormalGlyphWidth / 2 * columns + kNormalLabelCentre);
    }
    constexpr int labelTop() const { return scaled(kNormalLabelTop); }
    constexpr int labelTop(int die) const { return scaled(kNormalLabelTop + kNormalHeight * row(die)); }
    constexpr int glyphWidth() const { return scaled(kNormalGlyphWidth); }

    // The part of the window's width that the shown dice take: those of the widest row.
    constexpr int shownWidth(std::int32_t countIndex) const { return scaled(rowWidth(widest(countIndex))); }
    // Where the pointer is taken: the shown dice with a border of two pixels inside the strip.
    constexpr int captureLeft() const { return scaled(kNormalCaptureInset); }
    constexpr int captureTop() const { return scaled(kNormalCaptureInset); }
    constexpr int captureWidth(std::int32_t countIndex) const {
        return scaled(rowWidth(widest(countIndex)) - kNormalShownWidth + kNormalCaptureWidth);
    }
    constexpr int captureHeight() const { return scaled(kNormalCaptureHeight + kNormalHeight * (m_rows - 1)); }

    // The die whose picture covers the point, or -1: beside the dice, between two of them, on
    // the labels, or where a die is not shown.
    constexpr int dieAt(int x, int y, std::int32_t countIndex) const {
        if (y < dieTop() || x < dieLeft(0)) return -1;
        const int row = (y - dieTop()) / rowPitch();
        if (row >= m_rows || y - dieTop() - row * rowPitch() >= dieSide()) return -1;
        const int column = (x - dieLeft(0)) / pitch();
        if (column >= m_columns || x - dieLeft(0) - column * pitch() >= dieSide()) return -1;
        const int die = row * m_columns + column;
        return die > countIndex ? -1 : die;
    }

    // The Normal width the window needs for a row of `more` + 1 dice needs: up to ten the window grows by less than the
    // pitch for each die, so that ten fill the strip exactly; past them by the pitch.
    static constexpr int rowWidth(int more) {
        return more < kMaxDice ? kNormalShownWidth + kNormalWidthPerDie * more
                               : kNormalWidth + kNormalPitch * (more + 1 - kMaxDice);
    }

    // Characters a label may have before it would reach its neighbour's: the glyphs scale with
    // the dice, so this is the same at every size.
    static constexpr int kLabelColumns = 8;

    friend constexpr bool operator==(const StripGeometry&, const StripGeometry&) = default;

private:
    constexpr int column(int die) const { return die % m_columns; }
    constexpr int row(int die) const { return die / m_columns; }
    // The dice beyond the first in the widest row.
    constexpr int widest(std::int32_t countIndex) const { return countIndex < m_columns ? countIndex : m_columns - 1; }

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
    int m_columns = kMaxDice;
    int m_rows = 1;
};

// The lists' row under the strip, which the room must leave for the window.
inline constexpr int kListsRowHeight = 20;

// The strip for `places` places (the dice, and one for the count of those left out) at a size,
// within the room: up to ten in one row as they always stood when the row fits (or the room is not known); else more in one row where they fit, or as
// many rows as they need with the dice shared out evenly over them. Rows that would reach past
// the room's height are drawn at the next smaller size, down to Normal; at Normal as many rows as
// fit (at least one), so that capacity() is then below `places`.
constexpr StripGeometry stripAtSize(DiceSize size, int places, ClientRoom room) {
    const StripGeometry plain(size);
    if (places < 1) places = 1;
    const bool widthKnown = room.width > 0;
    if (places <= kMaxDice && (!widthKnown || plain.shownWidth(places - 1) <= room.width)) return plain;
    int columns = places;
    if (widthKnown)
        for (columns = 1; columns < places && plain.scaled(StripGeometry::rowWidth(columns)) <= room.width;) ++columns;
    const int rows = (places + columns - 1) / columns;
    if (room.height > 0) {
        int fit = (room.height - kListsRowHeight) / plain.rowPitch();
        if (fit < 1) fit = 1;
        if (rows > fit) return StripGeometry(size, columns, fit);
    }
    // Even rows: ten dice in two rows of five, not eight and two.
    return StripGeometry(size, (places + rows - 1) / rows, rows);
}

constexpr StripGeometry fittedStrip(DiceSize size, int places, ClientRoom room) {
    for (DiceSize s = size;; s = s == DiceSize::Huge ? DiceSize::Large : DiceSize::Normal) {
        const StripGeometry g = stripAtSize(s, places, room);
        if (g.capacity() >= places || s == DiceSize::Normal) return g;
    }
}

}  // namespace plomvex
