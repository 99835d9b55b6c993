#include "app/keys.h"

#include "app/file_kinds.h"

#include <array>
#include <string>
#include <vector>

#include "app/history.h"
#include "app/holds.h"
#include "app/program.h"
#include "app/window.h"
#include "app/strip.h"
#include "dice/roll_text.h"

namespace plomvex {

#ifndef PLOMVEX_VERSION
#error "PLOMVEX_VERSION comes from the build's project version"
#endif

const std::string_view kAboutText =
    "Plomvex " PLOMVEX_VERSION
    "\n"
    "A dice roller for tabletop games: one to ten dice, shaken and rolled with the mouse or the keyboard.\n"
    "\n"
    "Copyright (c) 2026 the Plomvex developers\n"
    "\n"
    "MIT licence: Permission is hereby granted, free of charge, to any person obtaining a copy of this "
    "software and associated documentation files (the \"Software\"), to deal in the Software without "
    "restriction, including without limitation the rights to use, copy, modify, merge, publish, distribute, "
    "sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is furnished "
    "to do so, subject to the following conditions: The above copyright notice and this permission notice "
    "shall be included in all copies or substantial portions of the Software.\n"
    "\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT "
    "LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO "
    "EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER "
    "IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR "
    "THE USE OR OTHER DEALINGS IN THE SOFTWARE.";

namespace {

bool shaking(const Program& p) { return p.pointer.rollKey != RollKeyUp || p.rollPhase != RollIdle; }

void copyRoll(const Program& p, Platform& platform) {
    const std::string line = copyLine(p);
    if (!line.empty()) platform.windows.copyText(line);
}

// The player's choice: kept for the next run, unlike --mute.
void toggleSound(Program& p) {
    p.quiet = !p.quiet;
    p.options.soundOn = !p.quiet;
    publishChoices(p);
}

// "System" follows the environment again; each catalogue is named in its own language.
void chooseLanguageFromMenu(Program& p, Platform& platform, int chosen) {
    p.options.language = chosen == 0 ? std::string() : std::string(kLanguages[static_cast<std::size_t>(chosen - 1)].code);
    publishChoices(p);
    chooseLanguage(p, platform.files);
    showTypedRollInLanguage(p);
    showWindowTexts(p, platform);
    showHistoryInLanguage(p, platform);
    showChancesInLanguage(p, platform);
}

// The pass ends the program as it ends on the close button: after this pass's frame, with the
// settings and the choices saved.
void quit(Program& p) { p.passEvent = WindowEvent::CloseRequest; }

// One step through Normal, Large and Huge; nothing beyond either end.
DiceSize steppedSize(DiceSize size, int step) {
    const int stepped = static_cast<int>(size) + step;
    return stepped < 0 || stepped > static_cast<int>(DiceSize::Huge) ? size : static_cast<DiceSize>(stepped);
}

void openMenu(Program& p, Platform& platform, Point at) {
    const Translations& t = p.translations;
    const DiceSize size = p.options.size;
    constexpr int kSizes = 1;
    constexpr int kLanguageGroup = 2;
    // A size's entry names the key that goes to it from the size in use.
    const auto sizeKey = [&](DiceSize entry) {
        if (entry == size) return std::string_view();
        if (entry == steppedSize(size, 1)) return menuShortcut(KeyAction::LargerDice);
        if (entry == steppedSize(size, -1)) return menuShortcut(KeyAction::SmallerDice);
        return std::string_view();
    };
    std::array<MenuItem, 1 + std::size(kLanguages)> languages{};
    languages[0] = {translate(t, "System"), "", true, p.options.language.empty(), kLanguageGroup};
    for (std::size_t i = 0; i < std::size(kLanguages); ++i)
        languages[i + 1] = {kLanguages[i].name, "", true, p.options.language == kLanguages[i].code, kLanguageGroup};
    // The first nine saved rolls with the keys that roll them.
    const SavedRolls& saved = savedRolls(p, platform);
    static constexpr std::string_view kAltKeys[] = {"Alt+1", "Alt+2", "Alt+3", "Alt+4", "Alt+5",
                                                    "Alt+6", "Alt+7", "Alt+8", "Alt+9"};
    std::vector<MenuItem> rolls;
    for (std::size_t i = 0; i < saved.rolls.size(); ++i)
        rolls.push_back({saved.rolls[i].name, i < std::size(kAltKeys) ? kAltKeys[i] : std::string_view(), false, false});
    std::vector<MenuItem> items = {
        {translate(t, "Roll"), menuShortcut(KeyAction::RollPress), false, false},
        {translate(t, kTypedRollMenu), menuShortcut(KeyAction::TypedRoll), false, false},
        {translate(t, "Copy"), menuShortcut(KeyAction::Copy), false, false},
        {translate(t, "History…"), menuShortcut(KeyAction::History), false, false},
        {translate(t, kChancesMenu), menuShortcut(KeyAction::Chances), false, false},
        {translate(t, "Sound"), menuShortcut(KeyAction::ToggleSound), true, !p.quiet},
        {translate(t, "Normal Dice"), sizeKey(DiceSize::Normal), true, size == DiceSize::Normal, kSizes, {}, true},
        {translate(t, "Large Dice"), sizeKey(DiceSize::Large), true, size == DiceSize::Large, kSizes},
        {translate(t, "Huge Dice"), sizeKey(DiceSize::Huge), true, size == DiceSize::Huge, kSizes},
        {translate(t, "Language"), "", false, false, 0, languages, true},
        {translate(t, kAboutTitle), "", false, false, 0, {}, true},
        {translate(t, "Quit"), menuShortcut(KeyAction::Quit), false, false},
    };
    if (!rolls.empty()) items.insert(items.begin() + 2, {translate(t, kSavedRollsMenu), "", false, false, 0, rolls});
    // The Menu key works with the pointer resting on the strip: a menu or the About box under
    // our grab would get no clicks and no visible pointer. Let go first; the next pass takes the
    // capture again if the pointer is still on the strip.
    platform.mouse.releaseMouse();
    p.pointer.captured = false;
    const int chosen = platform.windows.showMenu(items, at);
    const int savedCount = static_cast<int>(rolls.size());
    if (chosen >= MenuSavedRolls && chosen < MenuSavedRolls + savedCount)
        rollSavedRoll(p, platform, static_cast<std::size_t>(chosen - MenuSavedRolls));
    else
        chooseMenuEntry(p, platform, chosen >= MenuSavedRolls ? chosen - savedCount : chosen);
}

// While the entry has the keyboard: its own keys, and nothing of the window's.
KeyAction entryKeyAction(const KeyEvent& e) {
    if (e.modifiers == kModCtrl && e.key == 'S') return KeyAction::EntrySave;
    if (e.modifiers != 0) return KeyAction::None;
    switch (e.key) {
        case kKeyEnter: return KeyAction::EntryRoll;
        case kKeyEscape: return KeyAction::EntryClose;
        case kKeyUp: return KeyAction::EntryPrevious;
        case kKeyDown: return KeyAction::EntryNext;
        case kKeyEntrySave: return KeyAction::EntrySave;
        default: return KeyAction::None;
    }
}

}  // namespace

KeyAction keyAction(const KeyEvent& e, const StripGeometry& geometry, const ListsRow& lists) {
    if (e.key == kKeyFocusLost) return KeyAction::RollRelease;
    // A held key repeats as pairs of release and press; neither counts.
    if (e.autoRepeat) return KeyAction::None;
    // A release always ends a hold, even one a popup opened over.
    if (!e.pressed) return e.key == kKeyEnter ? KeyAction::RollRelease : KeyAction::None;
    if (e.popupOpen) return KeyAction::None;
    if (e.inEntry) return entryKeyAction(e);
    // Below the lists row is the typed-roll entry, whose field has a menu of its own.
    if (e.key == kKeyRightButton && (e.at.y < geometry.height() || e.at.y >= geometry.height() + ListsRow::kHeight ||
                                     e.at.x < lists.listsRight()))
        return KeyAction::None;
    for (const KeyRow& row : kKeyRows)
        for (const KeyChord& chord : row.chords)
            if (chord.key != 0 && chord.key == e.key && chord.modifiers == e.modifiers) return row.action;
    return KeyAction::None;
}

void pressRollKey(RollKey& key, RollKeyPresses& waiting, bool showing) {
    const bool noneWaiting = waiting.taps == 0 && !waiting.held;
    if (key == RollKeyUp && !showing && noneWaiting) key = RollKeyHeld;
    // Pressed again without a release between (the release was another window's): still one press.
    else if (key == RollKeyHeld && noneWaiting) return;
    else waiting.held = true;
}

void releaseRollKey(RollKey& key, RollKeyPresses& waiting) {
    if (waiting.held) {
        waiting.held = false;
        ++waiting.taps;
    } else if (key == RollKeyHeld) {
        key = RollKeyLetGo;
    }
}

void startWaitingRoll(RollKey& key, RollKeyPresses& waiting) {
    if (key != RollKeyUp) return;
    if (waiting.taps > 0) {
        // A whole press: the dice shake in this pass once and roll, as a tap within a pass does.
        --waiting.taps;
        key = RollKeyLetGo;
    } else if (waiting.held) {
        waiting.held = false;
        key = RollKeyHeld;
    }
}

void readKeys(Program& p, Platform& platform) {
    // Let go in the previous pass: the dice shook once and rolled; now they show.
    const bool showing = p.pointer.rollKey == RollKeyLetGo;
    if (showing)
        p.pointer.rollKey = RollKeyUp;
    else
        startWaitingRoll(p.pointer.rollKey, p.pointer.waitingRollKeys);
    for (const KeyEvent& e : platform.windows.takeKeyEvents()) {
        if (takeHoldKey(p, e)) continue;
        if (const int saved = savedRollKey(e); saved >= 0) {
            rollSavedRoll(p, platform, static_cast<std::size_t>(saved));
            continue;
        }
        switch (keyAction(e, p.geometry, p.lists)) {
            case KeyAction::RollPress: pressRollKey(p.pointer.rollKey, p.pointer.waitingRollKeys, showing); break;
            case KeyAction::RollRelease: releaseRollKey(p.pointer.rollKey, p.pointer.waitingRollKeys); break;
            case KeyAction::Copy: copyRoll(p, platform); break;
            case KeyAction::ToggleSound: toggleSound(p); break;
            case KeyAction::Menu:
                openMenu(p, platform, e.key == kKeyRightButton ? e.at
                                                               : Point{p.settings.countIndex > 0 ? p.lists.listsRight() : 0,
                                                                       p.geometry.height()});
                break;
            case KeyAction::History: openHistory(p, platform); break;
            case KeyAction::Chances: toggleChances(p, platform); break;
            case KeyAction::CopyHistory: copyHistorySelection(platform); break;
            case KeyAction::ClearHistory: clearHistory(p, platform); break;
            case KeyAction::AddOwnDice: addOwnDiceRolls(p, platform); break;
            case KeyAction::CountProgramRolls: chooseFairnessSource(p, platform, FairnessSource::ProgramRolls); break;
            case KeyAction::CountOwnDice: chooseFairnessSource(p, platform, FairnessSource::OwnDice); break;
            case KeyAction::CountBothRolls: chooseFairnessSource(p, platform, FairnessSource::Both); break;
            case KeyAction::LargerDice: changeDiceSize(p, platform, steppedSize(p.options.size, 1)); break;
            case KeyAction::SmallerDice: changeDiceSize(p, platform, steppedSize(p.options.size, -1)); break;
            case KeyAction::Quit: quit(p); break;
            case KeyAction::TypedRoll: openEntry(p, platform); break;
            case KeyAction::EntryRoll: rollEntry(p, platform); break;
            case KeyAction::EntryClose: closeEntry(p, platform); break;
            case KeyAction::EntryPrevious: stepRecentRolls(p, platform, -1); break;
            case KeyAction::EntryNext: stepRecentRolls(p, platform, 1); break;
            case KeyAction::EntrySave: saveEntryRoll(p, platform); break;
            case KeyAction::None: break;
        }
    }
}

std::string copyLine(const Program& p) {
    if (shaking(p)) return {};
    if (p.typed) return p.typed->shown;
    if (shownFileKind(p)) return fileKindRollText(p, false, true);
    std::string line;
    writeRollText([&](std::string_view piece) { line += piece; },
                  [&](std::string_view text) { return translate(p.translations, text); },
                  [&](std::size_t face) { return wholeLabel(p, face); },
                  p.settings.kind, p.settings.countIndex + 1, p.rollResults, nullptr, true, p.catalogue);
    return line;
}

void chooseMenuEntry(Program& p, Platform& platform, int entry) {
    switch (entry) {
        case MenuRoll:
            if (p.pointer.rollKey == RollKeyUp) p.pointer.rollKey = RollKeyLetGo;
            break;
        case MenuTypedRoll: openEntry(p, platform); break;
        case MenuCopy: copyRoll(p, platform); break;
        case MenuHistory: openHistory(p, platform); break;
        case MenuChances: toggleChances(p, platform); break;
        case MenuSound: toggleSound(p); break;
        case MenuNormalDice: changeDiceSize(p, platform, DiceSize::Normal); break;
        case MenuLargeDice: changeDiceSize(p, platform, DiceSize::Large); break;
        case MenuHugeDice: changeDiceSize(p, platform, DiceSize::Huge); break;
        case MenuAbout: {
            // The licence stays in the words it was given in; the line about the program is ours.
            std::string text(kAboutText);
            const std::string_view line = kAboutLine;
            if (const auto at = text.find(line); at != std::string::npos)
                text.replace(at, line.size(), translate(p.translations, line));
            platform.windows.showMessageBox(translate(p.translations, kAboutTitle), text);
            break;
        }
        case MenuQuit: quit(p); break;
        default:
            if (entry >= MenuLanguage && entry < MenuAbout) chooseLanguageFromMenu(p, platform, entry - MenuLanguage);
            break;
    }
}

}  // namespace plomvex
