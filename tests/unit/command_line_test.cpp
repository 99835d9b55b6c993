/*
 * Feeds argument lists to readCommandLine and checks the CommandLine that comes back: an exit code
 * with text for stdout or stderr, or the settings and expressions for a run. The table tests share
 * one shape: a row holds the words after the program's name, the loop puts "plomvex" in front,
 * reads the line once and compares the fields that table is about. The help is checked twice,
 * first for the phrases it has to contain, then line by line in the program's own words and in
 * each catalogue's language. Dice expressions are compared as the text that was typed, so no dice
 * are rolled here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace plomvex {
namespace {

// Covers which outcome wins when a line holds several things. A mistake beats a request for help,
// so "--help --loud" ends with 2 and no help, while "--help --roll 1d6" has no mistake and prints
// the help with 0. After "--" a word is no longer taken as an option, so "--mute" there is refused
// as an unexpected argument instead of an unknown option.
TEST(CommandLine, EachOptionAndMistake) {
    struct Case {
        std::vector<std::string> arguments;  // after the program's name
        // Empty when the line is accepted and there is nothing to print. In the rows, 0 comes with
        // text for stdout and 2 with a message for stderr, so a value here means the reading
        // itself has settled how the program ends.
        std::optional<int> exitCode;
        // True just for a line that is accepted: "--mute" alone sets it, but "--mute -q" and "-h
        // --mute" both expect false, so a line that ends in a message or the help does not carry
        // the setting along.
        bool quiet;
        const char* out;  // the start of what goes to stdout
        // Compared whole, unlike the text for stdout, so the wording, the quoted argument and the
        // newline at the end are all part of what a row fixes.
        const char* err;
    } cases[] = {
        {{}, std::nullopt, false, "", ""},
        {{"--mute"}, std::nullopt, true, "", ""},
        {{"--version"}, 0, false, "plomvex " PLOMVEX_VERSION "\n", ""},
        {{"-v"}, 0, false, "plomvex " PLOMVEX_VERSION "\n", ""},
        {{"--help"}, 0, false, "Usage: plomvex [options]\n", ""},
        {{"-h", "--mute"}, 0, false, "Usage: plomvex [options]\n", ""},
        {{"--loud"}, 2, false, "", "plomvex: unknown option '--loud'; see 'plomvex --help'\n"},
        {{"--mute", "-q"}, 2, false, "", "plomvex: unknown option '-q'; see 'plomvex --help'\n"},
        {{"--help", "--loud"}, 2, false, "", "plomvex: unknown option '--loud'; see 'plomvex --help'\n"},
        {{"d20"}, std::nullopt, false, "", ""},
        {{"hello"}, 2, false, "", "plomvex: unexpected argument 'hello'; see 'plomvex --help'\n"},
        {{"3d6", "x"}, 2, false, "", "plomvex: unexpected argument 'x'; see 'plomvex --help'\n"},
        {{"--", "--mute", "1d6"}, 2, false, "", "plomvex: unexpected argument '--mute'; see 'plomvex --help'\n"},
        {{"--total"}, 2, false, "", "plomvex: --total goes with --roll; see 'plomvex --help'\n"},
        {{"-t", "--json"}, 2, false, "", "plomvex: --json goes with --roll; see 'plomvex --help'\n"},
        {{"--total=1", "1d6"}, 2, false, "", "plomvex: unexpected value after '--total'; see 'plomvex --help'\n"},
        {{"--mute", "--", "--mute"}, 2, false, "", "plomvex: unexpected argument '--mute'; see 'plomvex --help'\n"},
        {{"--mute=yes"}, 2, false, "", "plomvex: unexpected value after '--mute'; see 'plomvex --help'\n"},
        {{"Кубик"}, 2, false, "", "plomvex: unexpected argument 'Кубик'; see 'plomvex --help'\n"},
        {{"---x"}, 2, false, "", "plomvex: unknown option '---x'; see 'plomvex --help'\n"},
        {{"--"}, std::nullopt, false, "", ""},
        {{"--help=1"}, 2, false, "", "plomvex: unexpected value after '--help'; see 'plomvex --help'\n"},
        {{"--roll"}, 2, false, "", "plomvex: missing value after '--roll'; see 'plomvex --help'\n"},
        {{"--mute", "-r"}, 2, false, "", "plomvex: missing value after '-r'; see 'plomvex --help'\n"},
        {{"--seed"}, 2, false, "", "plomvex: missing value after '--seed'; see 'plomvex --help'\n"},
        {{"--seed", "-1"}, 2, false, "", "plomvex: --seed wants a whole number from 0 to 18446744073709551615, not '-1'; see 'plomvex --help'\n"},
        {{"--seed", "18446744073709551616"}, 2, false, "",
         "plomvex: --seed wants a whole number from 0 to 18446744073709551615, not '18446744073709551616'; see 'plomvex --help'\n"},
        {{"--json"}, 2, false, "", "plomvex: --json goes with --roll; see 'plomvex --help'\n"},
        {{"--odds"}, 2, false, "", "plomvex: missing value after '--odds'; see 'plomvex --help'\n"},
        // A plain argument is a roll, which --odds does not share a run with.
        {{"--odds", "1d6", "2d6"}, 2, false, "", "plomvex: --roll and --odds go in separate runs; see 'plomvex --help'\n"},
        {{"--roll", "1d6", "--odds", "1d6"}, 2, false, "", "plomvex: --roll and --odds go in separate runs; see 'plomvex --help'\n"},
        {{"--roll", "1d6", "--loud"}, 2, false, "", "plomvex: unknown option '--loud'; see 'plomvex --help'\n"},
        {{"--help", "--roll", "1d6"}, 0, false, "Usage: plomvex [options]\n", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"plomvex"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The words are joined for the trace because many rows start with the same option; the
        // full line tells which row failed.
        std::string typed;
        for (const std::string& word : arguments) typed += word + " ";
        SCOPED_TRACE(typed);
        const CommandLine line = readCommandLine(arguments);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_EQ(line.quiet, c.quiet);
        // The help is long and its body has tests of its own further down, so a row gives just its
        // first line.
        EXPECT_TRUE(line.out.starts_with(c.out)) << line.out;
        // Every string starts with "", so the check above would pass a row that expects no output
        // even if something were printed. Comparing emptiness closes that gap.
        EXPECT_EQ(line.out.empty(), std::string_view(c.out).empty());
        EXPECT_EQ(line.err, c.err);
    }
}

// Follows the expressions from the command line into one list, in the order they were typed,
// whether they came after --roll, after -r, glued on as in "-r4d6", or as plain arguments. "3d6
// --seed 5 -r 1d4 -t adv" therefore gives 3d6, 1d4, adv, with the options between them taken out.
TEST(CommandLine, RollsAndTheirSeed) {
    struct Case {
        std::vector<std::string> arguments;
        // One entry for each argument, not for each roll: "2d6;3d6" stays a single string. A word
        // that is no dice expression is kept too, as "--mute" after --roll shows; it is taken as
        // the value and does not mute.
        std::vector<std::string> rolls;
        bool json;
        // Holds the full unsigned 64-bit range. A seed of 0 differs from no seed at all, and when
        // --seed is given twice the later one counts: 18446744073709551615 and then 7 leaves 7.
        std::optional<std::uint64_t> seed;
        // The default lets the rows that do not ask for a total leave the last field out.
        bool total = false;
    } cases[] = {
        {{"--roll", "4d6dl1"}, {"4d6dl1"}, false, std::nullopt},
        {{"-r", "1d6", "--roll=2d6;3d6", "-r4d6", "--json"}, {"1d6", "2d6;3d6", "4d6"}, true, std::nullopt},
        // A roll may start with a minus, and a value may look like an option.
        {{"-r", "-1d4", "--roll", "--mute"}, {"-1d4", "--mute"}, false, std::nullopt},
        {{"--seed", "42", "-r", "d20"}, {"d20"}, false, 42},
        {{"--seed=18446744073709551615", "--seed", "7"}, {}, false, 7},
        {{"--seed", "0"}, {}, false, 0},
        // Plain arguments are dice too, rolled where they stand among the --roll options.
        {{"3d6", "2d6+1"}, {"3d6", "2d6+1"}, false, std::nullopt},
        {{"3d6", "--seed", "5", "-r", "1d4", "-t", "adv", "--roll=d8", "(1d6)", "-2d4"},
         {"3d6", "1d4", "adv", "d8", "(1d6)", "-2d4"}, false, 5, true},
        {{"--total", "1d6", "--json"}, {"1d6"}, true, std::nullopt, true},
        {{"250"}, {"250"}, false, std::nullopt},
        {{"--mute", "d20"}, {"d20"}, false, std::nullopt},
        // "-" reads them from the standard input, as a value of --roll or alone.
        {{"--roll", "-", "1d6"}, {"-", "1d6"}, false, std::nullopt},
        {{"-", "--", "-1d6", "-"}, {"-", "-1d6", "-"}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"plomvex"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = readCommandLine(arguments);
        // front() needs at least one argument, so a row with an empty list must not be added here
        // without changing this line.
        SCOPED_TRACE(c.arguments.front());
        // Tests that there is no exit code at all. A code of 0 would fail here as well, since the
        // optional would then hold a value.
        EXPECT_FALSE(line.exitCode) << line.err;
        EXPECT_EQ(line.rolls, c.rolls);
        EXPECT_EQ(line.json, c.json);
        EXPECT_EQ(line.seed, c.seed);
        EXPECT_EQ(line.total, c.total);
    }
}

// With --fairness a plain number is the count of rolls and not a dice expression, on either side
// of the option; the same "250" without it was a roll in the test above. Left out, the count is
// 1000000. The limits are 1 and 1000000000000, and "-5" never gets as far as that check because
// its minus makes it an unknown option.
TEST(CommandLine, FairnessTakesAnOptionalNumberOfRolls) {
    struct Case {
        std::vector<std::string> arguments;  // after the program's name
        // Needs 64 bits, as the upper limit of 1000000000000 does not fit in 32. It stays empty
        // when the line is refused and also when --help is asked for beside --fairness.
        std::optional<std::int64_t> rolls;
        std::optional<int> exitCode;
        const char* err;
    } cases[] = {
        {{"--fairness"}, 1'000'000, std::nullopt, ""},
        {{"--fairness", "250"}, 250, std::nullopt, ""},
        {{"250", "--fairness"}, 250, std::nullopt, ""},
        {{"--fairness", "1000000000000"}, 1'000'000'000'000, std::nullopt, ""},
        {{"--fairness", "0"}, std::nullopt, 2,
         "plomvex: --fairness takes a number of rolls from 1 to 1000000000000, not '0'; see 'plomvex --help'\n"},
        {{"--fairness", "-5"}, std::nullopt, 2, "plomvex: unknown option '-5'; see 'plomvex --help'\n"},
        {{"--fairness", "1e6"}, std::nullopt, 2,
         "plomvex: --fairness takes a number of rolls from 1 to 1000000000000, not '1e6'; see 'plomvex --help'\n"},
        {{"--fairness", "1", "2"}, std::nullopt, 2, "plomvex: unexpected argument '2'; see 'plomvex --help'\n"},
        {{"--help", "--fairness"}, std::nullopt, 0, ""},
        {{"--fairness", "3d6"}, std::nullopt, 2,
         "plomvex: --fairness takes a number of rolls from 1 to 1000000000000, not '3d6'; see 'plomvex --help'\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"plomvex"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = readCommandLine(arguments);
        SCOPED_TRACE(c.arguments.empty() ? std::string() : c.arguments.front());
        EXPECT_EQ(line.fairnessRolls, c.rolls);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_EQ(line.err, c.err);
    }
}

// An expression after --odds is read as one after --roll: it may be joined by "=", may hold
// several parts with ";" and may start with a minus. The option can be repeated, and the values
// keep their order.
TEST(CommandLine, OddsTakeExpressionsAsRollsDo) {
    const std::vector<std::string> arguments{"plomvex", "--odds", "4d6dl1", "--odds=2d6;3d6", "--json", "--odds", "-1d4"};
    const CommandLine line = readCommandLine(arguments);
    EXPECT_FALSE(line.exitCode) << line.err;
    // The parentheses around the expected list are needed because the macro would otherwise split
    // its arguments at the commas inside the braces.
    EXPECT_EQ(line.odds, (std::vector<std::string>{"4d6dl1", "2d6;3d6", "-1d4"}));
    // The expressions must land in odds alone; had they been added to rolls too, the line would
    // ask for both in one run, which is refused.
    EXPECT_TRUE(line.rolls.empty());
    EXPECT_TRUE(line.json);
}

// The first value belongs to the option and names the kind; one plain argument, before or after
// it, names the file. A second plain argument is a mistake, and a file name that starts with a
// minus has to follow "--", as "-odd name" does.
TEST(CommandLine, CheckDiceTakesAKindAndAFile) {
    struct Case {
        std::vector<std::string> arguments;  // after the program's name
        // Kept with the capitals it was typed with, and empty when the line is refused or asks for
        // help.
        std::optional<std::string> kind;
        // "-" when no file is named, the same as when it is typed out. Refused lines and the help
        // expect this default too, even where a file name was given, as with "d6 a b".
        const char* file;
        std::optional<int> exitCode;
        const char* err;
    } cases[] = {
        {{"--check-dice", "d20"}, "d20", "-", std::nullopt, ""},
        {{"--check-dice", "Compass", "rolls.txt"}, "Compass", "rolls.txt", std::nullopt, ""},
        {{"rolls.txt", "--check-dice=d6"}, "d6", "rolls.txt", std::nullopt, ""},
        {{"--check-dice", "d6", "-"}, "d6", "-", std::nullopt, ""},
        {{"--check-dice", "d6", "--", "-odd name"}, "d6", "-odd name", std::nullopt, ""},
        {{"--check-dice"}, std::nullopt, "-", 2, "plomvex: missing value after '--check-dice'; see 'plomvex --help'\n"},
        {{"--check-dice", "d6", "a", "b"}, std::nullopt, "-", 2, "plomvex: unexpected argument 'b'; see 'plomvex --help'\n"},
        {{"--check-dice", "d6", "--fairness"}, std::nullopt, "-", 2,
         "plomvex: --check-dice goes alone, without --roll or --fairness; see 'plomvex --help'\n"},
        {{"--check-dice", "d6", "--roll", "d6"}, std::nullopt, "-", 2,
         "plomvex: --check-dice goes alone, without --roll or --fairness; see 'plomvex --help'\n"},
        {{"--help", "--check-dice", "d6"}, std::nullopt, "-", 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"plomvex"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = readCommandLine(arguments);
        // Prints the whole list, since nearly every row begins with --check-dice and the first
        // word would not tell them apart.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(line.checkDiceKind, c.kind);
        EXPECT_EQ(line.checkDiceFile, c.file);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_EQ(line.err, c.err);
    }
}

TEST(CommandLine, HelpNamesEveryOptionTheKeysAndWhereTheSettingsAre) {
    const std::vector<std::string> arguments{"plomvex", "--help"};
    const std::string help = readCommandLine(arguments).out;
    // The pieces are matched with their spaces and line breaks. "  M " asks for the key standing
    // by itself and not for any capital M, and the last piece fixes where that sentence wraps, so
    // rewrapping the help means changing it here.
    for (const char* part : {"--help", "--version", "--mute", "Return, Enter", "Ctrl+C", "  M ", "Menu key",
                             "right button on a die", "Ctrl+1", "data/cfg.px", "~/.local/share/plomvex", "--roll",
                             "--json", "--odds", "--seed", "khN", "dCompass", "SuitD4", "adv", "[attack]",
                             "--fairness", "Ctrl+H", "--total", "--roll -", "!!", "!p", "# to hit", "EXPR...",
                             "--check-dice KIND [FILE]", "below p = 0.01", "checking again\n                 after every roll"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

// std::getline drops the line ends, and a newline at the very end adds no empty line, so "a\nb\n"
// and "a\nb" give the same two entries. Empty lines in between are kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "Юг" takes
// four bytes but counts as 2, which is what a limit on columns needs.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// The kinds from files are named under the ten, in every language, in the names' column and no
// wider than the lines around them; the rest of the help is what it is without them, byte for
// byte, as it is when there are none.
TEST(CommandLine, HelpNamesTheKindsFromFilesUnderTheTen) {
    // Joined by ", " these twelve names take 94 characters, more than the 72 left between column
    // 20 and the limit of 92, so the list has to wrap and the checks below see at least one
    // continuation line.
    const std::vector<std::string> kinds = {"Bane", "Boon", "Fate", "HitLocation", "Oracle", "Story",
                                            "Weather", "Animal", "Colour", "Metal", "Season", "Zanzibar"};
    // The empty entry stands for the run without a catalogue, where t stays as constructed.
    std::vector<std::string> languages = {""};
    for (const Language& l : kLanguages) languages.emplace_back(l.code);
    for (const std::string& language : languages) {
        SCOPED_TRACE(language.empty() ? "the program's own words" : language);
        Translations t;
        if (!language.empty()) {
            // Binary mode keeps the bytes as they are on Windows too, where text mode would change
            // line ends inside the catalogue.
            std::ifstream in(std::string(PLOMVEX_CATALOGUES) + "/" + language + ".mo", std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            ASSERT_TRUE(readCatalogue(bytes, t));
        }
        const std::vector<std::string> bare = linesOf(helpText(t));
        const std::vector<std::string> named = linesOf(helpText(t, kHelpLauncherFolder, kinds));
        // Must hold before the sizes are subtracted below: they are unsigned, and a shorter list
        // would wrap round to a huge number of added lines. The same reason makes it an ASSERT.
        ASSERT_GT(named.size(), bare.size());
        // Where the ten's names end, the next line starts the kinds from files.
        std::size_t at = 0;
        while (at < bare.size() && !bare[at].starts_with("  3dCompass ")) ++at;
        ASSERT_LT(at, bare.size());
        // Steps past the row itself and then past its continuation lines, known by their 20
        // leading spaces. With the row at index 30 and one continuation at 31, at ends as 32, the
        // place where the new lines must begin.
        do ++at;
        while (bare[at].starts_with(std::string(20, ' ')));
        const std::size_t added = named.size() - bare.size();
        std::vector<std::string> without = named;
        // Cuts out as many lines as were added, starting at that place. What remains can equal the
        // bare help only if the new lines stand together right there and no other line changed.
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(at), without.begin() + static_cast<std::ptrdiff_t>(at + added));
        EXPECT_EQ(without, bare);
        // Takes the first 8 bytes of the translated pattern, since the {kinds} part is filled in
        // by then and cannot be compared. The cut may fall inside a letter, which does no harm
        // because starts_with compares bytes too.
        const std::string first = std::string(20, ' ') + std::string(translate(t, "kinds from files: {kinds}")).substr(0, 8);
        EXPECT_TRUE(named[at].starts_with(first)) << named[at];
        std::string names;
        for (std::size_t i = at; i < at + added; ++i) {
            EXPECT_TRUE(named[i].starts_with(std::string(20, ' '))) << named[i];
            // Counted in characters and not bytes, or a Cyrillic line would seem about twice as
            // wide as it is.
            EXPECT_LE(characters(named[i]), 92u) << named[i];
            names += named[i] + " ";
        }
        // The space put after each line above makes a name at a line's end look like one in the
        // middle: "Story," at the end becomes "Story, ". The last name has no comma and is
        // followed by that space alone.
        for (const std::string& kind : kinds) EXPECT_NE(names.find(" " + kind + (kind == kinds.back() ? " " : ", ")), std::string::npos) << kind;
    }
    // Asked for only by --help: a roll reads no kind files for it.
    int asked = 0;
    // Counts its calls, so the checks below can tell that the names were asked for and not just
    // whether they were printed.
    const FileKindNames names = [&asked] {
        ++asked;
        return std::vector<std::string>{"Weather"};
    };
    EXPECT_FALSE(readCommandLine(std::vector<std::string>{"plomvex", "--roll", "1d6"}, {}, kHelpLauncherFolder, names).exitCode);
    EXPECT_EQ(asked, 0);
    const CommandLine help = readCommandLine(std::vector<std::string>{"plomvex", "--help"}, {}, kHelpLauncherFolder, names);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(help.exitCode, 0);
    // Ties the new line to its neighbours: column 20 in front, and the row of arithmetic signs
    // directly after it.
    EXPECT_NE(help.out.find("\n                    kinds from files: Weather\n  + - * / ( ) "), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
}

}  // namespace
}  // namespace plomvex
