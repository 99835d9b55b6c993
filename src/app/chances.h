#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dice/catalogue.h"
#include "dice/hold.h"
#include "dice/notation.h"
#include "dice/odds.h"
#include "dice/roll.h"
#include "platform/chances_view.h"
#include "settings/translations.h"

namespace plomvex {

struct Program;
struct Platform;

// The Chances window's words, each a text for the catalogues.
inline constexpr std::string_view kChancesMenu = "Chances…";
inline constexpr std::string_view kChancesTitle = "Plomvex Chances";
inline constexpr std::string_view kChancesChartName = "Chances";
inline constexpr std::string_view kChancesHeading = "{count} × {kind}: {expression}";
inline constexpr std::string_view kChancesHeldHeading = "{count} × {kind}, {held} held: {expression}";
inline constexpr std::string_view kChancesRolled = "Just rolled: {value}";
inline constexpr std::string_view kChancesAtLeast = "Chance of at least {value}: {chance}";
inline constexpr std::string_view kChancesSummary = "Mean {mean}, standard deviation {stddev}";
inline constexpr std::string_view kChancesEachFace = "Chance of each face showing at least once";

// What the window shows chances of, and what was rolled of it. Nothing of it is worked out
// before the window first opens.
struct ChancesState {
    // The expression the odds below were worked out for; empty before.
    std::string expression;
    std::variant<NotationOdds, NotationError> odds;
    // What the window shows now, so that a pass that changed nothing shows nothing again.
    bool fresh = false;
    std::string heading;
    std::optional<std::int64_t> rolledValue;
    std::vector<std::int16_t> rolledFaces;
    // What the strip showed when the window last took it, so that a pass with the same dice
    // builds no text at all.
    bool seenTyped = false;
    bool seenSettled = false;
    DiceKind seenKind;
    std::int32_t seenFileKind = -1;
    int seenCount = 0;
    RollResults seenFaces{};
    HoldState seenHolds{};
    std::string seenName;
};

// The expression that rolls what the strip shows: "3d6" for three Classic dice, "2d20" for two
// Dice D20, "4dCoin" for four coins.
std::string stripExpression(DiceKind kind, int count, const DiceCatalogue& catalogue);

// The expression of what the next roll of `free` dice ("d6", "dWeather" each) comes to when
// `held` more keep their faces, which add up to heldSum: "2d6+6", "3d6" with none held, "18"
// with all. Numbers only: the notation has no fixed word faces.
std::string heldExpression(std::string_view die, int free, int held, std::int64_t heldSum);

// The chances of the roll the next click makes, for word faces, when some dice are held: those of
// the free dice (freeOdds, of `free` dice; ignored without any), each face held counted as
// showing already on as many dice more. heldFaces name faces as freeOdds.faces does.
NotationOdds withHeldFaces(const NotationOdds& freeOdds, int free, const std::vector<std::int16_t>& heldFaces);

// What the dice shown add up to, for the kinds whose faces are numbers.
std::optional<std::int64_t> stripValue(DiceKind kind, int count, const RollResults& faces, const DiceCatalogue& catalogue);

// The chance that a roll comes to `value` or more.
double chanceOfAtLeast(const NotationOdds& odds, std::int64_t value);

// For word faces: each face's chance of showing on at least one die, in the order of odds.faces.
std::vector<double> chanceOfEachFace(const NotationOdds& odds);

// The odds of an expression as the roller would roll it, or why there are none.
std::variant<NotationOdds, NotationError> expressionOdds(std::string_view expression, const DiceCatalogue& catalogue);

// The window's contents for the odds (or the error) of one expression, the value (or the word
// faces) just rolled marked; none while nothing has been rolled of it.
ChancesView chancesView(std::string_view heading, const std::variant<NotationOdds, NotationError>& odds,
                        std::optional<std::int64_t> rolledValue, const std::vector<std::int16_t>& rolledFaces,
                        const DiceCatalogue& catalogue, const Translations& translations = {});

// Ctrl+P and the menu's "Chances…": shows the window with what the strip rolls, or closes it when
// it shows.
void toggleChances(Program& program, Platform& platform);

// Once a pass, after the strip is drawn: a new roll, kind, number of dice or typed roll shown
// while the window is open goes into it.
void updateChances(Program& program, Platform& platform);

// After the language changed: the window's words again.
void showChancesInLanguage(Program& program, Platform& platform);

}  // namespace plomvex
