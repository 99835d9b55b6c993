/*
 * Checks the text files that keep named dice rolls and recently typed ones, from parsing through
 * changes to the bytes written back. parseSavedRolls or parseRecentRolls turns text into a record,
 * putSavedRoll or rememberRoll changes it, and savedRollsText or recentRollsText makes text of it
 * again, with the comments still there. The load and save tests take the same path over
 * MemoryFiles, whose map shows what a save left under a path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_fakes.h"
#include "settings/rolls.h"

namespace plomvex {
namespace {

using testing::MemoryFiles;

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(SavedRollsFile, ReadsNamedRollsAndKeepsEverythingElse) {
    // A line splits at its first '=', and blanks around both halves are dropped: "Attack = 1d20+5"
    // gives "Attack" and "1d20+5". One literal is written in two pieces because "\xBF1d6" would
    // take the 1, d and 6 as further hex digits.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> rolls;
    } cases[] = {
        {"plain", "Fireball=8d6\nAttack = 1d20+5\n", {{"Fireball", "8d6"}, {"Attack", "1d20+5"}}},
        {"a byte-order mark, CR LF and a comment", "\xEF\xBB\xBF# mine\r\nFireball=8d6\r\n", {{"Fireball", "8d6"}}},
        {"the first '=' ends the name", "Check=1d20>=15\n", {{"Check", "1d20>=15"}}},
        {"a name given twice: the first", "Hit=1d6\nHit=2d6\n", {{"Hit", "1d6"}}},
        {"Unicode names", "Огненный шар=8d6\n", {{"Огненный шар", "8d6"}}},
        {"no name, no expression, no '='", "=8d6\nHit=\njust words\n", {}},
        {"a name that would break the label", "a]b=1d6\n[x=1d6\n", {}},
        {"a line in another encoding", "Caf\xE9=1d6\n", {}},
        // Marks past the file's first would be gone when a save's file is read back.
        {"byte-order marks inside", "\xEF\xBB\xBF\xEF\xBB\xBF Hit=\xEF\xBB\xBF" "1d6\n", {{"Hit", "1d6"}}},
        {"a comment behind a mark", "\xEF\xBB\xBF\xEF\xBB\xBF#=2d6\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SavedRolls read = parseSavedRolls(c.text);
        // Collected as pairs so that one comparison covers names, expressions, their order and
        // their number.
        std::vector<std::pair<std::string, std::string>> got;
        for (const SavedRoll& r : read.rolls) got.emplace_back(r.name, r.expression);
        EXPECT_EQ(got, c.rolls);
    }
}

TEST(SavedRollsFile, SavingPutsARollInItsPlaceAndLosesNoLine) {
    SavedRolls rolls = parseSavedRolls("# the party\nHit=1d6\n\nnotes without a roll\n");
    // A name already in the file has its line rewritten where it stands, while a new name goes to
    // the end, after lines that are no rolls.
    putSavedRoll(rolls, "Hit", "2d6+1");
    putSavedRoll(rolls, "Fireball", "8d6");
    EXPECT_EQ(savedRollsText(rolls), "# the party\nHit=2d6+1\n\nnotes without a roll\nFireball=8d6\n");
    ASSERT_EQ(rolls.rolls.size(), 2u);
    EXPECT_EQ(rolls.rolls[1].name, "Fireball");
    // Read back, the same rolls.
    EXPECT_EQ(parseSavedRolls(savedRollsText(rolls)).rolls.size(), 2u);
}

TEST(SavedRollsFile, AFileThatIsNoTextGivesNoneAndIsKeptAsideBeforeASave) {
    MemoryFiles files;
    const std::string path(kSavedRollsPath);
    // Eight bytes of a good roll line and two control bytes, ten in all. The control bytes spoil
    // the whole file, so even the good line gives no roll.
    const std::string binary = std::string("Hit=1d6\n\x01\x02", 10);
    files.files[path].assign(binary.begin(), binary.end());
    SavedRolls rolls = loadSavedRolls(files);
    EXPECT_TRUE(rolls.rolls.empty());
    EXPECT_EQ(rolls.file, OptionsFile::NotText);
    putSavedRoll(rolls, "Hit", "1d8");
    EXPECT_EQ(saveSavedRolls(rolls, files), SaveResult::Saved);
    // The old bytes survive whole under the second name, and the new file holds only the roll put
    // since the load: nothing of the old content is merged in.
    EXPECT_EQ(text(files.files[path + ".unusable"]), binary);
    EXPECT_EQ(text(files.files[path]), "Hit=1d8\n");
}

TEST(SavedRollsFile, NamesThatShowAsALabel) {
    for (const std::string_view good : {"Fireball", "Sneak attack", "Удар", "a+b (2)", "a#b"}) EXPECT_TRUE(isRollName(good)) << good;
    // A leading '#' would read back as a comment and outer blanks would be trimmed away, though
    // both are fine inside a name. The single byte C3 starts a two-byte UTF-8 character whose
    // second byte is absent.
    for (const std::string_view bad : {std::string_view(""), std::string_view(" "), std::string_view(" lead"), std::string_view("trail "), std::string_view("a]"), std::string_view("[a"), std::string_view("a=b"), std::string_view("tab\there"), std::string_view("\xC3", 1), std::string_view("#1"), std::string_view("\xEF\xBB\xBF" "a")})
        EXPECT_FALSE(isRollName(bad)) << bad;
    EXPECT_TRUE(isRollName(std::string(kMaxRollNameBytes, 'x')));
    EXPECT_FALSE(isRollName(std::string(kMaxRollNameBytes + 1, 'x')));
}

TEST(RecentRollsFile, KeepsTheLastTwentyNewestLastAndTheComments) {
    EXPECT_EQ(parseRecentRolls("\xEF\xBB\xBF\xEF\xBB\xBF\t" "1d4\n").rolls, std::vector<std::string>{"1d4"});
    RecentRolls recent = parseRecentRolls("# typed in the window\n1d4\n2d6+3\n\n");
    // Remembering a roll already in the list moves it to the newest end and does not list it
    // twice.
    rememberRoll(recent, "1d4");
    EXPECT_EQ(recent.rolls, (std::vector<std::string>{"2d6+3", "1d4"}));
    // Two rolls and 25 new ones make 27. The oldest seven drop out, which leaves 6d6 to 25d6,
    // twenty in all.
    for (int n = 1; n <= 25; ++n) rememberRoll(recent, std::to_string(n) + "d6");
    ASSERT_EQ(recent.rolls.size(), kRecentRollsKept);
    EXPECT_EQ(recent.rolls.front(), "6d6");
    EXPECT_EQ(recent.rolls.back(), "25d6");
    const std::string saved = recentRollsText(recent);
    EXPECT_TRUE(saved.starts_with("# typed in the window\n6d6\n")) << saved;
    EXPECT_EQ(parseRecentRolls(saved).rolls, recent.rolls);
}

TEST(RecentRollsFile, AMissingFileIsNoneAndTheFirstSaveMakesIt) {
    MemoryFiles files;
    RecentRolls recent = loadRecentRolls(files);
    // A missing file is told apart from an unusable one, though both give an empty list.
    EXPECT_EQ(recent.file, OptionsFile::Missing);
    EXPECT_TRUE(recent.rolls.empty());
    rememberRoll(recent, "adv+5");
    EXPECT_EQ(saveRecentRolls(recent, files), SaveResult::Saved);
    EXPECT_EQ(text(files.files[std::string(kRecentRollsPath)]), "adv+5\n");
}

}  // namespace
}  // namespace plomvex
