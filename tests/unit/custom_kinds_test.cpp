/*
 * Follows kinds of dice described in text files from the reader to everything that uses them:
 * tallies, notation, printed and JSON results, odds, the fairness table and the place for the
 * total. The first tests call readCustomKind through read() and refused(), one for text that must
 * be accepted and one for text that must not. CustomNotationTest puts four accepted kinds into a
 * DiceCatalogue and takes expressions through parsing, rolling and printing with fixed seeds. The
 * KindFiles tests load from files held in memory, where the order of folders and names decides
 * which kind wins. Faces and symbols are addressed by their index throughout, so the order of
 * lines in the sample texts matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "app/kind_files.h"
#include "app/odds_command.h"
#include "dice/custom_kinds.h"
#include "dice/fairness.h"
#include "dice/total_place.h"
#include "dice/notation.h"
#include "dice/odds.h"
#include "unit/platform_fakes.h"

namespace plomvex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Reports a refusal with its line and message, then returns an empty kind so the test goes on to
// its own checks. ASSERT macros cannot be used here, because they return without a value.
CustomKind read(std::string_view text) {
    auto kind = readCustomKind(text);
    if (const auto* error = std::get_if<KindFileError>(&kind)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->message << "\n" << text;
        return {};
    }
    return std::get<CustomKind>(kind);
}

// The mirror of read(): here a text that is accepted is the failure, and the empty error returned
// then also fails the caller's comparison.
KindFileError refused(std::string_view text) {
    auto kind = readCustomKind(text);
    if (const auto* error = std::get_if<KindFileError>(&kind)) return *error;
    ADD_FAILURE() << "read:\n" << text;
    return {};
}

// Shared by many tests, which name its faces by index: blank 0, S 1, SA 2, F 3, FF 4, T 5. Symbols
// are numbered as they first appear: Success 0, Advantage 1, Failure 2, Threat 3. Moving a line
// changes those numbers and what the tests mean. It has six faces on a d8 shape, so the shape does
// not fix how many faces there are.
constexpr std::string_view kNarrative =
    "# both symbols on one die, to cancel within a roll\n"
    "name=Narr\n"
    "shape=d8\n"
    "blank\n"
    "S : Success\n"
    "SA : Success, Advantage\n"
    "F : Failure\n"
    "FF : Failure, Failure\n"
    "T : Threat\n"
    "cancel=Success/Failure\n"
    "cancel=Advantage/Threat\n"
    "Success [de]=Erfolg\n";

TEST(CustomKindReader, ReadsEachKindOfFace) {
    // The text starts with a UTF-8 byte order mark, ends its lines with CRLF and has spaces around
    // Fog; none of these may end up in a name or a label.
    const CustomKind words = read("\xEF\xBB\xBFname=Weather\r\nname[de]=Wetter\r\nRain\r\nSun\r\nSun\r\n  Fog  \r\nRain [de]=Regen\r\n");
    EXPECT_EQ(words.name, "Weather");
    EXPECT_EQ(words.meaning, FaceMeaning::Words);
    // A repeated face stays a face of its own, so Sun counts twice. The name lines and the
    // translation line add none, which leaves Rain, Sun, Sun, Fog.
    ASSERT_EQ(words.faces.size(), 4u);
    EXPECT_EQ(words.faces[3].label, "Fog");
    EXPECT_EQ(customKindName(words, "de"), "Wetter");
    // A language with a region falls back to the plain language when the file has no words for the
    // region; one the file does not mention at all gets the file's own name.
    EXPECT_EQ(customKindName(words, "de_AT"), "Wetter");
    EXPECT_EQ(customKindName(words, "fr"), "Weather");
    EXPECT_EQ(customFaceLabel(words, 0, "de"), "Regen");
    EXPECT_EQ(customFaceLabel(words, 1, "de"), "Sun");

    // Covers the ways to write a number: with or without a plus, with a hyphen or the true minus
    // sign, with or without spaces around "=". The shape is read in either case. The label "+" may
    // appear twice because both lines give it the same number.
    const CustomKind numbers = read("name=Fate\nshape=D6\n+ = 1\n+ = +1\n0=0\n− = −1\n- = -1\n");
    EXPECT_EQ(numbers.meaning, FaceMeaning::Numbers);
    EXPECT_EQ(numbers.shape, KindShape::D6);
    std::vector<std::int32_t> values;
    for (const CustomFace& face : numbers.faces) values.push_back(face.number);
    EXPECT_THAT(values, ElementsAre(1, 1, 0, -1, -1));

    const CustomKind symbols = read(kNarrative);
    EXPECT_EQ(symbols.meaning, FaceMeaning::Symbols);
    EXPECT_EQ(symbols.shape, KindShape::D8);
    EXPECT_THAT(symbols.symbols, ElementsAre("Success", "Advantage", "Failure", "Threat"));
    EXPECT_TRUE(symbols.faces[0].symbols.empty());
    // FF lists Failure twice, and both entries are kept, since that is how one face counts as two.
    EXPECT_THAT(symbols.faces[4].symbols, ElementsAre(2, 2));
    ASSERT_EQ(symbols.cancels.size(), 2u);
    // Success is a symbol and not a face label, so its [de] line translates the symbol; the same
    // form of line after Rain above translated a face.
    EXPECT_EQ(customSymbolName(symbols, 0, "de"), "Erfolg");
}

TEST(CustomKindReader, RefusesWhatIsWrongAtItsLine) {
    // The loop runs up to and including kMaxKindFaces, which makes one face more than is allowed.
    const std::string manyFaces = [] {
        std::string text = "name=Many\n";
        for (int i = 0; i <= kMaxKindFaces; ++i) text += "face" + std::to_string(i) + "\n";
        return text;
    }();
    struct Case {
        std::string text;
        std::size_t line;
        // The message before its values are filled in, so a row fixes which mistake was found and
        // not the finished sentence.
        std::string_view pattern;
    };
    // The first text is given its length of 13, because a string made from the bare literal would
    // stop at the zero byte and lose what the row is about. The lone \xC3 in the next row starts a
    // UTF-8 character that is never finished.
    const Case cases[] = {
        {std::string("name=X\nA\0B\nC\n", 13), 0, kKindNotText},
        {"name=X\nA\n\xC3\n", 0, kKindNotText},
        {"A\nB\n", 0, kKindNoName},
        {"name=3Dice\nA\nB\n", 1, kKindBadName},
        {"name=Two Words\nA\nB\n", 1, kKindBadName},
        {"name=X\nname=Y\nA\nB\n", 2, kKindTwoNames},
        {"name=X\nA\n", 0, kKindFewFaces},
        {manyFaces, 0, kKindManyFaces},
        {"name=X\nA = 1\nB = one\n", 3, kKindBadNumber},
        {"name=X\nA = 2000000\nB = 1\n", 2, kKindBadNumber},
        {"name=X\nA = 1\nB\n", 3, kKindSomeNumbers},
        {"name=X\nA = 1\nB : Hit\n", 3, kKindNumbersAndSymbols},
        {"name=X\nA : Hit\nB = 1\n", 3, kKindSomeNumbers},
        {"name=X\nA = 1\nA = 2\n", 3, kKindFaceTwice},
        {"name=X\nA [x]\nB\n", 2, kKindBadText},
        {"name=X\nA : Hit,\nB\n", 2, kKindBadText},
        {"name=X\n" + std::string(65, 'a') + "\nB\n", 2, kKindLongText},
        {"name=X\nshape=d7\nA\nB\n", 2, kKindBadShape},
        {"name=X\nA : Hit\nB : Miss\ncancel=Hit\n", 4, kKindBadCancel},
        {"name=X\nA : Hit\nB : Miss\ncancel=Foo/Bar\n", 4, kKindBadCancel},
        {"name=X\nA\nB\nC [de]=Zeh\n", 4, kKindUnknownTranslated},
    };
    for (const Case& c : cases) {
        const KindFileError error = refused(c.text);
        EXPECT_EQ(error.pattern, c.pattern) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
    }
    // One byte over the limit. This text also has no name and a line that is far too long, so
    // getting kKindTooLarge shows that the size is judged ahead of both.
    EXPECT_EQ(refused(std::string(kMaxKindFileBytes + 1, 'a')).pattern, kKindTooLarge);
}

// Adds up the symbols of the faces shown and then takes each cancelling pair against each other,
// so that at most one side is left. Faces 2, 2, 2, 4, 5 give Success 3, Advantage 3, Failure 2 and
// Threat 1, which leaves Success 1 and Advantage 2.
TEST(CustomKindTally, CountsAndCancelsPairs) {
    const CustomKind kind = read(kNarrative);
    struct Case {
        std::vector<int> faces;
        std::string text;
    };
    // blank 0, S 1, SA 2, F 3, FF 4, T 5
    const Case cases[] = {
        {{1, 2, 3}, "Success 1, Advantage 1"},
        {{1, 4}, "Failure 1"},
        {{2, 5}, "Success 1"},
        {{1, 3}, ""},
        {{0, 0}, ""},
        {{2, 2, 2, 4, 5}, "Success 1, Advantage 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(customTallyText(kind, customTally(kind, c.faces), ""), c.text);
    EXPECT_EQ(customTallyText(kind, customTally(kind, std::vector<int>{1, 1}), "de"), "Erfolg 2");
}

TEST(CustomKindTally, KindsRolledTogetherCancelByName) {
    // Names Failure and Hitch in its cancel lines though none of its faces shows them. One known
    // symbol in a pair is enough, which lets two kinds that hold opposite sides cancel each other;
    // a pair with both names unknown is refused above.
    const CustomKind boon = read("name=Boon\nblank\nS : Success\nE : Edge\ncancel=Success/Failure\ncancel=Edge/Hitch\n");
    const CustomKind bane = read("name=Bane\nblank\nF : Failure\nH : Hitch\ncancel=Success/Failure\ncancel=Edge/Hitch\n");
    // Two Success against one Failure leave Success 1, and one Edge against two Hitch leaves Hitch
    // 1.
    const std::vector<RolledFace> faces = {{&boon, 1}, {&boon, 1}, {&boon, 2}, {&bane, 1}, {&bane, 2}, {&bane, 2}};
    const SymbolTally tally = tallyFaces(faces);
    EXPECT_EQ(tallyText(tally, ""), "Success 1, Hitch 1");
    // Every symbol of both kinds keeps an entry, including Failure and Edge, which were cancelled
    // down to nothing and are missing from the text.
    EXPECT_EQ(tally.counts.size(), 4u);
}

TEST(RepeatedFaces, CountsEachFaceShownMoreThanOnce) {
    using Labels = std::vector<std::string_view>;
    // A face shown once is left out, so Юг does not appear; when no face repeats, the text is
    // empty.
    EXPECT_EQ(repeatedFacesText(Labels{"Север", "Юг", "Север"}), "Север ×2");
    EXPECT_EQ(repeatedFacesText(Labels{"Юг", "Север", "Юг", "Север", "Юг"}), "Юг ×3, Север ×2");
    EXPECT_EQ(repeatedFacesText(Labels{"Юг", "Север"}), "");
    EXPECT_EQ(repeatedFacesText(Labels{"Юг"}), "");
}

// Equal faces are gathered even when other lines stand between them: Arms is written at 1, 2 and 4
// and becomes one entry of weight 3, with first pointing at index 1. The weights add up to the
// number of faces, here 1 + 3 + 1 = 5.
TEST(CustomKindWeights, AFaceWrittenTwiceWeighsTwice) {
    const CustomKind kind = read("name=Hit\nHead\nArms\nArms\nTorso\nArms\n");
    const std::vector<DistinctFace> distinct = distinctFaces(kind);
    ASSERT_EQ(distinct.size(), 3u);
    EXPECT_EQ(distinct[1].first, 1u);
    EXPECT_EQ(distinct[1].weight, 3);
    EXPECT_EQ(distinct[2].weight, 1);
}

// GoogleTest builds a new fixture for each test, so a test may change the catalogue, as the one
// that sets customLanguage does, without touching the others.
struct CustomNotationTest : ::testing::Test {
    CustomNotationTest() {
        buildDiceCatalogue(catalogue);
        const ReadKinds kinds = acceptKinds(
            {{"dice/Fate.txt", "name=Fate\n+ = 1\n+ = 1\n0 = 0\n0 = 0\n− = -1\n− = -1\n"},
             {"dice/Weather.txt", "name=Weather\nname[de]=Wetter\nRain\nSun\nRain [de]=Regen\nSun [de]=Sonne\n"},
             {"dice/Narr.txt", std::string(kNarrative)},
             {"data/dice/Bane.txt", "name=Bane\nF : Failure\nT : Threat\nblank\ncancel=Success/Failure\n"}},
            notationNameTaken);
        EXPECT_TRUE(kinds.refused.empty());
        // The kinds keep the order they were given in: Fate 0, Weather 1, Narr 2, Bane 3. Tests
        // below reach Narr as customKinds[2], so a new kind belongs at the end.
        catalogue.customKinds = kinds.kinds;
    }

    std::variant<ParsedNotation, NotationError> parse(std::string_view text) { return parseNotation(text, catalogue); }

    // Parses and rolls in one step. The seed fixes the dice, so a failure can be repeated, and
    // left starts from the full kMaxRunDice in every call, so rolls in a loop do not use up each
    // other's allowance.
    RolledNotation roll(std::string_view text, std::uint64_t seed = 7) {
        auto parsed = parse(text);
        if (const auto* error = std::get_if<NotationError>(&parsed)) {
            ADD_FAILURE() << text << ": " << error->message;
            return {};
        }
        RandomEngine random(seed);
        int left = kMaxRunDice;
        auto rolled = rollNotation(std::get<ParsedNotation>(parsed), catalogue, random, left);
        if (const auto* error = std::get_if<NotationError>(&rolled)) {
            ADD_FAILURE() << text << ": " << error->message;
            return {};
        }
        return std::get<RolledNotation>(rolled);
    }

    DiceCatalogue catalogue;
};

TEST_F(CustomNotationTest, NamesKindsInAnyCaseBeforeFudgeDice) {
    struct Case {
        std::string_view text;
        std::string_view canonical;
    };
    // The names are matched without regard to case and printed as the file writes them, with a
    // missing count shown as 1. "4dF" stays the built-in die although Fate begins with the same
    // letter, and "4dFatekh2" shows that the name ends where a modifier begins.
    const Case cases[] = {
        {"3dWeather", "3dWeather"}, {"2dweather", "2dWeather"}, {"4dFATE+2", "4dFate+2"},
        {"4dF", "4dF"},             {"dfate", "1dFate"},        {"2dNarr+1dBane", "2dNarr+1dBane"},
        {"4dFatekh2", "4dFatekh2"}, {"3dCompass", "3dCompass"},
    };
    for (const Case& c : cases) {
        auto parsed = parse(c.text);
        // The std::get in the message would throw for a good parse, but GoogleTest evaluates what
        // is streamed only when the check fails.
        ASSERT_TRUE(std::holds_alternative<ParsedNotation>(parsed)) << c.text << ": " << std::get<NotationError>(parsed).message;
        EXPECT_EQ(std::get<ParsedNotation>(parsed).canonical, c.canonical);
    }
}

TEST_F(CustomNotationTest, WordsAndSymbolsStayOutOfArithmetic) {
    // Words and symbols have no number to add, subtract or rank, so keeping the highest is refused
    // as well. The one sum allowed is between pools of symbols, "2dNarr+1dBane" in the test above;
    // symbols and words do not mix.
    for (std::string_view text : {"3dWeather+1", "2dNarr-1dBane", "2dNarr+1", "3dWeatherkh1", "2dNarr+1dWeather"}) {
        auto parsed = parse(text);
        EXPECT_TRUE(std::holds_alternative<NotationError>(parsed)) << text;
    }
    auto unknown = parse("3dWeath");
    ASSERT_TRUE(std::holds_alternative<NotationError>(unknown));
    // The message for a name that is not known offers the one close to it.
    EXPECT_THAT(std::get<NotationError>(unknown).message, HasSubstr("Weather"));
}

TEST_F(CustomNotationTest, NumberedKindsAddUpAndShowTheirLabels) {
    // Twenty dice make it nearly certain that some show the minus face: the chance of none is
    // (2/3)^20, about 3 in 10000, and the seed settles it for good. Adding 100 keeps the result
    // between 80 and 120, so a "-1" in the line could not come from a negative total.
    const RolledNotation rolled = roll("20dFate+100", 3);
    ASSERT_EQ(rolled.rolls.size(), 1u);
    std::int64_t sum = 0;
    for (const RolledDie& die : rolled.rolls[0].pools[0].dice) sum += die.value;
    EXPECT_EQ(rolled.rolls[0].result, sum + 100);
    const std::string line = notationText(rolled, catalogue);
    // The label uses the true minus sign while the value would print with a hyphen, so the two
    // checks together show that dice appear by label and not by number.
    EXPECT_THAT(line, HasSubstr("−"));
    EXPECT_THAT(line, ::testing::Not(HasSubstr("-1")));
}

TEST_F(CustomNotationTest, SymbolKindsPrintTheirTallyAfterTheFaces) {
    // Many seeds, so that a range of faces and tallies is printed. The expected line is built from
    // the faces of each roll, and no particular result is written down.
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        const RolledNotation rolled = roll("3dNarr", seed);
        std::vector<int> faces;
        std::string shown;
        for (const RolledDie& die : rolled.rolls[0].pools[0].dice) {
            faces.push_back(die.face);
            shown += (shown.empty() ? "" : ", ") + catalogue.customKinds[2].faces[static_cast<std::size_t>(die.face)].label;
        }
        const CustomKind& narr = catalogue.customKinds[2];
        const std::string tally = customTallyText(narr, customTally(narr, faces), "");
        // When everything cancels, or just blanks come up, the tally text is empty and
        // kTallyNothing is printed in its place, so S, F and blank end in that word.
        EXPECT_EQ(notationText(rolled, catalogue), "3dNarr: [" + shown + "]" + std::string(kTallyAfter) +
                                                       (tally.empty() ? std::string(kTallyNothing) : tally) + "\n");
        const auto json = nlohmann::json::parse(notationJson(rolled, catalogue));
        const auto& counts = json["rolls"][0]["tally"];
        const std::vector<std::int64_t> expected = customTally(narr, faces);
        // The JSON names every symbol, with zero for those that did not come up or were cancelled,
        // where the text line leaves them out.
        ASSERT_EQ(counts.size(), narr.symbols.size());
        for (std::size_t s = 0; s < narr.symbols.size(); ++s) EXPECT_EQ(counts[narr.symbols[s]], expected[s]);
    }
}

TEST_F(CustomNotationTest, WordKindsAreShownInThePlayersLanguage) {
    catalogue.customLanguage = "de";
    const RolledNotation rolled = roll("6dWeather", 5);
    // Returns its text unchanged, as handing over any translator is enough to switch to the file's
    // words for customLanguage; the call without one below keeps the file's own.
    const auto german = [](std::string_view text) { return text; };
    const std::string line = notationText(rolled, catalogue, german);
    // Weather has just two words, so six dice must show at least one of them and the check does
    // not depend on the seed.
    EXPECT_THAT(line, ::testing::AnyOf(HasSubstr("Regen"), HasSubstr("Sonne")));
    EXPECT_THAT(line, ::testing::Not(HasSubstr("Rain")));
    // Without the player's words, the file's own.
    EXPECT_THAT(notationText(rolled, catalogue), ::testing::Not(HasSubstr("Regen")));
    // A sum of dice of symbols keeps each pool in its own brackets, in either words.
    for (std::uint64_t seed = 1; seed < 20; ++seed) {
        const RolledNotation pair = roll("2dNarr+1dBane", seed);
        for (const std::string& line : {notationText(pair, catalogue), notationText(pair, catalogue, german)}) {
            const std::size_t plus = line.find("] + [");
            ASSERT_NE(plus, std::string::npos) << line;
            // Two Narr dice have one comma between them, and none of the labels holds a comma, so
            // a count of 1 means the first bracket contains both dice and nothing else.
            EXPECT_EQ(std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(plus), ','), 1) << line;
            // The tally comes once, after the last bracket, because symbols of both pools are
            // counted together.
            EXPECT_THAT(line.substr(plus), HasSubstr(std::string("]") + std::string(kTallyAfter))) << line;
        }
    }
}

TEST_F(CustomNotationTest, OddsWeighFacesAndNetCancelledPairs) {
    const auto odds = [&](std::string_view text) {
        auto parsed = parse(text);
        auto worked = notationOdds(std::get<ParsedNotation>(parsed), catalogue);
        EXPECT_TRUE(std::holds_alternative<NotationOdds>(worked)) << text;
        return std::get<NotationOdds>(worked);
    };
    const NotationOdds fate = odds("2dFate");
    // Each face of Fate is written twice out of six, so -1, 0 and +1 have 1/3 each. Two dice reach
    // -2 to +2, five sums: -2 in one way of nine, 0 in three (0 and 0, + and −, − and +).
    ASSERT_EQ(fate.outcomes.size(), 5u);
    EXPECT_EQ(fate.outcomes.front().value, -2);
    EXPECT_NEAR(fate.outcomes.front().p, 1.0 / 9, 1e-12);
    EXPECT_NEAR(fate.outcomes[2].p, 3.0 / 9, 1e-12);

    const NotationOdds weather = odds("2dWeather");
    ASSERT_EQ(weather.faces.size(), 2u);
    // counts is indexed by the number of dice that show the face, so [2] is the chance that both
    // show Rain: 1/2 * 1/2.
    EXPECT_NEAR(weather.faces[0].counts[2], 0.25, 1e-12);

    // One die of each: Success less Failure is +1 on S and SA (2 of 6), -1 on F (1 of 6) and -2 on
    // FF for Narr; Bane shows Failure on 1 of 3.
    const NotationOdds pair = odds("1dNarr+1dBane");
    ASSERT_FALSE(pair.symbols.empty());
    const SymbolChances& success = pair.symbols.front();
    EXPECT_EQ(catalogue.customKinds[static_cast<std::size_t>(success.kind)].symbols[static_cast<std::size_t>(success.symbol)], "Success");
    // The worst case is FF on Narr with Failure on Bane, -2 - 1 = -3. The list p starts at this
    // value and goes up by one, so its last entry is for +1.
    EXPECT_EQ(success.lowest, -3);
    double total = 0;
    for (const double p : success.p) total += p;
    EXPECT_NEAR(total, 1, 1e-12);
    EXPECT_NEAR(success.p.back(), 2.0 / 6 * 2.0 / 3, 1e-12);  // +1: S or SA, and no Failure from Bane
}

TEST(KindFiles, HostileFilesAreToldAndLeftOutTheRestRead) {
    // Holds the files by path; others lists paths that exist but are no regular files, and
    // unreadable those that cannot be read.
    plomvex::testing::MemoryFiles files;
    const auto put = [&](const std::string& path, std::string_view text) { files.files[path].assign(text.begin(), text.end()); };
    put("dice/Story.txt", "name=Story\nKey\nStorm\n");
    // Shares its folder and stem with Story.txt, which is what makes it that kind's picture below.
    put("dice/Story.gif", "GIF89a");
    put("data/dice/Weather.txt", "name=Weather\nRain\nSun\n");
    // Names are compared without regard to case, and dice/ is read before data/dice/, so this one
    // loses to Story.
    put("data/dice/again.txt", "name=story\nA\nB\n");
    put("data/dice/classic.txt", "name=Classic\nA\nB\n");
    // A kind called F would make "4dF" mean two things, so the name counts as taken.
    put("data/dice/fudge.txt", "name=F\nA\nB\n");
    put("data/dice/big.txt", std::string(kMaxKindFileBytes + 1, 'a'));
    // Control characters make the file no text. The length of 10 is spelled out to match the bytes
    // of the literal.
    put("data/dice/binary.txt", std::string("name=B\n\x01\x02\n", 10));
    put("data/dice/broken.txt", "name=Broken\nA = 1\nB = two\n");
    // Has another extension, so it is passed over in silence and has no line among the messages.
    put("data/dice/notes.md", "not a kind");
    files.others.insert("data/dice/folder.txt");
    files.others.insert("data/dice/fifo.txt");
    files.unreadable.insert("data/dice/locked.txt");
    std::vector<std::string> told;
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    // The callback gets a view, so each line is copied into a string of its own to be compared
    // after loading.
    loadCustomKinds(catalogue, files, [&](std::string_view line) { told.emplace_back(line); });
    ASSERT_EQ(catalogue.customKinds.size(), 2u);
    EXPECT_EQ(catalogue.customKinds[0].name, "Story");
    EXPECT_EQ(catalogue.customKinds[0].picture, "dice/Story.gif");
    EXPECT_EQ(catalogue.customKinds[0].picture2x, "");
    EXPECT_EQ(catalogue.customKinds[1].name, "Weather");
    // The messages come in order of path and not in the order the files were put in. Each names
    // its file and one reason, and a refused file does not keep the others from loading.
    EXPECT_THAT(told, ElementsAre("plomvex: data/dice/again.txt: the name 'story' is already taken by dice/Story.txt",
                                  "plomvex: data/dice/big.txt: larger than 64 KiB",
                                  "plomvex: data/dice/binary.txt: " + std::string(kKindNotText),
                                  "plomvex: data/dice/broken.txt: line 3: 'two' after '=' is no whole number from -1000000 to 1000000",
                                  "plomvex: data/dice/classic.txt: the name 'Classic' is already one of the program's own kinds",
                                  "plomvex: data/dice/fifo.txt: " + std::string(kKindNotRegular),
                                  "plomvex: data/dice/folder.txt: " + std::string(kKindNotRegular),
                                  "plomvex: data/dice/fudge.txt: the name 'F' is already one of the program's own kinds",
                                  "plomvex: data/dice/locked.txt: " + std::string(kKindUnreadable)));
}

// Missing folders are the normal case for a player with no kinds of their own and must not be
// reported as a mistake.
TEST(KindFiles, NoFoldersNoKindsNothingTold) {
    plomvex::testing::MemoryFiles files;
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    int told = 0;
    loadCustomKinds(catalogue, files, [&](std::string_view) { ++told; });
    EXPECT_TRUE(catalogue.customKinds.empty());
    EXPECT_EQ(told, 0);
}

TEST(KindFiles, PastAThousandFilesTheRestAreToldOnce) {
    plomvex::testing::MemoryFiles files;
    // Runs to kMaxKindFiles inclusive, which makes one file too many.
    for (std::size_t i = 0; i <= kMaxKindFiles; ++i) {
        char name[32];
        // The zeros in front make the order of paths the order of numbers: k0999 comes before
        // k1000, so the file left out is the last one and the final kind is K999. The longest path
        // has 19 characters and fits the buffer.
        std::snprintf(name, sizeof name, "data/dice/k%04zu.txt", i);
        const std::string text = "name=K" + std::to_string(i) + "\nA\nB\n";
        files.files[name].assign(text.begin(), text.end());
    }
    std::vector<std::string> told;
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    loadCustomKinds(catalogue, files, [&](std::string_view line) { told.emplace_back(line); });
    EXPECT_EQ(catalogue.customKinds.size(), kMaxKindFiles);
    EXPECT_EQ(catalogue.customKinds.back().name, "K999");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0], HasSubstr("data/dice/: more than 1000"));
}

}  // namespace
}  // namespace plomvex

namespace plomvex {
namespace {

// The ten's rows come first and as before, drawn from the same seed; the file kinds' follow,
// judged at their faces' weights.
TEST(CustomFairnessTable, FileKindsFollowTheTenAtTheirWeights) {
    DiceCatalogue plain;
    buildDiceCatalogue(plain);
    DiceCatalogue withKinds = plain;
    withKinds.customKinds = acceptKinds({{"dice/Hit.txt", "name=Hit\nHead\nArms\nArms\nArms\n"}}, notationNameTaken).kinds;
    // Two engines with the same seed give both tables the same draws, so any difference in the
    // ten's rows would mean that the file kinds had taken numbers before them.
    RandomEngine first(11);
    RandomEngine second(11);
    const std::string before = fairnessTable(20000, plain, first);
    const std::string after = fairnessTable(20000, withKinds, second);
    // The rows end at the first blank line, and what follows it is left out of the comparison.
    const std::string tenRows = before.substr(0, before.find("\n\n"));
    EXPECT_EQ(after.substr(0, tenRows.size()), tenRows);
    const std::size_t row = after.find("\nHit ");
    ASSERT_NE(row, std::string::npos) << after;
    // Cuts out the row without its newlines. With row at 500 and the next newline at 560, it takes
    // 59 characters from 501.
    const std::string line = after.substr(row + 1, after.find('\n', row + 1) - row - 1);
    // Arms is three of the four faces, so about 15000 of 20000 rolls show it. Judged as two equal
    // faces, with 10000 expected for each, the same counts could not pass as fair.
    EXPECT_THAT(line, HasSubstr(std::string(kVerdictFair))) << line;
    // The 2 counts different faces, not the four lines of the file.
    EXPECT_THAT(line, ::testing::StartsWith("Hit           2        20000")) << line;
}

}  // namespace
}  // namespace plomvex

namespace plomvex {
namespace {

TEST(TotalPlace, NumbersAddUpWordsShowTheirRepeatsSymbolsTheirTally) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    // Gives the catalogue's own label for a face, numbered across all built-in dice and not within
    // one die.
    const FaceWords own = [&](std::size_t face) { return catalogue.faceLabels[face]; };
    const FaceWords english = [](std::size_t face) { return face == 48 ? std::string_view("North") : std::string_view("South"); };
    using Faces = std::vector<std::int32_t>;
    // Faces count from 0, so 2 and 5 are the numbers 3 and 6, which add up to 9. A single die gets
    // no total, since that would just repeat its face.
    EXPECT_EQ(totalPlaceText(0, Faces{2, 5}, catalogue, own), "= 9");
    EXPECT_EQ(totalPlaceText(0, Faces{2}, catalogue, own), "");
    EXPECT_EQ(totalPlaceText(5, Faces{48, 49, 48}, catalogue, own), "Север ×2");
    EXPECT_EQ(totalPlaceText(5, Faces{48, 49, 48}, catalogue, english), "North ×2");
    EXPECT_EQ(totalPlaceText(5, Faces{48, 49}, catalogue, own), "");
    // Coin faces are words too.
    EXPECT_EQ(totalPlaceText(1, Faces{6, 6, 7, 7, 7}, catalogue, own), "Орёл ×2, Решка ×3");

    const CustomKind fate = read("name=Fate\n+ = 1\n0 = 0\n− = -1\n");
    const CustomKind weather = read("name=Weather\nRain\nSun\nRain [de]=Regen\n");
    const CustomKind narr = read(kNarrative);
    // The numbers here are face indices too: two of the first face and one of the third give 1 + 1
    // - 1 = 1.
    EXPECT_EQ(customTotalPlaceText(fate, Faces{0, 0, 2}, ""), "= 1");
    EXPECT_EQ(customTotalPlaceText(weather, Faces{0, 1, 0}, "de"), "Regen ×2");
    // A single symbol die still gets its tally, unlike a single numbered die, because one face may
    // hold several symbols.
    EXPECT_EQ(customTotalPlaceText(narr, Faces{2}, ""), "Success 1, Advantage 1");
    // Success and Failure cancel, and this place then stays empty, where the printed line of a
    // roll would show kTallyNothing.
    EXPECT_EQ(customTotalPlaceText(narr, Faces{1, 3}, ""), "");
}

}  // namespace
}  // namespace plomvex

namespace plomvex {
namespace {

// A numbered kind's labels in the player's words keep what the roll did to each die.
TEST(CustomNotationLanguage, NumberedLabelsAreTranslatedWithTheirMarks) {
    DiceCatalogue catalogue;
    buildDiceCatalogue(catalogue);
    catalogue.customKinds =
        acceptKinds({{"dice/Hit.txt", "name=Hit\nHead = 1\nArms = 2\nHead [de]=Kopf\nArms [de]=Arme\n"}}, notationNameTaken).kinds;
    catalogue.customLanguage = "de";
    // Explodes, keeps the highest two and adds one, so the dice carry marks beside their labels
    // and the translation has to leave those marks where they are.
    auto parsed = parseNotation("4dHit!kh2+1", catalogue);
    ASSERT_TRUE(std::holds_alternative<ParsedNotation>(parsed));
    RandomEngine random(5);
    int left = kMaxRunDice;
    const auto rolled = std::get<RolledNotation>(rollNotation(std::get<ParsedNotation>(parsed), catalogue, random, left));
    const std::string own = notationText(rolled, catalogue);
    const TextTranslator german = [](std::string_view text) { return text; };
    std::string expected = own;
    // Builds the German line from the untranslated one by swapping the labels alone. Both words
    // have the same four letters in length as their replacements, and no replacement contains the
    // word searched for, so the search moves on and ends.
    for (const auto& [from, to] : {std::pair{"Head", "Kopf"}, {"Arms", "Arme"}})
        for (std::size_t at = expected.find(from); at != std::string::npos; at = expected.find(from, at))
            expected.replace(at, 4, to);
    EXPECT_EQ(notationText(rolled, catalogue, german), expected);
    // The typed notation has no "~", so finding it shows that the line carries marks on its dice;
    // without any, the comparison above would prove nothing about them.
    EXPECT_THAT(own, HasSubstr("~"));
    EXPECT_THAT(own, HasSubstr("!"));
}

}  // namespace
}  // namespace plomvex
