/*
 * Pins down how the settings are read from text, how they are written back, and how a stored
 * window place is fitted to the screens at hand. loadBytes puts content under kSettingsPath in a
 * fresh MemoryFiles and runs the shared load over it; savedText goes the other way and returns
 * what a save wrote. The placement tests need no files and pass plain points, sizes and
 * rectangles. Cases share no changing state, so they can be reordered or added to freely.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/placement.h"
#include "settings/settings.h"
#include "unit/settings_fakes.h"

namespace plomvex {
namespace {

using namespace plomvex::fake;

Loaded loadBytes(std::string_view content) {
    MemoryFiles files;
    files.files[std::string(kSettingsPath)] = bytesOf(content);
    return load(files);
}

TEST(LoadSettings, NoFileGivesTheDefaults) {
    MemoryFiles files;
    EXPECT_EQ(load(files), (Loaded{0, 1, 0, 0}));
}

// The lines are kind, number of dice, x and y, in that order. A line that is absent or holds no
// number gives its default, and an empty line still takes its place in the order.
TEST(LoadSettings, LinesAndNumbers) {
    using namespace std::string_view_literals;
    // A number is optional blanks, at most one sign, then digits up to the first character that
    // does not fit. '$' starts hexadecimal and '%' binary: "$A" is 10, and "%1021" stops at the 2
    // and gives binary 10, which is 2. After a sign, a blank or second sign leaves no digits,
    // hence 0.
    struct Case {
        // A view keeps the bytes behind a zero byte, which ends a line just as CR or LF does.
        // Those literals are split because "\03" would be read as one octal escape. CR LF is a
        // single ending, but LF CR is two, with an empty line between them.
        std::string_view content;
        // The count loses one, keeps its low 32 bits and is clamped to 0 to 9: 4294967297 becomes
        // 2^32, whose low bits are 0, so one die, while 2147483648 becomes 2147483647 and clamps
        // to ten dice. Kind is cut to 32 bits too, so 4294967302 is kind 6.
        Loaded expected;
    } cases[] = {
        {"7", {7, 1, 0, 0}},
        {"6\r\n3\r\n-8\r\n250\r\n", {6, 3, -8, 250}},
        {"", {0, 1, 0, 0}},
        // How many dice the second line gives.
        {"1\r\n0\r\n", {1, 1, 0, 0}},
        {"1\r\n-5\r\n", {1, 1, 0, 0}},
        {"1\r\n\r\n5\r\n6\r\n", {1, 1, 5, 6}},
        {"1\r\nthree\r\n", {1, 1, 0, 0}},
        {"1\r\n10\r\n", {1, 10, 0, 0}},
        {"1\r\n11\r\n", {1, 10, 0, 0}},
        {"1\r\n2147483648\r\n", {1, 10, 0, 0}},
        {"1\r\n3abc\r\n", {1, 3, 0, 0}},
        {"1\r\n  3\r\n", {1, 3, 0, 0}},
        {"1\r\n\t 3\r\n", {1, 3, 0, 0}},
        {"1\r\n+3\r\n", {1, 3, 0, 0}},
        {"1\r\n%11\r\n", {1, 3, 0, 0}},
        {"1\r\n$A\r\n", {1, 10, 0, 0}},
        {"1\r\n4294967297\r\n", {1, 1, 0, 0}},
        // 2^64 + 3 wraps to 3.
        {"1\r\n18446744073709551619\r\n", {1, 3, 0, 0}},
        // 2^63 - 1 read, minus 1, low 32 bits all ones: -2 clamps to one die.
        {"1\r\n9223372036854775807\r\n", {1, 1, 0, 0}},
        // Positions: sign, bases, digits of the wrong base and wrap-around.
        {"0\r\n1\r\n-$1F\r\n%1021\r\n", {0, 1, -31, 2}},
        {"0\r\n1\r\n$ff\r\n$FFFFFFFF80000000\r\n", {0, 1, 255, INT32_MIN}},
        {"0\r\n1\r\n4294967295\r\n-4294967296\r\n", {0, 1, -1, 0}},
        {"0\r\n1\r\n18446744073709551617\r\n-18446744073709551615\r\n", {0, 1, 1, 1}},
        {"0\r\n1\r\n- 3\r\n+-3\r\n", {0, 1, 0, 0}},
        {"0\r\n1\r\n$\r\n%\r\n", {0, 1, 0, 0}},
        {"0\r\n1\r\n12 34\r\n-0\r\n", {0, 1, 12, 0}},
        // A byte-order mark is text, so the first line has no number.
        {"\xEF\xBB\xBF" "7\r\n3\r\n", {0, 3, 0, 0}},
        // Every terminator reads alike; a lone CR before CR LF leaves an empty line.
        {"6\n3\n-8\n250\n", {6, 3, -8, 250}},
        {"6\r3\r-8\r250\r", {6, 3, -8, 250}},
        {"6\r\n3\n-8\r250", {6, 3, -8, 250}},
        {"6\r\r\n3\r\n-8\r\n", {6, 1, 3, -8}},
        {"6\n\r3\r\n", {6, 1, 3, 0}},
        {"6\0" "3\r\n-8\r\n250"sv, {6, 3, -8, 250}},
        {"6\r\n3x\0" "5\r\n7\r\n"sv, {6, 3, 5, 7}},
        // Only four lines are read.
        {"1\r\n2\r\n3\r\n4\r\n5\r\n", {1, 2, 3, 4}},
        {"1\r\n2\r\n3", {1, 2, 3, 0}},
        // Kinds without a row in the catalogue fall back to the first; low 32 bits count.
        {"9\r\n", {9, 1, 0, 0}},
        {"10\r\n", {0, 1, 0, 0}},
        {"12\r\n", {0, 1, 0, 0}},
        {"-1\r\n", {0, 1, 0, 0}},
        {"4294967302\r\n", {6, 1, 0, 0}},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(loadBytes(tc.content), tc.expected) << "file \"" << tc.content << "\"";
    }
}

TEST(TextToInteger, KeepsSixtyFourBits) {
    // Values wrap modulo 2^64 and are then read as signed: 2^63 turns into INT64_MIN, and
    // hexadecimal 10000000000000005 is 2^64 + 5, which leaves 5. Negating 2^63 wraps back to
    // itself, so both signs give INT64_MIN.
    struct Case {
        const char* text;
        std::int64_t expected;
    } cases[] = {
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MIN},
        {"-9223372036854775808", INT64_MIN},
        {"18446744073709551616", 0},
        {"$FFFFFFFFFFFFFFFF", -1},
        {"$10000000000000005", 5},
        {"-$8000000000000000", INT64_MIN},
        {"%1111111111111111111111111111111111111111111111111111111111111110", -2},
    };
    for (const auto& tc : cases) EXPECT_EQ(textToInteger(tc.text), tc.expected) << tc.text;
}

std::string savedText(const DiceSettings& settings, Point position) {
    MemoryFiles files;
    EXPECT_EQ(saveSettings(settings, position, files), SaveResult::Saved);
    // Indexing the map makes an empty entry if the save wrote nothing, so the caller then compares
    // against empty text.
    const auto& bytes = files.files[std::string(kSettingsPath)];
    return {bytes.begin(), bytes.end()};
}

TEST(SaveSettings, WritesFourDecimalLinesEachEndingInCrLf) {
    DiceSettings zodiac;
    zodiac.kind = 6;
    zodiac.countIndex = 2;
    // Spells out "6", "3", "-8" and "250" byte by byte, so the line endings are checked exactly.
    // Index 2 is written as 3 dice, and the load table above reads this same text back to the same
    // settings.
    const std::vector<std::uint8_t> expected = {0x36, 0x0D, 0x0A, 0x33, 0x0D, 0x0A, 0x2D, 0x38,
                                                0x0D, 0x0A, 0x32, 0x35, 0x30, 0x0D, 0x0A};
    EXPECT_EQ(bytesOf(savedText(zodiac, {-8, 250})), expected);

    DiceSettings ten;
    ten.countIndex = 9;
    // The magnitude 2147483648 does not fit in 32 signed bits, so this corner catches a writer
    // that negates the number before printing it.
    EXPECT_EQ(savedText(ten, {INT32_MIN, 0}), "0\r\n10\r\n-2147483648\r\n0\r\n");
}

// Stored places are used as read while the title bar can be grabbed: 64 x 16 pixels of the
// frame's top rows on one screen. Otherwise the window moves the least distance that makes it
// grabbable; wholly off every screen it goes to the primary screen's corner.
TEST(PlaceOnScreens, KeepsEveryPlaceWhoseTitleBarCanBeGrabbed) {
    const std::vector<Rect> laptop = {{0, 0, 1280, 800}};
    const std::vector<Rect> small = {{0, 0, 640, 480}};
    const std::vector<Rect> sideBySide = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // Here the primary screen is second in the list, and the other one has negative x and a top
    // edge at 200, so neither "first" nor "zero" can stand in for the right screen.
    const std::vector<Rect> primaryRight = {{-1280, 200, 1280, 800}, {0, 0, 1920, 1080}};
    const Size oneDie{130, 120};
    const Size tenDice{706, 120};
    const Size wide{300, 150};
    struct Case {
        const char* name;
        // A reference to one of the lists above, which therefore have to be declared before the
        // table and outlive it.
        const std::vector<Rect>& screens;
        std::size_t primary;
        // The width sets the left limit: one die, 130 wide, may start at 64 - 130 = -66 at the
        // lowest. On the laptop screen the other limits are x 1280 - 64 = 1216 and y 800 - 16 =
        // 784.
        Size window;
        Point stored;
        // In the case with 40 pixels on each screen, x 1856 and x 1904 would both do and both are
        // 24 away from 1880; the first screen listed, also the primary there, is expected. For the
        // extreme corners, INT32_MAX plus the window's width no longer fits in 32 bits.
        Point expected;
    } cases[] = {
        {"well inside", laptop, 0, oneDie, {100, 100}, {100, 100}},
        {"the corner", laptop, 0, oneDie, {0, 0}, {0, 0}},
        {"title bar above the screen, a list's corner showing", laptop, 0, oneDie, {-129, -119}, {-66, 0}},
        {"a frame corner at the bottom right", laptop, 0, oneDie, {1279, 799}, {1216, 784}},
        {"64 pixels of title bar on the left", laptop, 0, oneDie, {-66, 300}, {-66, 300}},
        {"63 on the left", laptop, 0, oneDie, {-67, 300}, {-66, 300}},
        {"64 on the right", laptop, 0, oneDie, {1216, 300}, {1216, 300}},
        {"63 on the right", laptop, 0, oneDie, {1217, 300}, {1216, 300}},
        {"one row above the top", laptop, 0, oneDie, {500, -1}, {500, 0}},
        {"16 rows at the bottom", laptop, 0, oneDie, {500, 784}, {500, 784}},
        {"15 rows at the bottom", laptop, 0, oneDie, {500, 785}, {500, 784}},
        {"mostly below the screen but grabbable", laptop, 0, oneDie, {10, 700}, {10, 700}},
        {"ten dice past the right edge keep their place", small, 0, tenDice, {300, 200}, {300, 200}},
        {"left of the screen by a little", laptop, 0, wide, {-8, 250}, {-8, 250}},
        {"one pixel showing", sideBySide, 0, wide, {-299, -149}, {-236, 0}},
        {"wholly off to the left", sideBySide, 0, wide, {-300, 100}, {0, 0}},
        {"wholly above", sideBySide, 0, wide, {100, -150}, {0, 0}},
        {"below the second screen", sideBySide, 0, wide, {2500, 1024}, {0, 0}},
        {"on the second screen", sideBySide, 0, wide, {2500, 900}, {2500, 900}},
        {"title bar above both screens: the nearer one", sideBySide, 0, wide, {1900, -50}, {1900, 0}},
        {"40 pixels on each screen are on neither", sideBySide, 0, Size{80, 120}, {1880, 10}, {1856, 10}},
        {"far off, primary on the right", primaryRight, 1, wide, {5000, 5000}, {0, 0}},
        {"above the left screen's top, which is lower", primaryRight, 1, wide, {-600, 150}, {-600, 200}},
        {"the largest corner", laptop, 0, oneDie, {INT32_MAX, INT32_MAX}, {0, 0}},
        {"the smallest corner", laptop, 0, oneDie, {INT32_MIN, INT32_MIN}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeOnScreens(c.stored, c.window, c.screens, c.screens[c.primary]), c.expected) << c.name;
    }
    // With no screens listed, the window goes to the corner of the primary rectangle, which is
    // passed separately.
    EXPECT_EQ(placeOnScreens({100, 100}, oneDie, {}, Rect{0, 0, 800, 600}), (Point{0, 0}));
}

TEST(PlaceToKeep, TheAskedPlaceUntilThePlayerMovesTheWindow) {
    struct Case {
        const char* name;
        // The first point is the place asked for, the second the place the window was really
        // given.
        WindowPlace place;
        // While this equals the place given, the asked place is kept, so (5000, 5000) outlasts a
        // session shown at (0, 0). Any other point means the window was moved and replaces it; no
        // value at all keeps the asked place.
        std::optional<Point> now;
        Point kept;
    } cases[] = {
        {"off every screen, never moved", {{5000, 5000}, {0, 0}}, Point{0, 0}, {5000, 5000}},
        {"off every screen, then moved", {{5000, 5000}, {0, 0}}, Point{40, 30}, {40, 30}},
        {"on a screen, never moved", {{100, 100}, {100, 100}}, Point{100, 100}, {100, 100}},
        {"on a screen, then moved", {{100, 100}, {100, 100}}, Point{300, 200}, {300, 200}},
        {"a system that does not tell", {{5000, 5000}, {5000, 5000}}, std::nullopt, {5000, 5000}},
    };
    for (const auto& c : cases) EXPECT_EQ(placeToKeep(c.place, c.now), c.kept) << c.name;
}

}  // namespace
}  // namespace plomvex
