/*
 * Turns the program's arguments into a CommandLine: either a text to print with an exit code, or
 * the choices for the run. CLI11 does the splitting, and the words as typed are kept beside it,
 * because it loses the order of rolls among plain arguments and does not name what it refuses.
 * Unknown options and stray words are refused first, then help and version are answered, and only
 * then are the options checked against each other. Messages and help parts are looked up by their
 * English text, so the constants serve as both the key and the wording.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>

#include "app/keys.h"

namespace plomvex {

namespace {

// Joined straight to the end of every failure's message, hence the semicolon at its start.
constexpr std::string_view kMoreHelp = "; see 'plomvex --help'";
// The name in braces is what fillIn replaces, here and in the texts below; a translation has to
// keep it as it is.
constexpr std::string_view kUnexpectedValue = "unexpected value after '{option}'";
constexpr std::string_view kMissingValue = "missing value after '{option}'";
constexpr std::string_view kUnknownOption = "unknown option '{option}'";
constexpr std::string_view kUnexpectedArgument = "unexpected argument '{argument}'";
constexpr std::string_view kSeedWanted = "--seed wants a whole number from 0 to 18446744073709551615, not '{given}'";
constexpr std::string_view kJsonAlone = "--json goes with --roll";
constexpr std::string_view kTotalAlone = "--total goes with --roll";
constexpr std::string_view kRollOrOdds = "--roll and --odds go in separate runs";
// The upper bound is repeated as kMostRolls in readCommandLine; the two have to agree.
constexpr std::string_view kFairnessWanted = "--fairness takes a number of rolls from 1 to 1000000000000, not '{given}'";
constexpr std::string_view kCheckDiceAlone = "--check-dice goes alone, without --roll or --fairness";

// The help in parts, each translated whole so that a translator keeps its columns.
constexpr std::string_view kHelpUsage =
    "Usage: plomvex [options]\n"
    "Plomvex rolls one to ten dice for tabletop games.\n";

constexpr std::string_view kHelpOptions =
    "Options:\n"
    "  -h, --help     Show this help.\n"
    "  -v, --version  Show the program's name and version.\n"
    "  --mute         Start with the rattle of the dice off for this run (M turns it on).\n"
    "  -r, --roll EXPR\n"
    "                 Roll the dice written in EXPR and print them, with no window. Several\n"
    "                 --roll, or expressions parted by ';', are rolled in order.\n"
    "  --odds EXPR    Print the exact chance of every result EXPR can roll, with the mean and\n"
    "                 the standard deviation, with no window; several as with --roll.\n"
    "  --json         With --roll or --odds: one JSON object a line for each expression.\n"
    "  --seed S       Start the dice from S (0 to 18446744073709551615): the same seed rolls\n"
    "                 the same dice again.\n"
    "  --fairness [N] Roll every kind N times (1000000 if not given) and print how evenly the\n"
    "                 faces came up, without a window.\n";

constexpr std::string_view kHelpCheckDice =
    "Your own dice:\n"
    "  --check-dice KIND [FILE]\n"
    "                 Judge how fair a die of KIND (d20, d6, dF, Compass, as for --roll) is from\n"
    "                 what it showed, read from FILE, or from the standard input for - or none:\n"
    "                 one result a line or several parted by spaces or commas, numbers or face\n"
    "                 words; blank lines and # comments are skipped. Counts are called unusual\n"
    "                 below p = 0.01, which fair dice reach once in 100 checks; checking again\n"
    "                 after every roll reaches it far more often, so judge the rolls once.\n";

// withFileKinds searches this part for the line that starts with "3dCompass" after two spaces, and
// for lines indented by 20 columns after it. A change to that entry or to the column has to be
// made there too.
constexpr std::string_view kHelpNotation =
    "Dice for --roll, in upper or lower case, with spaces between the parts:\n"
    "  NdM               N dice (1 to 1000, 1 if left out) of M sides (2 to 1000)\n"
    "  d%  dF            d100; Fudge dice (-1, 0, +1)\n"
    "  3dCompass         the window's kinds without spaces: Classic, Coin, DiceD8, DiceD12,\n"
    "                    DiceD20, Compass, Zodiac, SuitD4 (or Suit), PatchD5 (or Patch), Elements\n"
    "  + - * / ( )       whole numbers up to 1000000; / rounds toward zero\n"
    "  khN klN dhN dlN   keep or drop the N highest or lowest dice (k is kh1, d1 is dl1)\n"
    "  !  !>=N           explode: a die on the highest face, or on N or more, adds one more\n"
    "  !!  !p            compound (the extra dice add into the die) or penetrate (each extra\n"
    "                    die counts one less); both also with >=N\n"
    "  rN r<N roN        reroll a die that shows N (or less than N) until it does not; ro: once\n"
    "  >=N >N <=N <N =N  count the dice that meet it instead of adding them up\n"
    "  adv dis           2d20kh1, 2d20kl1\n"
    "  6x4d6dl1          roll the whole expression six times\n"
    "  1d20+5 [attack]   a label at the end\n"
    "  1d20+5 # to hit   a comment to the end, shown like the label\n";

constexpr std::string_view kHelpTerminal =
    "Dice in the terminal:\n"
    "  plomvex EXPR...   Roll each EXPR as --roll does.\n"
    "  -r -, --roll -    Read the dice from the standard input, an expression a line, and\n"
    "                    answer each line as soon as it is read.\n"
    "  -t, --total       With --roll: print only each roll's result, one a line.\n";

constexpr std::string_view kHelpFiles =
    "Settings (kind, number of dice, window position) are kept in data/cfg.px, the choices of the\n"
    "menu (sound, dice size, language) in data/options.txt, in the folder the program starts in.\n";

// Long names without their dashes, to recognise a flag that was given a value, as in "--json=1". A
// new flag that takes no value belongs here, or its message falls back to CLI11's wording.
constexpr std::string_view kFlags[] = {"help", "version", "mute", "json", "total", "fairness"};
// Options that need a value, spelled as typed: one of these as the last word means that its value
// is missing.
constexpr std::string_view kValueOptions[] = {"-r", "--roll", "--odds", "--seed", "--check-dice"};

// CLI11 names neither the option nor the argument as typed; find them among the arguments.
std::string mismatchText(std::span<const std::string> words, const CLI::ParseError& error, const Translations& translations) {
    // The flags are looked for first, anywhere on the line, then the last word is tried:
    // "--mute=1" gives "unexpected value after '--mute'", and a closing "--seed" gives "missing
    // value after '--seed'".
    const auto said = [&](std::string_view text) { return translate(translations, text); };
    for (const std::string& word : words)
        for (std::string_view flag : kFlags)
            if (word.starts_with("--" + std::string(flag) + "="))
                return fillIn(said(kUnexpectedValue), "option", "--" + std::string(flag));
    if (!words.empty()) {
        const std::string& last = words.back();
        for (std::string_view option : kValueOptions)
            if (last == option || last == std::string(option) + "=")
                return fillIn(said(kMissingValue), "option", option);
    }
    // Neither case fits, so CLI11's own English message is used, without its full stop because
    // kMoreHelp goes on with a semicolon.
    std::string what = error.what();
    if (!what.empty() && what.back() == '.') what.pop_back();
    return what;
}

// Accepts digits alone and the whole text only. "12x" stops before the end, "-1" and "+1" do not
// start with a digit, and 18446744073709551616 is one too large for 64 bits; each gives nullopt.
std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Every refused command line passes through here, so all of them give exit code 2 and leave out
// empty.
CommandLine failure(const std::string& what, const Translations& translations) {
    CommandLine result;
    result.exitCode = 2;
    result.err = "plomvex: " + what + std::string(translate(translations, kMoreHelp)) + "\n";
    return result;
}

// A plain argument that starts as dice do is dice, to roll or to be told what is wrong with it
// ("-" alone reads them from the standard input); anything else is a mistyped command line.
bool looksLikeDice(std::string_view word) {
    if (word == "-") return true;  // the standard input
    // Minus signs may stand before dice, as in "-1d4+5".
    const std::size_t first = word.find_first_not_of(" \t-");
    // Nothing but spaces, tabs and dashes holds no dice.
    if (first == std::string_view::npos) return false;
    const char c = word[first];
    // Only the start is looked at, so "dragon" passes as dice; it is left to the notation to say
    // what is wrong with it.
    if ((c >= '0' && c <= '9') || c == 'd' || c == 'D' || c == '(') return true;
    std::string start(word.substr(first, 3));
    // Lowers ASCII letters by hand, whatever the locale, so that "ADV" and "Dis" count as well.
    for (char& letter : start) letter = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
    return start == "adv" || start == "dis";
}

// CLI11 keeps --roll's values and the plain arguments apart; they are rolled in the order written.
std::vector<std::string> inWrittenOrder(std::span<const std::string> words, const std::vector<std::string>& rolls,
                                        const std::vector<std::string>& plain) {
    // Walks the words as typed and takes the next value from rolls or plain as each turns up. For
    // "3d6 -r d20 2d8", rolls holds d20 and plain holds 3d6 and 2d8; the walk gives 3d6, d20, 2d8.
    std::vector<std::string> ordered;
    std::size_t roll = 0;
    std::size_t argument = 0;
    bool optionsEnded = false;
    bool valueNext = false;
    bool rollNext = false;
    for (const std::string& word : words) {
        // The word after an option is its value even if it starts with a dash or equals a plain
        // argument. The value of --seed is passed over, that of --roll is taken.
        if (valueNext) {
            if (rollNext && roll < rolls.size()) ordered.push_back(rolls[roll++]);
            valueNext = rollNext = false;
            continue;
        }
        // A lone "-" is no option but the standard input, so it goes on to the plain arguments; so
        // does every word after "--".
        if (!optionsEnded && word.size() > 1 && word.starts_with('-')) {
            if (word == "--") optionsEnded = true;
            else if (word == "-r" || word == "--roll") valueNext = rollNext = true;
            else if (word == "--seed") valueNext = true;
            else if ((word.starts_with("-r") || word.starts_with("--roll=")) && roll < rolls.size())
                ordered.push_back(rolls[roll++]);
            continue;
        }
        // Compared with the next plain argument only, so words that belong elsewhere are passed
        // over and repeated expressions each keep their own place.
        if (argument < plain.size() && word == plain[argument]) ordered.push_back(plain[argument++]);
    }
    // Whatever the walk did not match is added at the end, so that no expression is lost, even if
    // its place is.
    ordered.insert(ordered.end(), rolls.begin() + static_cast<std::ptrdiff_t>(roll), rolls.end());
    ordered.insert(ordered.end(), plain.begin() + static_cast<std::ptrdiff_t>(argument), plain.end());
    return ordered;
}

}  // namespace

// The order here is the order of the printed help. kHelpFiles has to stay last, because helpText
// adds the line about the start folder directly under it. The size is written out: one too large
// would add an empty part without any complaint from the compiler.
const std::array<std::string_view, 7> kHelpParts = {kHelpUsage,    kHelpOptions, kHelpTerminal, kHelpCheckDice,
                                                    kHelpNotation, keysHelp(),   kHelpFiles};
const std::array<std::string_view, 11> kCommandLineMessages = {
    kMoreHelp,   kUnexpectedValue, kMissingValue, kUnknownOption,  kUnexpectedArgument,
    kSeedWanted, kJsonAlone,       kTotalAlone,   kFairnessWanted, kRollOrOdds,
    kCheckDiceAlone,
};
const std::string_view kCannotWriteOutput = "cannot write to the standard output";
const std::string_view kHelpLauncherFolder =
    "The plomvex launcher starts it in $XDG_DATA_HOME/plomvex, by default ~/.local/share/plomvex.\n";
const std::string_view kHelpStartMenuFolder = "The Start menu's Plomvex starts it in the folder it is installed in.\n";

// fileKindLines splits this at {kinds}: what stands before opens the list, what stands after
// follows the last name.
const std::string_view kHelpFileKinds = "kinds from files: {kinds}";

namespace {

// The kinds' column of the notation's help: where its lines start, and the width they keep to.
constexpr std::size_t kHelpNamesIndent = 20;
// Counted in characters, with the indent included.
constexpr std::size_t kHelpWidth = 92;

// Counts characters instead of bytes, so that names in Cyrillic, at two bytes a letter, do not
// wrap at half the width.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// "kinds from files: Bane, Boon, Fate, ..." in the names' column, a name to a line's end where
// the next would pass the width, each further line indented as the ten's second is.
std::string fileKindLines(const Translations& translations, std::span<const std::string> names) {
    const std::string indent(kHelpNamesIndent, ' ');
    const std::string_view pattern = translate(translations, kHelpFileKinds);
    // A translation without {kinds} is taken whole as the opening, and the names follow it.
    const std::size_t at = pattern.find("{kinds}");
    const std::string_view before = pattern.substr(0, std::min(at, pattern.size()));
    const std::string_view after = at == std::string_view::npos ? std::string_view() : pattern.substr(at + 7);
    std::string lines = indent + std::string(before);
    // In English the opening has 18 characters, so the first name starts at column 38.
    std::size_t width = kHelpNamesIndent + characters(before);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The comma, or the text after the last name, is part of the word, so that it counts
        // toward the width and never starts a line alone.
        const std::string word = names[i] + (i + 1 < names.size() ? "," : std::string(after));
        // The 1 is the space before the word. At width 85, "Bane," comes to 91 and fits, while
        // "Weather," comes to 94 and starts a new line. The first name stays beside the opening
        // however long it is.
        if (i > 0 && width + 1 + characters(word) > kHelpWidth) {
            lines += "\n" + indent;
            width = kHelpNamesIndent;
        } else if (i > 0) {
            lines += ' ';
            ++width;
        }
        lines += word;
        width += characters(word);
    }
    return lines + "\n";
}

// The notation's part with the kinds from files after the ten's names: after the line of
// 3dCompass and the lines that go on from it, or at the part's end where a translation has none.
std::string withFileKinds(std::string_view notation, const std::string& kinds) {
    // The line break in the search text ties it to the start of a line, so a mention of 3dCompass
    // within another line is not taken for the entry.
    const std::size_t entry = notation.find("\n  3dCompass ");
    if (entry == std::string_view::npos) return std::string(notation) + kinds;
    // Starts one past the break that was found, so that this is the end of the entry's own line;
    // the loop then moves it over each line indented to the names' column.
    std::size_t end = notation.find('\n', entry + 1);
    const std::string indent(kHelpNamesIndent, ' ');
    while (end != std::string_view::npos && notation.substr(end + 1).starts_with(indent)) end = notation.find('\n', end + 1);
    if (end == std::string_view::npos) return std::string(notation) + kinds;
    // The break at end stays with the first half and the kinds bring their own, so the next entry
    // still starts on a line of its own.
    return std::string(notation.substr(0, end + 1)) + kinds + std::string(notation.substr(end + 1));
}

}  // namespace

// The part is recognised by its English text, before translation, while the kinds are put into the
// translated one. A blank line parts each section from the next.
std::string helpText(const Translations& translations, std::string_view startFolder, std::span<const std::string> fileKinds) {
    std::string text;
    for (const std::string_view part : kHelpParts) {
        if (!text.empty()) text += "\n";
        const std::string_view shown = translate(translations, part);
        text += part == kHelpNotation && !fileKinds.empty() ? withFileKinds(shown, fileKindLines(translations, fileKinds))
                                                            : std::string(shown);
    }
    // Added without a blank line, so that it reads as the end of the section on settings.
    text += translate(translations, startFolder);
    return text;
}

// The order of the checks decides which message a line with several mistakes gets. Unknown options
// and stray words come before help, so "--help --bogus" is a failure. The plain dice join the
// rolls before --json and --total are checked, because both need to know whether anything is
// rolled.
CommandLine readCommandLine(std::span<const std::string> arguments, const Translations& translations,
                            std::string_view startFolder, const FileKindNames& fileKinds) {
    // Leaves out the program's name; the test is there because subspan(1) of an empty span is
    // undefined.
    const std::span<const std::string> words = arguments.empty() ? arguments : arguments.subspan(1);
    CLI::App app;
    // Takes away CLI11's own help flag, which would otherwise hold -h and --help and print its own
    // text.
    app.set_help_flag();
    // Unknown options are gathered in remaining() instead of thrown, so that the message can name
    // them in the player's language.
    app.allow_extras();
    bool help = false;
    bool version = false;
    bool mute = false;
    bool json = false;
    bool total = false;
    bool fairness = false;
    std::vector<std::string> rolls;
    std::vector<std::string> odds;
    std::string seed;
    std::string checkDice;
    std::vector<std::string> stray;
    // Without disable_flag_override CLI11 would take "--help=false" as a value for the flag; with
    // it the parse fails and mismatchText names the flag.
    app.add_flag("-h,--help", help)->disable_flag_override();
    app.add_flag("-v,--version", version)->disable_flag_override();
    app.add_flag("--mute", mute)->disable_flag_override();
    app.add_flag("--json", json)->disable_flag_override();
    app.add_flag("-t,--total", total)->disable_flag_override();
    app.add_flag("--fairness", fairness)->disable_flag_override();
    // One value for each --roll. A vector option would otherwise swallow the words after it, and
    // in "-r d20 --mute 2d6" or "-r d20 2d6" the last word has to reach the plain arguments.
    app.add_option("-r,--roll", rolls)->allow_extra_args(false);
    app.add_option("--odds", odds)->allow_extra_args(false);
    // A repeated --seed is no error: the last one counts.
    app.add_option("--seed", seed)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--check-dice", checkDice)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("arguments", stray);

    // CLI11 skips the first entry as the program's name, so one has to stand there. The pointers
    // lead into words, which outlive the parse.
    std::vector<const char*> argv{"plomvex"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        return failure(mismatchText(words, error, translations), translations);
    }

    std::vector<std::string> unknown = app.remaining();
    // The marker that ends the options may be left among the extras, and it is no unknown option.
    std::erase(unknown, "--");
    // A word after "--" is an argument whatever it looks like; elsewhere, one that starts with a
    // dash ("---x") is an option that CLI11 left to the arguments.
    const auto endOfOptions = std::find(words.begin(), words.end(), "--");
    // The size test lets a lone "-" through as the standard input.
    if (unknown.empty() && !stray.empty() && stray.front().size() > 1 && stray.front().starts_with('-') &&
        std::find(endOfOptions, words.end(), stray.front()) == words.end())
        unknown.push_back(stray.front());
    const auto said = [&](std::string_view text) { return translate(translations, text); };
    if (!unknown.empty()) return failure(fillIn(said(kUnknownOption), "option", unknown.front()), translations);
    // With --fairness the one argument allowed is its number of rolls, with --check-dice its
    // file; without either, the arguments are dice.
    const bool checking = app.count("--check-dice") > 0;
    // "--fairness 500 600" is refused for its second argument; without --fairness or --check-dice,
    // each argument has to look like dice, wherever it stands.
    for (std::size_t i = 0; i < stray.size(); ++i)
        if (fairness || checking ? i > 0 : !looksLikeDice(stray[i]))
            return failure(fillIn(said(kUnexpectedArgument), "argument", stray[i]), translations);
    // From here on rolls holds the plain dice too, so "--total 3d6" passes the checks below just
    // as "--total -r 3d6" does.
    if (!fairness && !checking) rolls = inWrittenOrder(words, rolls, stray);

    CommandLine result;
    if (help) {
        result.exitCode = 0;
        // The names are asked for only here, so a run without --help never calls fileKinds, which
        // may also be empty.
        result.out = helpText(translations, startFolder, fileKinds ? fileKinds() : std::vector<std::string>{});
        return result;
    }
    if (version) {
        result.exitCode = 0;
        // The literals are joined at compile time, so PLOMVEX_VERSION has to be defined as a
        // quoted string.
        result.out = "plomvex " PLOMVEX_VERSION "\n";
        return result;
    }
    // Asks whether the option was given, not whether seed has text, so that an empty value is
    // refused instead of passing for no seed.
    if (app.count("--seed")) {
        result.seed = wholeNumber(seed);
        if (!result.seed) return failure(fillIn(said(kSeedWanted), "given", seed), translations);
    }
    if (json && rolls.empty() && odds.empty()) return failure(std::string(said(kJsonAlone)), translations);
    if (total && rolls.empty()) return failure(std::string(said(kTotalAlone)), translations);
    if (!rolls.empty() && !odds.empty()) return failure(std::string(said(kRollOrOdds)), translations);
    // Returns before the rolls are copied over, so only the kind, the file and a seed if given are
    // set. Without an argument checkDiceFile keeps its default.
    if (checking) {
        if (fairness || !rolls.empty() || !odds.empty()) return failure(std::string(said(kCheckDiceAlone)), translations);
        result.checkDiceKind = checkDice;
        if (!stray.empty()) result.checkDiceFile = stray.front();
        return result;
    }
    if (fairness) {
        // Far within the range of a signed 64-bit number, so the cast below cannot change the
        // count.
        constexpr std::uint64_t kMostRolls = 1'000'000'000'000;
        std::uint64_t count = 1'000'000;
        if (!stray.empty()) {
            const std::optional<std::uint64_t> given = wholeNumber(stray.front());
            if (!given || *given < 1 || *given > kMostRolls)
                return failure(fillIn(said(kFairnessWanted), "given", stray.front()), translations);
            count = *given;
        }
        result.fairnessRolls = static_cast<std::int64_t>(count);
        return result;
    }
    // Reached by the runs that are neither help, version, --check-dice nor --fairness; rolls and
    // odds are never both filled here.
    result.quiet = mute;
    result.rolls = std::move(rolls);
    result.odds = std::move(odds);
    result.json = json;
    result.total = total;
    return result;
}

}  // namespace plomvex
