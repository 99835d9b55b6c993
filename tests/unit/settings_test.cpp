/*
 * Checks how settings are read from and written to the bytes of their file, how the numbers in it
 * are parsed, and where a stored window position ends up on the screens. Loads go from a literal
 * through MemoryFiles and load(), so the rows of the load table also pass that helper's checks;
 * saves go through saveSettings into the same kind of map. The tables hold the rules, one row per
 * case.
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

// The four lines are kind, number of dice, x and y; what cannot be read counts as 0. The dice line
// is reduced by one in 64 bits, cut to 32 and clamped to the indexes 0 to 9. So 2147483648 becomes
// 2147483647 and clamps to ten dice, while 4294967297 becomes 2^32, whose low half is 0, giving
// one die.
TEST(LoadSettings, LinesAndNumbers) {
    using namespace std::string_view_literals;
    // A $ starts a hexadecimal number and a % a binary one, and parsing stops at the first unfit
    // character: %1021 reads %10, which is 2. A NUL ends a line as CR or LF does, hence the sv
    // literals that keep what follows it. Literals split before a digit keep that digit out of the
    // escape.
    struct Case {
        std::string_view content;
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

// Values wrap modulo 2^64 instead of saturating: $10000000000000005 is 2^64 + 5 and reads as 5,
// while 9223372036854775808 is 2^63 and turns into the smallest 64-bit value.
TEST(TextToInteger, KeepsSixtyFourBits) {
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
    RecordingWindows windows;
    windows.position = position;
    saveSettings(settings, windows, files);
    EXPECT_TRUE(windows.boxes.empty());
    const auto& bytes = files.files[std::string(kSettingsPath)];
    return {bytes.begin(), bytes.end()};
}

TEST(SaveSettings, WritesFourDecimalLinesEachEndingInCrLf) {
    DiceSettings zodiac;
    zodiac.kind = 6;
    zodiac.loadedKind = 6;
    zodiac.countIndex = 2;
    zodiac.listedCountIndex = 2;
    // 6, 3, -8 and 250 in ASCII, each followed by 0x0D 0x0A. The 3 is index 2 plus one.
    const std::vector<std::uint8_t> expected = {0x36, 0x0D, 0x0A, 0x33, 0x0D, 0x0A, 0x2D, 0x38,
                                                0x0D, 0x0A, 0x32, 0x35, 0x30, 0x0D, 0x0A};
    EXPECT_EQ(bytesOf(savedText(zodiac, {-8, 250})), expected);

    // The kind and the count list are written as they are now, not as they were loaded.
    DiceSettings changed;
    // Both pairs differ, so the expected 0 and 10 can come only from kind and from
    // listedCountIndex 9 plus one; loadedKind would give 3 and countIndex 1.
    changed.loadedKind = 3;
    changed.countIndex = 0;
    changed.kind = 0;
    changed.listedCountIndex = 9;
    EXPECT_EQ(savedText(changed, {INT32_MIN, 0}), "0\r\n10\r\n-2147483648\r\n0\r\n");
}

// The box when the save fails; its words on the error output only when nobody saw the box,
// because an ending (a signal, the session going) closed it or came before it.
TEST(SaveSettings, ShowsTheErrorBoxOnlyWhenNotSavedAndPrintsItWhenNobodySawIt) {
    struct Case {
        SaveResult result;
        bool boxSeen;
        bool box;
        bool printed;
    } cases[] = {
        {SaveResult::Saved, true, false, false},
        {SaveResult::Saved, false, false, false},
        {SaveResult::CannotCreate, true, true, false},
        {SaveResult::WriteFailed, true, true, false},
        {SaveResult::CannotCreate, false, true, true},
        {SaveResult::WriteFailed, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << static_cast<int>(c.result) << ", seen " << c.boxSeen);
        MemoryFiles files;
        files.result = c.result;
        RecordingWindows windows;
        windows.boxSeen = c.boxSeen;
        saveSettings(DiceSettings{}, windows, files);
        if (c.box) {
            // ASSERT stops before boxes[0] is read when no box was recorded.
            ASSERT_EQ(windows.boxes.size(), 1u);
            EXPECT_EQ(windows.boxes[0].first, "Error");
            EXPECT_EQ(windows.boxes[0].second, "Невозможно сохранить изменения в файл cfg.px");
        } else {
            EXPECT_TRUE(windows.boxes.empty());
        }
        EXPECT_EQ(windows.errors, c.printed ? std::vector<std::string>{"Невозможно сохранить изменения в файл cfg.px"}
                                            : std::vector<std::string>{});
    }
}

TEST(PlaceOnScreens, KeepsAWindowThatShowsAnywhere) {
    // Side by side: the second screen begins at x 1920, ends before x 3200 and is only 1024 high,
    // so {2500, 1024} lies below it.
    const Rect screens[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const Rect primary = screens[0];
    const Size window{300, 150};
    // One visible pixel is enough: at {-299, -149} the 300 x 150 window still covers (0, 0), while
    // at x -300 it merely touches the screen's edge and moves to the primary's corner. The
    // INT32_MAX row catches a right edge summed in 32 bits, which would overflow.
    struct Case {
        Point stored;
        Point expected;
    } cases[] = {
        {{100, 100}, {100, 100}},
        {{-8, 250}, {-8, 250}},
        {{-299, -149}, {-299, -149}},
        {{-300, 100}, {0, 0}},
        {{100, -150}, {0, 0}},
        {{1920, 1080}, {0, 0}},
        {{2500, 900}, {2500, 900}},
        {{2500, 1024}, {0, 0}},
        {{3200, 0}, {0, 0}},
        {{INT32_MAX, INT32_MAX}, {0, 0}},
        {{INT32_MIN, INT32_MIN}, {0, 0}},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(placeOnScreens(tc.stored, window, screens, primary), tc.expected)
            << "stored at " << tc.stored.x << ", " << tc.stored.y;
    }

    // With the second screen as primary the fallback is {1920, 0}, not the origin. With no screens
    // at all, even an ordinary position goes to the primary's corner.
    EXPECT_EQ(placeOnScreens({5000, 5000}, window, screens, screens[1]), (Point{1920, 0}));
    EXPECT_EQ(placeOnScreens({100, 100}, window, {}, Rect{0, 0, 800, 600}), (Point{0, 0}));
}

}  // namespace
}  // namespace plomvex
