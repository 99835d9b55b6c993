#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/rolls.h"

// data/rolls.txt and data/recent-rolls.txt as anybody may have left them. Besides crashes, it
// stops on answers that break their own promises: every roll read has a name that can be a label
// and an expression, and what a save would write reads back as the same rolls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const plomvex::SavedRolls saved = plomvex::parseSavedRolls(text);
    for (const plomvex::SavedRoll& roll : saved.rolls) {
        if (!plomvex::isRollName(roll.name) || roll.expression.empty() || roll.line >= saved.lines.size()) std::abort();
        if (roll.expression.front() == ' ' || roll.expression.back() == ' ') std::abort();
    }
    const plomvex::SavedRolls again = plomvex::parseSavedRolls(plomvex::savedRollsText(saved));
    if (again.rolls.size() != saved.rolls.size()) std::abort();
    for (std::size_t i = 0; i < saved.rolls.size(); ++i)
        if (again.rolls[i].name != saved.rolls[i].name || again.rolls[i].expression != saved.rolls[i].expression) std::abort();

    plomvex::RecentRolls recent = plomvex::parseRecentRolls(text);
    if (recent.rolls.size() > plomvex::kRecentRollsKept) std::abort();
    if (plomvex::parseRecentRolls(plomvex::recentRollsText(recent)).rolls != recent.rolls) std::abort();
    plomvex::rememberRoll(recent, "2d6+3");
    if (recent.rolls.size() > plomvex::kRecentRollsKept || recent.rolls.back() != "2d6+3") std::abort();
    return 0;
}
