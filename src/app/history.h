#pragma once

#include "dice/fairness.h"
#include "dice/history.h"
#include "dice/own_dice.h"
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
    // The program's rolls, and apart from them the player's own dice entered by hand.
    FaceCounts counts{};
    FaceCounts ownCounts{};
    // The program's rolls again with every die under its own kind, the kinds from files among them.
    DieCounts dice;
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
inline constexpr std::string_view kChartChiSquare = "Chi-square: {chi} with {df} degrees of freedom";
inline constexpr std::string_view kChartP = "p = {p}";

// A roll has settled on the strip: it joins the file and, once shown, the window.
void keepSettledRoll(Program& program, Platform& platform);

// Ctrl+H and the menu's "History…": reads the file the first time, then shows the window.
void openHistory(Program& program, Platform& platform);

// Ctrl+C in the History window's list.
void copyHistorySelection(Platform& platform);

// The Clear button: asks, then empties the list, the counts and the file.
void clearHistory(Program& program, Platform& platform);

// "Add Rolls of My Own Dice…": what the player typed or pasted for the kind the window shows, in
// the program's words or the player's, each result then one line of the file marked as the
// player's own, listed and counted apart from the program's rolls. When any result is one the
// kind cannot show, nothing is kept: the faults come back for the player to mend.
OwnRolls keepOwnDiceRolls(Program& program, Platform& platform, std::string_view entries);

// The "Add Rolls of My Own Dice…" button: asks for the entries and keeps them, or tells the
// player what to mend, line and column, and keeps nothing.
void addOwnDiceRolls(Program& program, Platform& platform);

// The choice of what the chart counts: the chart again from those rolls.
void chooseFairnessSource(Program& program, Platform& platform, FairnessSource source);

// The fairness part for one kind, as the window shows it, in the given language.
FairnessChart fairnessChart(const FaceCounts& counts, DiceKind kind, const DiceCatalogue& catalogue,
                            const Translations& translations = {});

// The same for a kind from a file, by its place in the catalogue's kinds from files: its faces
// told apart by their labels, each at the weight of the lines that show it.
FairnessChart fileKindFairnessChart(const DieCounts& counts, std::int32_t fileKind, const DiceCatalogue& catalogue,
                                    const Translations& translations = {});

// The expected count, the chi-square with its degrees of freedom and p, one line each.
std::vector<std::string> fairnessFigures(const Fairness& fairness, const Translations& translations = {});

// The window's words and its chart, in the language chosen.
void showHistoryTexts(const Program& program, Platform& platform);
// After the language changed: the window's words, its chart and its lines in the new one.
void showHistoryInLanguage(Program& program, Platform& platform);

}  // namespace plomvex
