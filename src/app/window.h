#pragma once

#include <string_view>
#include <vector>

#include "app/program.h"

namespace plomvex {

#ifndef PLOMVEX_VERSION
#error "PLOMVEX_VERSION comes from the build's project version"
#endif

// The version is the project's, from the build.
inline constexpr std::string_view kWindowTitle = "Plomvex v" PLOMVEX_VERSION " 2019";
inline constexpr std::string_view kKindTooltip = "Выбор кубиков";
inline constexpr std::string_view kCountTooltip = "Количество кубиков";

// As wide as the shown dice, and wider only where the lists row needs more (a long kind name with
// few dice). The row is always given: a width without it would cut a longer language's lists.
constexpr int clientWidth(std::int32_t countIndex, const StripGeometry& geometry, const ListsRow& lists) {
    const int dice = geometry.shownWidth(countIndex);
    return dice < lists.listsRight() ? lists.listsRight() : dice;
}
// Normal dice under the row as it always was.
constexpr int clientWidth(std::int32_t countIndex) { return clientWidth(countIndex, StripGeometry{}, ListsRow{}); }
constexpr int clientHeight(const StripGeometry& geometry = {}) { return geometry.height() + ListsRow::kHeight; }

// The main window's client area: the strip and the lists row, and the entry's row while it is
// open, at least as wide as the entry needs then.
int mainClientWidth(const Program& program);
int mainClientHeight(const Program& program);
// The window at that size, its top-left corner kept where it is.
void resizeMainWindow(Program& program, Platform& platform);
// The kind list's items in the chosen language, in their order: the ten, then any from files.
std::vector<std::string_view> kindListNames(const Program& program);

void openMainWindow(Program& program, Platform& platform);
// The lists row laid out for the kind list's names as they read now: the lists and the total
// moved and the window widened or narrowed where that changes them.
void fitListsRow(Program& program, Platform& platform);
// The lists' texts again, in the language now chosen.
void showWindowTexts(Program& program, Platform& platform);
// Shows the dice at another size: the strip, the window around it (its top-left corner kept where
// it is), the lists under it and the region that takes the pointer; kept for the next run.
void changeDiceSize(Program& program, Platform& platform, DiceSize size);
// Applies a changed number of dice (count first), then a changed kind.
void checkSelectionLists(Program& program, Platform& platform);

}  // namespace plomvex
