#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/keys.h"
#include "app/window.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using testing::FakePlatform;

std::vector<std::uint8_t> catalogueBytes(std::string_view language) {
    std::ifstream in(std::string(PLOMVEX_CATALOGUES) + "/" + std::string(language) + ".mo", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The program started with the system asking for a language (none: the C locale).
struct Started {
    FakePlatform fake;
    Program program;
    explicit Started(std::string_view language) {
        if (!language.empty()) {
            fake.files.files["locale/" + std::string(language) + ".mo"] = catalogueBytes(language);
            fake.host.languages = {std::string(language)};
        }
        startUp(program, fake.platform);
    }
    void chooseCount(int countIndex) {
        fake.windows.selection[ListId::Count] = countIndex;
        checkSelectionLists(program, fake.platform);
    }
};

TEST(ListsRow, TheKindListGrowsOnlyForANameThatNeedsItAndTheRestMovesWithIt) {
    struct Case {
        int needed;
        int kindWidth;
        int countLeft;
        int totalLeft;
    } cases[] = {
        {0, 75, 80, 136},
        {75, 75, 80, 136},
        {76, 76, 81, 137},
        {120, 120, 125, 181},
        {ListsRow::kMaxKindWidth, ListsRow::kMaxKindWidth, ListsRow::kMaxKindWidth + 5, ListsRow::kMaxKindWidth + 61},
        // A name from a player's file as long as a sentence: cut rather than a window across the screen.
        {5000, ListsRow::kMaxKindWidth, ListsRow::kMaxKindWidth + 5, ListsRow::kMaxKindWidth + 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needed);
        const ListsRow row = listsRowFor(c.needed);
        EXPECT_EQ(row.kind, (ListsRow::Part{0, c.kindWidth}));
        EXPECT_EQ(row.count, (ListsRow::Part{c.countLeft, 50}));
        EXPECT_EQ(row.total, (ListsRow::Part{c.totalLeft, ListsRow::kTotal.width}));
        EXPECT_EQ(row.listsRight(), c.countLeft + 50);
    }
    EXPECT_EQ(listsRowFor(0), ListsRow{});
}

// Each language's longest kind name, at each dice size and with one die and ten: the closed kind
// list is as wide as its widest name needs, the count list and the total stand right of it, and
// the window is as wide as the dice and never narrower than the lists.
TEST(ListsRow, EveryLanguagesLongestNameAtEverySize) {
    std::vector<std::string_view> languages = {""};
    for (const Language& language : kLanguages) languages.push_back(language.code);
    for (const std::string_view language : languages) {
        SCOPED_TRACE(language.empty() ? std::string("C") : std::string(language));
        Started s(language);
        ASSERT_EQ(s.program.translations.language, language);
        const auto& names = s.fake.windows.items[ListId::Kind];
        ASSERT_EQ(names.size(), static_cast<std::size_t>(kKindCount));
        int longest = 0;
        for (const std::string& name : names) longest = std::max(longest, s.fake.windows.measure(name));
        for (const DiceSize size : {DiceSize::Normal, DiceSize::Large, DiceSize::Huge})
            for (const int countIndex : {0, 9}) {
                SCOPED_TRACE(static_cast<int>(size) * 100 + countIndex);
                s.chooseCount(countIndex);
                changeDiceSize(s.program, s.fake.platform, size);
                const StripGeometry g(size);
                const ListsRow& row = s.fake.windows.lists;
                EXPECT_EQ(row, s.program.lists);
                EXPECT_EQ(row.kind.left, 0);
                EXPECT_EQ(row.kind.width, std::max(75, longest));
                EXPECT_GE(row.count.left, row.kind.right() + 5);
                EXPECT_GE(row.total.left, row.count.right() + 6);
                EXPECT_EQ(s.fake.windows.clientSize.x, std::max(g.shownWidth(countIndex), row.count.right()));
                EXPECT_EQ(s.fake.windows.clientSize.y, g.height() + ListsRow::kHeight);
                // The program's own words fit the row as it always was: it stays exactly so.
                if (language.empty()) {
                    EXPECT_EQ(row, ListsRow{});
                    EXPECT_EQ(s.fake.windows.clientSize.x, g.shownWidth(countIndex));
                }
            }
    }
}

// The row follows the language chosen in the menu and the number of dice: wider for German with
// one die, back to the first row and the first width under the program's own words.
TEST(ListsRow, FollowsTheLanguageAndTheCount) {
    Started s("de");
    EXPECT_GT(s.fake.windows.lists.kind.width, 75);
    const int wide = s.fake.windows.lists.listsRight();
    EXPECT_EQ(s.fake.windows.clientSize, (Point{wide, 120}));
    s.chooseCount(1);
    EXPECT_EQ(s.fake.windows.clientSize, (Point{194, 120}));
    s.chooseCount(0);
    EXPECT_EQ(s.fake.windows.clientSize, (Point{wide, 120}));

    s.fake.files.files["locale/en.mo"] = catalogueBytes("en");
    s.fake.windows.position = {40, 50};
    s.fake.log.clear();
    s.fake.windows.menuChoice = MenuLanguage + 1;  // English: the program's own kind names
    s.fake.windows.keys = {{kKeyMenu, 0, true, false, false, {}}};
    readKeys(s.program, s.fake.platform);
    EXPECT_EQ(s.program.translations.language, "en");
    EXPECT_EQ(s.fake.windows.lists, ListsRow{});
    EXPECT_EQ(s.fake.windows.clientSize, (Point{130, 120}));
    // Moved where the player left the window, not where it opened.
    EXPECT_NE(std::find(s.fake.log.begin(), s.fake.log.end(), "resize 40,50 130x120"), s.fake.log.end());
}

// A right click on a list is the list's, wherever the longer names moved it; right of the lists
// it opens the menu.
TEST(ListsRow, ARightClickOnTheMovedCountListIsTheLists) {
    const ListsRow row = listsRowFor(95);
    const auto right = [](int x) { return KeyEvent{kKeyRightButton, 0, true, false, false, {x, 110}}; };
    const struct {
        int x;
        KeyAction expected;
    } cases[] = {{0, KeyAction::None}, {99, KeyAction::None}, {140, KeyAction::None}, {149, KeyAction::None},
                 {150, KeyAction::Menu}, {400, KeyAction::Menu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(keyAction(right(c.x), StripGeometry{}, row), c.expected);
    }
    EXPECT_EQ(keyAction(right(140)), KeyAction::Menu);
}

}  // namespace
}  // namespace plomvex
