#pragma once

#include "dice/fairness.h"
#include "dice/history.h"
#include "dice/own_dice.h"
#include "dice/notation.h"
#include "platform/platform.h"
#include "settings/translations.h"

namespace plomvex {

struct Program;
struct Platform;

// The roll history of every run, kept in data/history.txt, and the fairness of the player's own
// rolls. Nothing of it is read before the History window first opens.
struct HistoryState {
    // The file has been read and the window holds its lines.
    bool loaded = false;
    // Every die the program rolled, the window's and the typed rolls' alike, under its own kind;
    // apart from them the player's own dice entered by hand, of the ten and of the kinds from
    // files.
    DieCounts dice;
    FaceCounts ownCounts{};
    CustomCounts ownFiles;
    // Which of them the window's check counts.
    FairnessSource source = FairnessSource::ProgramRolls;
    // The strip still shows the roll that start-up made: nobody rolled it.
    bool startUpRoll = false;
    // A history that cannot be written is told once a run.
    bool failureTold = false;
};

inline constexpr std::string_view kHistoryFailure =
    "plomvex: cannot write the roll history to data/history.txt; rolls of this run may not be kept";
inline constexpr std::string_view kClearTitle = "Clear History";
inline constexpr std::string_view kClearQuestion = "Remove every roll from the history, including data/history.txt?";
inline constexpr std::string_view kClearFailedTitle = "Error";
inline constexpr std::string_view kClearFailedText = "The history file data/history.txt could not be emptied.";

inline constexpr std::string_view kOwnDiceTitle = "Add Rolls of My Own Dice";
inline constexpr std::string_view kOwnDicePrompt =
    "What your own {kind} showed, one result a line or several parted by spaces or commas (a column pasted from a "
    "spreadsheet will do). Blank lines and everything after # are skipped.";
inline constexpr std::string_view kOwnDiceRefusedTitle = "Rolls Not Added";
inline constexpr std::string_view kOwnDiceRefused = "Nothing was added. Mend these results and add them again:";
inline constexpr std::string_view kOwnDiceFault = "Line {line}, column {column}: {kind} cannot show '{entry}'.";
inline constexpr std::string_view kOwnDiceMoreFaults = "… and {count} more results it cannot show.";

inline constexpr std::string_view kChartTitleOne = "{kind}: {count} die rolled";
inline constexpr std::string_view kChartTitle = "{kind}: {count} dice rolled";
inline constexpr std::string_view kChartExpected = "Expected per face: {expected}";
// For a kind whose file writes some faces more than once: each of those expects as many times this.
inline constexpr std::string_view kChartExpectedOnce = "Expected per face written once: {expected}";
inline constexpr std::string_view kChartChiSquare = "Chi-square: {chi} with {df} degrees of freedom";
inline constexpr std::string_view kChartP = "p = {p}";

// A roll has settled on the strip: it joins the file and, once shown, the window.
void keepSettledRoll(Program& program, Platform& platform);

// One line of the history, whatever rolled it (the strip, a typed or saved roll): appended to the
// file and, once the window holds its lines, listed and counted, the chart shown again.
void keepHistoryLine(Program& program, Platform& platform, const std::string& line);

// The chart again for what the strip shows now (another kind chosen, a typed roll shown or gone);
// nothing before the window first opens.
void showStripFairness(const Program& program, Platform& platform);

// The row the chart shows: while a typed roll is on the strip, the kind of its first die (a d4, a
// dF, a kind from a file), given as its expression's first pool; otherwise the kind chosen in the
// kind list, as always: the kind from a file there (its place in the catalogue's, -1 for none),
// else the one of the ten.
std::size_t chartRow(const std::vector<FairnessRow>& rows, DiceKind listKind, std::int32_t listFileKind,
                     const DicePool* typedFirst);

// Ctrl+H and the menu's "History…": reads the file the first time, then shows the window.
void openHistory(Program& program, Platform& platform);

// Ctrl+C in the History window's list.
void copyHistorySelection(Platform& platform);

// The Clear button: asks, then empties the list, the counts and the file.
void clearHistory(Program& program, Platform& platform);

// The words a player may write a kind's faces in: the program's own, and the player's language's
// (for a kind from a file, its file's translations).
TextTranslator ownDiceWords(const CustomKind* kind, const Translations& translations);

// "Add Rolls of My Own Dice…": what the player typed or pasted for the kind the kind list shows
// (one of the ten or one from a file), in the program's words or the player's, each result then
// one line of the file marked as the player's own, listed and counted apart from the program's
// rolls. When any result is one the kind cannot show, nothing is kept: the faults come back for
// the player to mend.
OwnRolls keepOwnDiceRolls(Program& program, Platform& platform, std::string_view entries);

// The "Add Rolls of My Own Dice…" button: asks for the entries and keeps them, or tells the
// player what to mend, line and column, and keeps nothing.
void addOwnDiceRolls(Program& program, Platform& platform);

// The choice of what the chart counts: the chart again from those rolls.
void chooseFairnessSource(Program& program, Platform& platform, FairnessSource source);

// The fairness part for one row, as the window shows it, in the given language: the ten's names
// and faces translated, a file kind's in the language its file gives.
FairnessChart fairnessChart(const FairnessRow& row, const DiceCatalogue& catalogue, const Translations& translations = {});
// The same for one of the ten, from face counts.
FairnessChart fairnessChart(const FaceCounts& counts, DiceKind kind, const DiceCatalogue& catalogue,
                            const Translations& translations = {});

// The same for a kind from a file, by its place in the catalogue's kinds from files.
FairnessChart fileKindFairnessChart(const DieCounts& counts, std::int32_t fileKind, const DiceCatalogue& catalogue,
                                    const Translations& translations = {});

// The expected count, the chi-square with its degrees of freedom and p, one line each; for a kind
// whose faces are not equally likely, the count expected of a face written once.
std::vector<std::string> fairnessFigures(const Fairness& fairness, const Translations& translations = {},
                                         bool weighted = false);

// The window's words and its chart, in the language chosen.
void showHistoryTexts(const Program& program, Platform& platform);
// After the language changed: the window's words, its chart and its lines in the new one.
void showHistoryInLanguage(Program& program, Platform& platform);

}  // namespace plomvex
