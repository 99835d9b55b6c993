#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>

#include "app/keys.h"

namespace plomvex {

namespace {

constexpr char kMoreHelp[] = "; see 'plomvex --help'\n";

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

constexpr std::string_view kHelpNotation =
    "Dice for --roll, in upper or lower case, with spaces between the parts:\n"
    "  NdM               N dice (1 to 1000, 1 if left out) of M sides (2 to 1000)\n"
    "  d%  dF            d100; Fudge dice (-1, 0, +1)\n"
    "  3dCompass         the window's kinds without spaces: Classic, Coin, DiceD8, DiceD12,\n"
    "                    DiceD20, Compass, Zodiac, SuitD4 (or Suit), PatchD5 (or Patch), Elements\n"
    "  + - * / ( )       whole numbers up to 1000000; / rounds toward zero\n"
    "  khN klN dhN dlN   keep or drop the N highest or lowest dice (k is kh1, d1 is dl1)\n"
    "  !  !>=N           explode: a die on the highest face, or on N or more, adds one more\n"
    "  rN r<N roN        reroll a die that shows N (or less than N) until it does not; ro: once\n"
    "  >=N >N <=N <N =N  count the dice that meet it instead of adding them up\n"
    "  adv dis           2d20kh1, 2d20kl1\n"
    "  6x4d6dl1          roll the whole expression six times\n"
    "  1d20+5 [attack]   a label at the end\n";

constexpr std::string_view kHelpFiles =
    "Settings (kind, number of dice, window position) are kept in data/cfg.px, the choices of the\n"
    "menu (sound, dice size, language) in data/options.txt, in the folder the program starts in.\n";

constexpr std::string_view kFlags[] = {"help", "version", "mute", "json", "fairness"};
constexpr std::string_view kValueOptions[] = {"-r", "--roll", "--odds", "--seed"};

// CLI11 names neither the option nor the argument as typed; find them among the arguments.
std::string mismatchText(std::span<const std::string> words, const CLI::ParseError& error) {
    for (const std::string& word : words)
        for (std::string_view flag : kFlags)
            if (word.starts_with("--" + std::string(flag) + "=")) return "unexpected value after '--" + std::string(flag) + "'";
    if (!words.empty()) {
        const std::string& last = words.back();
        for (std::string_view option : kValueOptions)
            if (last == option || last == std::string(option) + "=")
                return "missing value after '" + std::string(option) + "'";
    }
    std::string what = error.what();
    if (!what.empty() && what.back() == '.') what.pop_back();
    return what;
}

std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

CommandLine failure(const std::string& what) {
    CommandLine result;
    result.exitCode = 2;
    result.err = "plomvex: " + what + kMoreHelp;
    return result;
}

}  // namespace

const std::array<std::string_view, 5> kHelpParts = {kHelpUsage, kHelpOptions, kHelpNotation, keysHelp(), kHelpFiles};
const std::string_view kHelpLauncherFolder =
    "The plomvex launcher starts it in $XDG_DATA_HOME/plomvex, by default ~/.local/share/plomvex.\n";
const std::string_view kHelpStartMenuFolder = "The Start menu's Plomvex starts it in the folder it is installed in.\n";

std::string helpText(const Translations& translations, std::string_view startFolder) {
    std::string text;
    for (const std::string_view part : kHelpParts) {
        if (!text.empty()) text += "\n";
        text += translate(translations, part);
    }
    text += translate(translations, startFolder);
    return text;
}

CommandLine readCommandLine(std::span<const std::string> arguments, const Translations& translations,
                            std::string_view startFolder) {
    const std::span<const std::string> words = arguments.empty() ? arguments : arguments.subspan(1);
    CLI::App app;
    app.set_help_flag();
    app.allow_extras();
    bool help = false;
    bool version = false;
    bool mute = false;
    bool json = false;
    bool fairness = false;
    std::vector<std::string> rolls;
    std::vector<std::string> odds;
    std::string seed;
    std::vector<std::string> stray;
    app.add_flag("-h,--help", help)->disable_flag_override();
    app.add_flag("-v,--version", version)->disable_flag_override();
    app.add_flag("--mute", mute)->disable_flag_override();
    app.add_flag("--json", json)->disable_flag_override();
    app.add_flag("--fairness", fairness)->disable_flag_override();
    app.add_option("-r,--roll", rolls)->allow_extra_args(false);
    app.add_option("--odds", odds)->allow_extra_args(false);
    app.add_option("--seed", seed)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("arguments", stray);

    std::vector<const char*> argv{"plomvex"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        return failure(mismatchText(words, error));
    }

    std::vector<std::string> unknown = app.remaining();
    std::erase(unknown, "--");
    // A word after "--" is an argument whatever it looks like; elsewhere, one that starts with a
    // dash ("---x") is an option that CLI11 left to the arguments.
    const auto endOfOptions = std::find(words.begin(), words.end(), "--");
    if (unknown.empty() && !stray.empty() && stray.front().size() > 1 && stray.front().starts_with('-') &&
        std::find(endOfOptions, words.end(), stray.front()) == words.end())
        unknown.push_back(stray.front());
    if (!unknown.empty()) return failure("unknown option '" + unknown.front() + "'");
    // The one argument allowed is --fairness's number of rolls.
    const std::size_t argumentsAllowed = fairness ? 1 : 0;
    if (stray.size() > argumentsAllowed) return failure("unexpected argument '" + stray[argumentsAllowed] + "'");

    CommandLine result;
    if (help) {
        result.exitCode = 0;
        result.out = helpText(translations, startFolder);
        return result;
    }
    if (version) {
        result.exitCode = 0;
        result.out = "plomvex " PLOMVEX_VERSION "\n";
        return result;
    }
    if (app.count("--seed")) {
        result.seed = wholeNumber(seed);
        if (!result.seed) return failure("--seed wants a whole number from 0 to 18446744073709551615, not '" + seed + "'");
    }
    if (json && rolls.empty() && odds.empty()) return failure("--json goes with --roll");
    if (!rolls.empty() && !odds.empty()) return failure("--roll and --odds go in separate runs");
    if (fairness) {
        constexpr std::uint64_t kMostRolls = 1'000'000'000'000;
        std::uint64_t count = 1'000'000;
        if (!stray.empty()) {
            const std::optional<std::uint64_t> given = wholeNumber(stray.front());
            if (!given || *given < 1 || *given > kMostRolls)
                return failure("--fairness takes a number of rolls from 1 to 1000000000000, not '" + stray.front() + "'");
            count = *given;
        }
        result.fairnessRolls = static_cast<std::int64_t>(count);
        return result;
    }
    result.quiet = mute;
    result.rolls = std::move(rolls);
    result.odds = std::move(odds);
    result.json = json;
    return result;
}

}  // namespace plomvex
