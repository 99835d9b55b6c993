/*
 * Turns an expression, typed in the entry or saved under a name, into the dice on the strip. Text
 * from either source goes through one path: it is parsed, rolled and made into a TypedRoll, which
 * replaces p.typed and sets the roll phase for the strip update. Errors come back as values and
 * are told in the entry with the column at fault, the previous roll left standing. The entry's own
 * state, with the recent and saved rolls, lives in p.entry, and both lists are read from their
 * files at first use.
 */
#include "app/typed_roll.h"

#include <algorithm>
#include <variant>

#include "app/history.h"
#include "app/program.h"
#include "app/window.h"
#include "dice/notation_messages.h"
#include "base/text.h"

namespace plomvex {

namespace {

// The result points into the caller's text, so callers that keep it copy it into a string; a text
// of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Null when no translation is loaded, which toldError tests before calling it. The function holds
// a reference to p and must not outlive it.
TextTranslator translator(const Program& p) {
    if (p.translations.texts.empty()) return nullptr;
    return [&p](std::string_view text) { return translate(p.translations, text); };
}

// The flag is set before the read, so the file is tried once a run, whatever the read brings.
RecentRolls& recentRolls(Program& p, Platform& platform) {
    if (!std::exchange(p.entry.recentLoaded, true)) {
        // What a save killed before its rename left, tidied when the file is first needed rather
        // than at every start.
        platform.files.removeStaleTemporaries(std::string(kRecentRollsPath));
        p.entry.recent = loadRecentRolls(platform.files);
    }
    return p.entry.recent;
}

// "column 4: unexpected 'x'", the column counted in characters as the field shows them.
struct ToldError {
    std::string text;
    int column = 0;
};

ToldError toldError(const Program& p, std::string_view expression, const NotationError& error) {
    // An error may point at the end of the text; held to its size, it gives the column just after
    // the last character.
    const std::size_t offset = std::min(error.offset, expression.size());
    int column = 0;
    for (std::size_t i = 0; i < offset;) {
        // Steps over whole UTF-8 characters: in "é+x" an error at byte 3 passes two characters, so
        // column is 2 and the player reads 3. The minimum of 1 keeps the loop moving on a byte
        // that begins no sequence.
        i += std::max<std::size_t>(1, utf8SequenceLength(static_cast<unsigned char>(expression[i])));
        ++column;
    }
    const TextTranslator words = translator(p);
    const std::string_view pattern = words ? words(notation_messages::kColumn) : notation_messages::kColumn;
    // The message goes in last, so that nothing inside it is taken for the column's placeholder.
    // The text counts from 1, the returned column from 0.
    return {fillIn(fillIn(pattern, "column", std::to_string(column + 1)), "message", notationErrorMessage(error, words)),
            column};
}

// The roll of an expression, a saved roll's name as its label; its dice are kept for another
// language.
std::variant<TypedRoll, NotationError> rolled(Program& p, Platform& platform, std::string_view expression,
                                              std::string_view name) {
    auto parsed = parseNotation(expression, p.catalogue);
    if (auto* error = std::get_if<NotationError>(&parsed)) return std::move(*error);
    ParsedNotation& notation = std::get<ParsedNotation>(parsed);
    if (!name.empty()) notation.label = name;
    // Each call starts with the full allowance of dice; a roll does not use up the next one's.
    int diceLeft = kMaxRunDice;
    auto result = rollNotation(notation, p.catalogue, platform.random, diceLeft);
    if (auto* error = std::get_if<NotationError>(&result)) return std::move(*error);
    const RolledNotation& roll = std::get<RolledNotation>(result);
    TypedRoll typed;
    typed.expression = expression;
    typed.name = name;
    typed.pool = poolFromRoll(notation, roll, p.catalogue);
    typed.line = notationLine(roll, p.catalogue);
    typed.shown = notationLine(roll, p.catalogue, translator(p));
    // The total is that of the first roll alone, even when the expression makes several.
    if (!roll.rolls.empty()) typed.total = roll.rolls.front().result;
    // Stored only after both ways to fail are past, so these dice keep matching the typed roll on
    // show.
    p.entry.rolled = roll;
    return typed;
}

void showRolled(Program& p, TypedRoll typed) {
    p.typed = std::move(typed);
    // Settled at once: the next strip update sounds it and keeps it in the history.
    p.rollPhase = RollFresh;
    p.history.startUpRoll = false;
}

void tellInEntry(Program& p, Platform& platform, std::string_view expression, const NotationError& error) {
    // Opening the entry clears its message, so it has to come before the error is shown.
    if (!p.entry.open) {
        openEntry(p, platform);
        platform.windows.setEntryText(expression);
    }
    const ToldError told = toldError(p, expression, error);
    platform.windows.showEntryMessage(told.text);
    // The column marked in the field itself, where the player mends it.
    platform.windows.selectEntryText(told.column, 1);
}

}  // namespace

bool keptFromEntry(int key, int modifiers) {
    // Modifiers must match exactly: Ctrl+S is kept from the field, Ctrl+Shift+S is not.
    if (modifiers == 0) return key == kKeyEnter || key == kKeyEscape || key == kKeyUp || key == kKeyDown || key == kKeyEntrySave;
    return modifiers == kModCtrl && key == 'S';
}

int savedRollKey(const KeyEvent& e) {
    // '1' gives 0 and '9' gives 8. A key held down rolls once, since its repeats are refused.
    if (e.modifiers != kModAlt || e.key < '1' || e.key > '9' || !e.pressed || e.autoRepeat || e.popupOpen || e.inEntry)
        return -1;
    return e.key - '1';
}

void openEntry(Program& p, Platform& platform) {
    const RecentRolls& recent = recentRolls(p, platform);
    // Asked for again while open, the entry only takes the keyboard: the draft and the place among
    // the recent rolls stay.
    if (p.entry.open) {
        layOutEntry(p, platform, true);
        return;
    }
    // Set before the resize and the layout: the window's size counts the entry's row only while
    // this is true, and layOutEntry does nothing without it.
    p.entry.open = true;
    p.entry.recallAt = recent.rolls.size();
    p.entry.draft.clear();
    resizeMainWindow(p, platform);
    layOutEntry(p, platform, true);
    platform.windows.showEntryMessage({});
}

void closeEntry(Program& p, Platform& platform) {
    if (!p.entry.open) return;
    // Cleared before the resize, which would otherwise still leave room for the row.
    p.entry.open = false;
    platform.windows.hideEntry();
    resizeMainWindow(p, platform);
}

void layOutEntry(Program& p, Platform& platform, bool takeKeyboard) {
    if (!p.entry.open) return;
    const int top = p.geometry.height() + ListsRow::kHeight;
    platform.windows.showEntry(EntryRow::boxes(top, mainClientWidth(p)),
                               {translate(p.translations, kEntryName), translate(p.translations, kEntrySave)}, takeKeyboard);
}

void rollEntry(Program& p, Platform& platform) {
    const std::string text(trimmed(platform.windows.entryText()));
    if (text.empty()) return;
    if (const auto error = rollTypedExpression(p, platform, text)) {
        tellInEntry(p, platform, text, *error);
        return;
    }
    platform.windows.showEntryMessage({});
    RecentRolls& recent = recentRolls(p, platform);
    rememberRoll(recent, text);
    // Read after rememberRoll, which can change the list's length, so that the next Up starts from
    // the newest roll.
    p.entry.recallAt = recent.rolls.size();
    p.entry.draft.clear();
    // The flag is touched only when saving failed, so a success never uses up the one telling.
    if (saveRecentRolls(recent, platform.files, [&platform](std::string_view line) { platform.messages.tell(line); }) !=
            SaveResult::Saved &&
        !std::exchange(p.entry.recentFailureTold, true))
        platform.messages.tell(kRecentRollsFailure);
}

void stepRecentRolls(Program& p, Platform& platform, int step) {
    const std::vector<std::string>& rolls = recentRolls(p, platform).rolls;
    std::size_t& at = p.entry.recallAt;
    // Keeps the place within the list before it is used as an index. With three rolls it runs from
    // 0 to 3, where 3 is the draft: Up from 3 stores the draft and shows roll 2, Up at 0 stays,
    // and Down from 2 brings the draft back.
    at = std::min(at, rolls.size());
    if (step < 0) {
        if (at == 0) return;
        // Only text left at the draft's place is stored; changes made to a recalled roll are lost
        // at the next step.
        if (at == rolls.size()) p.entry.draft = platform.windows.entryText();
        --at;
    } else {
        if (at == rolls.size()) return;
        ++at;
    }
    platform.windows.setEntryText(at == rolls.size() ? std::string_view(p.entry.draft) : std::string_view(rolls[at]));
    platform.windows.showEntryMessage({});
}

const SavedRolls& savedRolls(Program& p, Platform& platform) {
    if (!std::exchange(p.entry.savedLoaded, true)) {
        platform.files.removeStaleTemporaries(std::string(kSavedRollsPath));
        p.entry.saved = loadSavedRolls(platform.files);
    }
    return p.entry.saved;
}

void saveEntryRoll(Program& p, Platform& platform) {
    const Translations& t = p.translations;
    const std::string text(trimmed(platform.windows.entryText()));
    if (text.empty()) return;
    // Only what rolls is kept.
    const auto parsed = parseNotation(text, p.catalogue);
    if (const auto* error = std::get_if<NotationError>(&parsed)) {
        tellInEntry(p, platform, text, *error);
        return;
    }
    const std::optional<std::string> asked =
        platform.windows.askLine(translate(t, kSaveRollTitle), fillIn(translate(t, kSaveRollPrompt), "expression", text));
    if (!asked) return;
    const std::string name(trimmed(*asked));
    if (!isRollName(name)) {
        platform.windows.showEntryMessage(translate(t, kBadRollName));
        return;
    }
    // The file's rolls must be in memory before one is added: otherwise the save would write the
    // new roll without them, and a later first load would replace the list.
    savedRolls(p, platform);
    putSavedRoll(p.entry.saved, name, text);
    // When writing fails the roll still stays in the list for this run.
    if (saveSavedRolls(p.entry.saved, platform.files, [&platform](std::string_view line) { platform.messages.tell(line); }) !=
        SaveResult::Saved)
        platform.windows.showEntryMessage(translate(t, kRollsNotSaved));
    else
        platform.windows.showEntryMessage(fillIn(translate(t, kRollSaved), "name", name));
}

void rollSavedRoll(Program& p, Platform& platform, std::size_t index) {
    const SavedRolls& saved = savedRolls(p, platform);
    // A key beyond the list, such as Alt+9 with three rolls saved, does nothing.
    if (index >= saved.rolls.size()) return;
    const SavedRoll roll = saved.rolls[index];
    if (const auto error = rollTypedExpression(p, platform, roll.expression, roll.name))
        tellInEntry(p, platform, roll.expression, *error);
}

std::optional<NotationError> rollTypedExpression(Program& p, Platform& platform, std::string_view expression,
                                                 std::string_view name) {
    // Everything that can fail happens here, before showRolled changes what is on the strip.
    auto result = rolled(p, platform, expression, name);
    if (auto* error = std::get_if<NotationError>(&result)) return std::move(*error);
    showRolled(p, std::move(std::get<TypedRoll>(result)));
    return std::nullopt;
}

void rollStrip(Program& p, Platform& platform) {
    if (!p.typed) {
        rollDice(p.rollPhase, p.rollResults, p.settings.kind, p.catalogue, platform.random, p.holds, p.settings.countIndex);
        return;
    }
    if (p.rollPhase != RollRequested) return;
    // Shaken: the same expression again, under the same name.
    auto result = rolled(p, platform, p.typed->expression, p.typed->name);
    if (auto* typed = std::get_if<TypedRoll>(&result)) {
        p.typed = std::move(*typed);
        p.rollPhase = RollFresh;
        return;
    }
    // What only the dice can make fail (a division by a roll of zero): the last roll stays, and
    // the entry tells why no new one came.
    p.rollPhase = RollIdle;
    if (p.entry.open) platform.windows.showEntryMessage(toldError(p, p.typed->expression, std::get<NotationError>(result)).text);
}

void showTypedRollInLanguage(Program& p) {
    // Words the kept dice anew without rolling; typed.line, made without a translator, is left as
    // it is.
    if (p.typed) p.typed->shown = notationLine(p.entry.rolled, p.catalogue, translator(p));
}

// The view points into p.typed and lasts only until that roll is replaced, dropped or worded
// again.
std::string_view typedRollText(const Program& p) { return p.typed ? std::string_view(p.typed->shown) : std::string_view(); }

}  // namespace plomvex
