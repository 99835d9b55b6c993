#include "app/window.h"

#include "app/holds.h"
#include "app/strip.h"

#include <algorithm>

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

}  // namespace

int mainClientWidth(const Program& p) {
    const int width = clientWidth(p.settings.countIndex, p.geometry);
    return p.entry.open ? std::max(width, EntryRow::kMinWidth) : width;
}

int mainClientHeight(const Program& p) { return clientHeight(p.geometry) + (p.entry.open ? EntryRow::kHeight : 0); }

void resizeMainWindow(Program& p, Platform& platform) {
    const Point at = platform.windows.windowPosition();
    p.windowX = at.x;
    p.windowY = at.y;
    platform.windows.resizeWindow(p.windowX, p.windowY, mainClientWidth(p), mainClientHeight(p));
}

void openMainWindow(Program& p, Platform& platform) {
    auto& w = platform.windows;
    w.openWindow(p.windowX, p.windowY, clientWidth(p.settings.countIndex, p.geometry), clientHeight(p.geometry), kWindowTitle);
    openDiceScreen(platform.surface, p.geometry);

    w.createList(ListId::Kind, ListsRow::kKind.left, p.geometry.height(), ListsRow::kKind.width, ListsRow::kHeight);
    for (auto name : kKindNames) w.appendItem(ListId::Kind, translate(p.translations, name));
    w.setTooltip(ListId::Kind, translate(p.translations, kKindTooltip));
    w.setSelected(ListId::Kind, p.settings.kind);

    w.createList(ListId::Count, ListsRow::kCount.left, p.geometry.height(), ListsRow::kCount.width, ListsRow::kHeight);
    static constexpr std::string_view kCounts[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    static_assert(std::size(kCounts) == kMaxDice);
    for (auto count : kCounts) w.appendItem(ListId::Count, count);
    w.setTooltip(ListId::Count, translate(p.translations, kCountTooltip));
    w.setSelected(ListId::Count, p.settings.countIndex);
    // Alt+1 .. Alt+9 too: Windows would take them for a menu bar the window has not, and beep.
    w.keepKeysFromLists([](int key, int modifiers) {
        return keptFromLists(key, modifiers) || (modifiers == kModAlt && key >= '1' && key <= '9');
    });
    w.keepKeysFromEntry(keptFromEntry);
    showDialogWords(p, w);
}

void showWindowTexts(Program& p, Platform& platform) {
    auto& w = platform.windows;
    showDialogWords(p, w);
    for (int k = 0; k < kKindCount; ++k)
        w.setItemText(ListId::Kind, k, translate(p.translations, kKindNames[static_cast<std::size_t>(k)]));
    w.setTooltip(ListId::Kind, translate(p.translations, kKindTooltip));
    w.setTooltip(ListId::Count, translate(p.translations, kCountTooltip));
    layOutEntry(p, platform);
}

void changeDiceSize(Program& p, Platform& platform, DiceSize size) {
    if (StripGeometry(size) == p.geometry) return;
    auto& w = platform.windows;
    // The pointer is held within the strip as it was: let go, it is taken again over the new one.
    platform.mouse.releaseMouse();
    p.pointer.captured = false;
    const Point at = w.windowPosition();
    p.windowX = at.x;
    p.windowY = at.y;
    p.options.size = size;
    p.geometry = StripGeometry(size);
    platform.mouse.setGeometry(p.geometry);
    w.resizeWindow(p.windowX, p.windowY, mainClientWidth(p), mainClientHeight(p));
    openDiceScreen(platform.surface, p.geometry);
    w.moveLists(p.geometry.height());
    layOutEntry(p, platform);
    p.pixelRatio = platform.surface.pixelRatio();
    fitStripPictures(platform.media, platform.files, p.settings.countIndex, p.pixelRatio, p.geometry);
    publishChoices(p);
}

void checkSelectionLists(Program& p, Platform& platform) {
    auto& w = platform.windows;
    // An item chosen, the one shown too: the kind list's dice are back in place of a typed roll.
    if (p.passEvent == WindowEvent::ListChosen) p.typed.reset();
    const int count = w.selected(ListId::Count);
    // -1 (nothing selected) cannot be applied as a number of dice; the list always has a
    // selection in practice, so this only keeps a stray value out of the window width.
    if (count != p.settings.countIndex && count >= 0 && count < kMaxDice) {
        const Point at = w.windowPosition();
        p.windowX = at.x;
        p.windowY = at.y;
        p.settings.countIndex = count;
        p.settings.countIndex = count;
        createStripBox(platform.media.sprites, p.settings.countIndex, p.geometry);
        keepShownHolds(p.holds, p.settings.countIndex);
        // The kind list's dice again, in place of a typed roll.
        p.typed.reset();
        w.resizeWindow(p.windowX, p.windowY, mainClientWidth(p), mainClientHeight(p));
        layOutEntry(p, platform);
        publishChoices(p);
    }
    const std::optional<DiceKind> kind = DiceKind::of(w.selected(ListId::Kind));
    if (kind && *kind != p.settings.kind) {
        p.settings.kind = *kind;
        p.typed.reset();
        freeAllDice(p.holds);
        p.rollPhase = RollRequested;
        publishChoices(p);
    }
}

}  // namespace plomvex
