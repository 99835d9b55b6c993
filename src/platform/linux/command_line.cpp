/*
 * Turns the program's arguments into a CommandLine: an exit code with text for output or error, or
 * the settings for a normal run. Nothing is printed and the program is not ended here; that is
 * left to the caller. Errors are dealt with first, then help, then version, so a wrong argument
 * beside --help still gives the error.
 */
#include "platform/linux/command_line.h"

#include <QCommandLineParser>

namespace plomvex {

namespace {

constexpr char kMoreHelp[] = "; see 'plomvex --help'\n";

constexpr char kKeysAndSettings[] =
    "\n"
    "Mouse and keys:\n"
    "  left button on the first die  hold to shake every die, let go to roll\n"
    "  Return, Enter                 the same from the keyboard\n"
    "  Ctrl+C                        copy the roll as one line of text\n"
    "  M                             sound off or on again (kept for the next start)\n"
    "  right button on a die         hold that die (it keeps its face), or free it\n"
    "  Ctrl+1 .. Ctrl+9, Ctrl+0      the same for dice 1 to 10\n"
    "  Menu key, right button beside the lists\n"
    "                                a menu with all of these and About\n"
    "\n"
    "Settings (kind, number of dice, window position) are kept in data/cfg.px, the choices of the\n"
    "menu (sound, language) in data/options.txt, in the folder the program starts in. The plomvex launcher starts it in $XDG_DATA_HOME/plomvex, by default\n"
    "~/.local/share/plomvex.\n";

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The argument as the user typed it that names an unknown option.
QString typedOption(const QStringList& arguments, const QString& name) {
    // Starts at 1 because the first argument is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString bare = arguments[i];
        while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
        // For "--foo=1" the dashes and the value are cut off, leaving "foo" to compare, and the
        // argument is returned whole.
        if (bare.section(QLatin1Char('='), 0, 0) == name) return arguments[i];
    }
    // Reached when short options are typed together: in "-hx" the parser reports "x", which does
    // not equal "hx".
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
                                  QStringLiteral("Start with the rattle of the dice off for this run (M turns it on)."));
    parser.addOptions({help, version, mute});

    CommandLine result;
    // Unlike process(), parse() reports a failure by its return value and does not exit.
    const bool parsed = parser.parse(arguments);
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        result.exitCode = 2;
        QString what;
        // Asked before the parser's own error text, so that the message can quote the argument as
        // typed.
        if (!parser.unknownOptionNames().isEmpty())
            what = QStringLiteral("unknown option '%1'").arg(typedOption(arguments, parser.unknownOptionNames().first()));
        else if (!parsed) {
            what = parser.errorText();
            // The text goes between "plomvex: " and kMoreHelp, which begins with a semicolon, so
            // its full stop and capital letter go: "Unexpected value after '--mute'." becomes
            // "unexpected value after '--mute'".
            if (what.endsWith(QLatin1Char('.'))) what.chop(1);
            if (!what.isEmpty()) what[0] = what[0].toLower();
        }
        else
            what = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        result.err = "plomvex: " + utf8(what) + kMoreHelp;
        return result;
    }
    if (parser.isSet(help)) {
        result.exitCode = 0;
        // Without an application object Qt cannot name the program in the usage line.
        QString text = parser.helpText();
        // Replaces the text up to the first line break and keeps the rest, the break included.
        text = QStringLiteral("Usage: plomvex [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
        result.out = utf8(text) + kKeysAndSettings;
        return result;
    }
    if (parser.isSet(version)) {
        result.exitCode = 0;
        // The pieces are joined as adjacent literals, so PLOMVEX_VERSION must be defined as a
        // quoted string.
        result.out = "plomvex " PLOMVEX_VERSION "\n";
        return result;
    }
    // This path alone leaves exitCode as CommandLine initialises it.
    result.quiet = parser.isSet(mute);
    return result;
}

}  // namespace plomvex
