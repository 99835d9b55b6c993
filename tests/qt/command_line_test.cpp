/*
 * Pins down what readCommandLine makes of a command line: the exit code, the options, and the
 * texts for stdout and stderr. Two tests run tables of cases, each giving the arguments beside the
 * expected result; the last looks for key phrases in the help text. Error messages are compared
 * whole, so a change of wording has to be made here too.
 */
#include <gtest/gtest.h>

#include "platform/os/command_line.h"

namespace plomvex {
namespace {

// A mistake outweighs a request for help: "--help --loud" expects exit code 2 and nothing on
// stdout. After "--" even "--mute" is a plain argument and is refused.
TEST(CommandLine, EachOptionAndMistake) {
    struct Case {
        QStringList arguments;  // after the program's name
        // Empty when the arguments are accepted and neither help nor version was asked for.
        std::optional<int> exitCode;
        // Expected false for "-h --mute" although the option is given there.
        bool quiet;
        const char* out;  // the start of what goes to stdout
        const char* err;
    } cases[] = {
        {{}, std::nullopt, false, "", ""},
        {{"--mute"}, std::nullopt, true, "", ""},
        {{"--version"}, 0, false, "plomvex 0.81\n", ""},
        {{"-v"}, 0, false, "plomvex 0.81\n", ""},
        {{"--help"}, 0, false, "Usage: plomvex [options]\n", ""},
        {{"-h", "--mute"}, 0, false, "Usage: plomvex [options]\n", ""},
        {{"--loud"}, 2, false, "", "plomvex: unknown option '--loud'; see 'plomvex --help'\n"},
        {{"--mute", "-q"}, 2, false, "", "plomvex: unknown option '-q'; see 'plomvex --help'\n"},
        {{"--help", "--loud"}, 2, false, "", "plomvex: unknown option '--loud'; see 'plomvex --help'\n"},
        {{"d20"}, 2, false, "", "plomvex: unexpected argument 'd20'; see 'plomvex --help'\n"},
        {{"--mute", "--", "--mute"}, 2, false, "", "plomvex: unexpected argument '--mute'; see 'plomvex --help'\n"},
        {{"--mute=yes"}, 2, false, "", "plomvex: unexpected value after '--mute'; see 'plomvex --help'\n"},
        {{"Кубик"}, 2, false, "", "plomvex: unexpected argument 'Кубик'; see 'plomvex --help'\n"},
    };
    for (const auto& c : cases) {
        // The program's name goes first, as readCommandLine is given it in every test here.
        const QStringList arguments = QStringList{"plomvex"} + c.arguments;
        // Names the failing case's command line in the report, since all cases share the same
        // checks.
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CommandLine line = readCommandLine(arguments);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_EQ(line.quiet, c.quiet);
        EXPECT_TRUE(line.out.starts_with(c.out)) << line.out;
        // Needed beside the check above, because every text starts with an empty one: without it,
        // unexpected output would pass in the cases that expect none.
        EXPECT_EQ(line.out.empty(), std::string_view(c.out).empty());
        EXPECT_EQ(line.err, c.err);
    }
}

// The number may stand on either side of the option, and without one a million rolls are expected.
// Both ends of the range matter: 0 is refused and 1000000000000 accepted. "-5" is reported as an
// unknown option, not as a bad number.
TEST(CommandLine, FairnessTakesAnOptionalNumberOfRolls) {
    struct Case {
        QStringList arguments;
        // Empty for every mistake, and also when --help is given along with --fairness.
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
    };
    for (const auto& c : cases) {
        const QStringList arguments = QStringList{"plomvex"} + c.arguments;
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CommandLine line = readCommandLine(arguments);
        EXPECT_EQ(line.fairnessRolls, c.rolls);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_EQ(line.err, c.err);
    }
}

// Looks for phrases only, so the help text can be reworded or rearranged around them.
TEST(CommandLine, HelpNamesEveryOptionTheKeysAndWhereTheSettingsAre) {
    const std::string help = readCommandLine({"plomvex", "--help"}).out;
    // The blanks around "  M " matter: a bare "M" would already be found in "Menu key". EXPECT_NE
    // lets the loop go on, so one run reports each missing phrase.
    for (const char* part : {"--help", "--version", "--mute", "Return, Enter", "Ctrl+C", "  M ", "Menu key",
                             "right button on a die", "Ctrl+1", "data/cfg.px", "~/.local/share/plomvex", "--fairness",
                             "Ctrl+H"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace plomvex
