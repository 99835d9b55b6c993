/*
 * Turns the argument list into a CommandLine with Qt's parser, printing nothing itself: the caller
 * finds the text in out or err. Bad input is settled first with exit code 2, then help and version
 * with code 0, then the fairness count, and last the mute flag. Each case returns at once, so
 * "--help --version" gives only the help, and a misspelt option beside --help is still an error. A
 * fairness run leaves exitCode unset and is told by fairnessRolls alone.
 */
#include "platform/os/command_line.h"

#include <QCommandLineParser>

namespace plomvex {

namespace {

// Ends the error messages built below, so it starts in mid-sentence and brings the newline.
constexpr char kMoreHelp[] = "; see 'plomvex --help'\n";

constexpr char kKeysAndSettings[] =
    "\n"
    "Mouse and keys:\n"
    "  left button on the first die  hold to shake every die, let go to roll\n"
    "  Return, Enter                 the same from the keyboard\n"
    "  Ctrl+C                        copy the roll as one line of text\n"
    "  M                             sound off or on again, for this run\n"
    "  right button on a die         hold that die (it keeps its face), or free it\n"
    "  Ctrl+1 .. Ctrl+9, Ctrl+0      the same for dice 1 to 10\n"
    "  Ctrl+H                        the history of every roll, and how fair the dice were\n"
    "  Menu key, right button beside the lists\n"
    "                                a menu with all of these and About\n"
    "\n"
    "Settings (kind, number of dice, window position) are kept in data/cfg.px in the folder the\n"
    "program starts in. The plomvex launcher starts it in $XDG_DATA_HOME/plomvex, by default\n"
    "~/.local/share/plomvex.\n";

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The argument as the user typed it that names an unknown option.
QString typedOption(const QStringList& arguments, const QString& name) {
    // Starts at 1 because the first argument is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString bare = arguments[i];
        while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
        // Qt reports names without dashes or value: for "--colour=red" it gives "colour", which
        // matches here, and the user reads back "--colour=red".
        if (bare.section(QLatin1Char('='), 0, 0) == name) return arguments[i];
    }
    // Short options run together match no whole argument: in "-hx" the unknown name is "x", so the
    // bare name is shown.
    return name;
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plomvex rolls one to ten dice for tabletop games."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's name and version."));
    const QCommandLineOption mute(QStringLiteral("mute"),
                                  QStringLiteral("Start with the rattle of the dice off (M turns it on)."));
    const QCommandLineOption fairness(QStringLiteral("fairness"),
                                      QStringLiteral("Roll every kind N times (1000000 if not given) and print how "
                                                     "evenly the faces came up, without a window."));
    parser.addOptions({help, version, mute, fairness});
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("The number of rolls for --fairness."),
                                 QStringLiteral("[N]"));

    CommandLine result;
    // parse() only reports failure, where process() would print and end the program itself.
    const bool parsed = parser.parse(arguments);
    // The one positional argument is --fairness's number of rolls.
    const qsizetype positionalAllowed = parsed && parser.isSet(fairness) ? 1 : 0;
    if (!parsed || parser.positionalArguments().size() > positionalAllowed) {
        result.exitCode = 2;
        QString what;
        if (!parser.unknownOptionNames().isEmpty())
            what = QStringLiteral("unknown option '%1'").arg(typedOption(arguments, parser.unknownOptionNames().first()));
        else if (!parsed) {
            // Qt's text is a full sentence; without its full stop and capital it fits between
            // "plomvex: " and the hint at the help.
            what = parser.errorText();
            if (what.endsWith(QLatin1Char('.'))) what.chop(1);
            if (!what.isEmpty()) what[0] = what[0].toLower();
        }
        else
            what = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().at(positionalAllowed));
        result.err = "plomvex: " + utf8(what) + kMoreHelp;
        return result;
    }
    if (parser.isSet(help)) {
        result.exitCode = 0;
        // Without an application object Qt cannot name the program in the usage line.
        QString text = parser.helpText();
        // Only the first line is replaced; everything from its newline on stays as Qt wrote it.
        text = QStringLiteral("Usage: plomvex [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
        result.out = utf8(text) + kKeysAndSettings;
        return result;
    }
    if (parser.isSet(version)) {
        result.exitCode = 0;
        result.out = "plomvex " PLOMVEX_VERSION "\n";
        return result;
    }
    if (parser.isSet(fairness)) {
        // The limit is spelt out again in the error text below, and the default in the option's
        // description: change them together.
        constexpr std::int64_t kMostRolls = 1'000'000'000'000;
        std::int64_t rolls = 1'000'000;
        if (!parser.positionalArguments().isEmpty()) {
            const QString given = parser.positionalArguments().first();
            bool number = false;
            // "abc", "1e6" and numbers too big for 64 bits all clear the flag. "-5" never gets
            // here: the parser takes it for an unknown option.
            rolls = given.toLongLong(&number);
            if (!number || rolls < 1 || rolls > kMostRolls) {
                result.exitCode = 2;
                result.err = "plomvex: --fairness takes a number of rolls from 1 to 1000000000000, not '" +
                             utf8(given) + "'" + kMoreHelp;
                return result;
            }
        }
        result.fairnessRolls = rolls;
        return result;
    }
    // Reached only when no earlier case returned, so --mute beside --fairness leaves quiet false.
    result.quiet = parser.isSet(mute);
    return result;
}

}  // namespace plomvex
