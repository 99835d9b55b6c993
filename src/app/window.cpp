#include "app/window.h"

#include <algorithm>
#include <utility>

#include "app/file_kinds.h"
#include "app/history.h"
#include "app/holds.h"
#include "app/strip.h"

namespace plomvex {

namespace {

// Under the program's own words the system's buttons stay as they are, mnemonics and all.
void showDialogWords(const Program& p, WindowSystem& w) {
    const Translations& t = p.translations;
    if (t.language.empty()) {
        w.setDialogWords({});
        return;
    }
    w.setDialogWords({translate(t, "OK"), translate(t, "&Yes"), translate(t, "&No"), translate(t, "Cancel")});
}

// The row that shows every kind's name in the chosen language whole.
ListsRow fittingListsRow(const Program& p, WindowSystem& w) {
    int widest = 0;
    for (const std::string_view name : kindListNames(p)) widest = std::max(widest, w.fittingListWidth(name));
    return listsRowFor(widest);
}

// The dice shown are too many for one plain row on this screen: the window is kept within it.
bool wrapped(const Program& p) { return p.geometry != StripGeometry(p.options.size); }

int shownIndex(const Program& p) { return stripPlaces(p) - 1; }

// The room for the strip and the lists: the screen's, less the entry's row while it is open.
ClientRoom roomForStrip(const Program& p, WindowSystem& w, Point at) {
    ClientRoom room = w.clientRoom(at);
    if (p.entry.open && room.height > 0) room.height -= EntryRow::kHeight;
    return room;
}

// The window's new size at its place, moved within the work area when the strip wrapped.
void resizeToStrip(Program& p, WindowSystem& w, const ClientRoom& room) {
    const int width = mainClientWidth(p);
    const int height = mainClientHeight(p);
    if (wrapped(p)) keepWithinRoom(p.windowX, p.windowY, width, height, room);
    w.resizeWindow(p.windowX, p.windowY, width, height);
}

// A strip of another geometry: the region that takes the pointer, the window around it (its
// top-left corner kept where it is, unless that leaves it off the work area), the surface, the
// lists under it and the pictures it needs.
void takeGeometry(Program& p, Platform& platform, const StripGeometry& geometry, const ClientRoom& room) {
    auto& w = platform.windows;
    // The pointer is held within the strip as it was: let go, it is taken again over the new one.
    platform.mouse.releaseMouse();
    p.pointer.captured = false;
    const Point at = w.windowPosition();
    p.windowX = at.x;
    p.windowY = at.y;
    p.geometry = geometry;
    platform.mouse.setGeometry(p.geometry);
    resizeToStrip(p, w, room);
    openDiceScreen(platform.surface, p.geometry);
    w.placeLists(p.geometry.height(), p.lists);
    layOutEntry(p, platform);
    p.pixelRatio = platform.surface.pixelRatio();
    fitStripPictures(platform.media, platform.files, shownIndex(p), p.pixelRatio, p.geometry);
}

}  // namespace

int mainClientWidth(const Program& p) {
    const int width = clientWidth(shownIndex(p), p.geometry, p.lists);
    return p.entry.open ? std::max(width, EntryRow::kMinWidth) : width;
}

int mainClientHeight(const Program& p) { return clientHeight(p.geometry) + (p.entry.open ? EntryRow::kHeight : 0); }

void resizeMainWindow(Program& p, Platform& platform) {
    const Point at = platform.windows.windowPosition();
    p.windowX = at.x;
    p.windowY = at.y;
    platform.windows.resizeWindow(p.windowX, p.windowY, mainClientWidth(p), mainClientHeight(p));
}

std::vector<std::string_view> kindListNames(const Program& p) {
    std::vector<std::string_view> names;
    for (const std::string_view name : kKindNames) names.push_back(translate(p.translations, name));
    for (const CustomKind& kind : p.catalogue.customKinds) names.push_back(customKindName(kind, p.translations.language));
    return names;
}

namespace {

// The strip laid out for p.fittedPlaces within the room at the window's place `at`: a new
// geometry taken whole, or, where it stays, the hit box and the window's size for the places.
// Whether the geometry was new.
bool fitPlaces(Program& p, Platform& platform, Point at) {
    auto& w = platform.windows;
    p.windowX = at.x;
    p.windowY = at.y;
    const ClientRoom room = roomForStrip(p, w, at);
    const StripGeometry geometry = fittedStrip(p.options.size, p.fittedPlaces, room);
    if (geometry != p.geometry) {
        takeGeometry(p, platform, geometry, room);
        return true;
    }
    createStripBox(platform.media.sprites, shownIndex(p), p.geometry);
    resizeToStrip(p, w, room);
    return false;
}

}  // namespace

void fitStripToDice(Program& p, Platform& platform) {
    const int places = stripPlaces(p);
    if (places == p.fittedPlaces) return;
    p.fittedPlaces = places;
    fitPlaces(p, platform, platform.windows.windowPosition());
}

void openMainWindow(Program& p, Platform& platform) {
    auto& w = platform.windows;
    // Measured before the window opens, so that it opens as wide as its lists need.
    p.lists = fittingListsRow(p, w);
    // Laid out for the screen the window opens on.
    p.fittedPlaces = stripPlaces(p);
    const ClientRoom room = w.clientRoom({p.windowX, p.windowY});
    const StripGeometry geometry = fittedStrip(p.options.size, p.fittedPlaces, room);
    if (geometry != p.geometry) {
        p.geometry = geometry;
        platform.mouse.setGeometry(p.geometry);
    }
    if (wrapped(p)) keepWithinRoom(p.windowX, p.windowY, clientWidth(shownIndex(p), p.geometry, p.lists), clientHeight(p.geometry), room);
    w.openWindow(p.windowX, p.windowY, clientWidth(shownIndex(p), p.geometry, p.lists), clientHeight(p.geometry), kWindowTitle);
    openDiceScreen(platform.surface, p.geometry);

    w.createList(ListId::Kind, p.lists.kind.left, p.geometry.height(), p.lists.kind.width, ListsRow::kHeight);
    for (const std::string_view name : kindListNames(p)) w.appendItem(ListId::Kind, name);
    w.setTooltip(ListId::Kind, translate(p.translations, kKindTooltip));
    w.setSelected(ListId::Kind, shownKindPosition(p));

    w.createList(ListId::Count, p.lists.count.left, p.geometry.height(), p.lists.count.width, ListsRow::kHeight);
    static constexpr std::string_view kCounts[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    static_assert(std::size(kCounts) == kMaxDice);
    for (auto count : kCounts) w.appendItem(ListId::Count, count);
    w.setTooltip(ListId::Count, translate(p.translations, kCountTooltip));
    w.setSelected(ListId::Count, p.settings.countIndex);
    // The total, made when there is one, goes where the row has room for it.
    w.placeLists(p.geometry.height(), p.lists);
    // Alt+1 .. Alt+9 too: Windows would take them for a menu bar the window has not, and beep.
    w.keepKeysFromLists([](int key, int modifiers) {
        return keptFromLists(key, modifiers) || (modifiers == kModAlt && key >= '1' && key <= '9');
    });
    w.keepKeysFromEntry(keptFromEntry);
    showDialogWords(p, w);
}

void fitListsRow(Program& p, Platform& platform) {
    auto& w = platform.windows;
    const ListsRow row = fittingListsRow(p, w);
    if (row == p.lists) return;
    const int oldWidth = mainClientWidth(p);
    p.lists = row;
    w.placeLists(p.geometry.height(), p.lists);
    if (mainClientWidth(p) == oldWidth) return;
    resizeMainWindow(p, platform);
}

void showWindowTexts(Program& p, Platform& platform) {
    auto& w = platform.windows;
    showDialogWords(p, w);
    const std::vector<std::string_view> names = kindListNames(p);
    for (std::size_t k = 0; k < names.size(); ++k) w.setItemText(ListId::Kind, static_cast<int>(k), names[k]);
    w.setTooltip(ListId::Kind, translate(p.translations, kKindTooltip));
    w.setTooltip(ListId::Count, translate(p.translations, kCountTooltip));
    fitListsRow(p, platform);
    layOutEntry(p, platform);
}

void changeDiceSize(Program& p, Platform& platform, DiceSize size) {
    auto& w = platform.windows;
    const ClientRoom room = roomForStrip(p, w, w.windowPosition());
    p.fittedPlaces = stripPlaces(p);
    const StripGeometry geometry = fittedStrip(size, p.fittedPlaces, room);
    if (size == p.options.size && geometry == p.geometry) return;
    p.options.size = size;
    // Where the screen has no room for the dice at this size, they stay as they are, smaller.
    if (geometry != p.geometry) takeGeometry(p, platform, geometry, room);
    publishChoices(p);
}

void checkSelectionLists(Program& p, Platform& platform) {
    auto& w = platform.windows;
    // An item chosen, the one shown too: the kind list's dice are back in place of a typed roll.
    if (p.passEvent == WindowEvent::ListChosen && p.typed) {
        p.typed.reset();
        // Nothing rolls: the History chart goes back to the list's kind by itself.
        showStripFairness(p, platform);
    }
    const int count = w.selected(ListId::Count);
    // -1 (nothing selected) cannot be applied as a number of dice; the list always has a
    // selection in practice, so this only keeps a stray value out of the window width.
    if (count != p.settings.countIndex && count >= 0 && count < kMaxDice) {
        // A list in use shows the kind list's dice again, and the History chart on them.
        if (std::exchange(p.typed, std::nullopt)) showStripFairness(p, platform);
        const Point at = w.windowPosition();
        p.settings.countIndex = count;
        p.fittedPlaces = stripPlaces(p);
        if (!fitPlaces(p, platform, at)) layOutEntry(p, platform);
        keepShownHolds(p.holds, p.settings.countIndex);
        publishChoices(p);
    }
    const int position = w.selected(ListId::Kind);
    if (position < 0 || position == shownKindPosition(p)) return;
    if (const std::optional<DiceKind> kind = DiceKind::of(position)) {
        p.settings.kind = *kind;
        p.fileKind = -1;
        // One of the ten chosen: data/cfg.px keeps it, and a kind from a file is no longer the
        // choice to come back to.
        p.options.kind.clear();
    } else if (static_cast<std::size_t>(position - kKindCount) < p.catalogue.customKinds.size()) {
        // Kept by its name, which stays when files come and go; cfg.px keeps the last of the ten.
        p.fileKind = position - kKindCount;
        p.options.kind = p.catalogue.customKinds[static_cast<std::size_t>(p.fileKind)].name;
    } else {
        return;
    }
    p.typed.reset();
    fitFileKindLabels(p);
    freeAllDice(p.holds);
    p.rollPhase = RollRequested;
    publishChoices(p);
}

}  // namespace plomvex
