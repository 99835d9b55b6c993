#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/file_kinds.h"
#include "app/keys.h"
#include "app/strip.h"
#include "app/window.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using testing::FakePlatform;

void put(FakePlatform& fake, const std::string& path, std::string_view text) {
    fake.files.files[path].assign(text.begin(), text.end());
}

std::string saved(FakePlatform& fake, const std::string& path) {
    const auto& bytes = fake.files.files[path];
    return {bytes.begin(), bytes.end()};
}

// The player's three kinds, one of each meaning, and three compass dice in data/cfg.px.
struct WithFileKinds {
    FakePlatform fake;
    Program program;
    explicit WithFileKinds(std::string_view options = {}) {
        put(fake, "data/dice/Weather.txt", "# the sky\nname=Weather\nRain\nSun\nFog\n");
        put(fake, "data/dice/Fate.txt", "name=Fate\n+ = 1\n0 = 0\n- = -1\n");
        put(fake, "data/dice/Omen.txt", "name=Omen\nGood : Boon\nBad : Bane\ncancel=Boon/Bane\n");
        put(fake, "data/cfg.px", "5\r\n4\r\n0\r\n0\r\n");
        if (!options.empty()) put(fake, "data/options.txt", options);
        startUp(program, fake.platform);
        fake.sound.loaded = true;
        pass();
    }
    void pass(std::vector<KeyEvent> keys = {}) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(program, fake.platform));
    }
    // Chooses a position in the kind list and lets the roll it asks for show.
    void choose(int position) {
        fake.windows.selection[ListId::Kind] = position;
        pass();
        pass();
    }
    int position(std::string_view name) const {
        const auto& items = fake.windows.items.at(ListId::Kind);
        return static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin());
    }
};

TEST(FileKindsInTheWindow, FollowTheTenInTheKindListAndAreKeptByName) {
    WithFileKinds s;
    const auto& items = s.fake.windows.items[ListId::Kind];
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kKindCount + 3));
    EXPECT_EQ(items[0], "Classic");
    EXPECT_EQ(items[9], "Elements");
    EXPECT_EQ(std::set<std::string>(items.begin() + kKindCount, items.end()), (std::set<std::string>{"Fate", "Omen", "Weather"}));
    EXPECT_EQ(s.fake.windows.selection[ListId::Kind], 5);

    s.choose(s.position("Weather"));
    ASSERT_NE(shownFileKind(s.program), nullptr);
    EXPECT_EQ(shownFileKind(s.program)->name, "Weather");
    for (int i = 0; i < 3; ++i) {
        const std::string_view label = s.program.strip.labels[static_cast<std::size_t>(i)];
        EXPECT_TRUE(label == "Rain" || label == "Sun" || label == "Fog") << "[" << label << "] " << s.program.rollResults[static_cast<std::size_t>(i)] << " " << s.program.fileKindLabels.size();
    }
    const std::string copied = copyLine(s.program);
    EXPECT_TRUE(copied.starts_with("Weather: ")) << copied;
    shutDown(s.program, s.fake.platform);
    EXPECT_EQ(saved(s.fake, "data/options.txt"), "sound=on\nsize=normal\nlanguage=\nkind=Weather\n");
    // data/cfg.px keeps its four numbers, the kind the last of the ten chosen.
    EXPECT_TRUE(saved(s.fake, "data/cfg.px").starts_with("5\r\n4\r\n"));
}

TEST(FileKindsInTheWindow, TheKindNamedInOptionsShowsAtTheNextStart) {
    WithFileKinds s("kind=weather\n");
    EXPECT_EQ(s.fake.windows.selection[ListId::Kind], s.position("Weather"));
    ASSERT_NE(shownFileKind(s.program), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_LT(s.program.rollResults[static_cast<std::size_t>(i)], 3);
    // Back to one of the ten: shown at once, its line gone from options.txt.
    s.choose(2);
    EXPECT_EQ(shownFileKind(s.program), nullptr);
    EXPECT_EQ(s.program.settings.kind, 2);
    EXPECT_TRUE(copyLine(s.program).starts_with("Dice D8: "));
    shutDown(s.program, s.fake.platform);
    EXPECT_EQ(saved(s.fake, "data/options.txt"), "sound=on\nsize=normal\nlanguage=\n");
    EXPECT_TRUE(saved(s.fake, "data/cfg.px").starts_with("2\r\n4\r\n"));
}

// Beside the lists: the sum of a numbered kind, the tally after cancelling of a symbol kind, the
// repeats of a word kind; the copied line and the history's line carry the same.
TEST(FileKindsInTheWindow, TheTotalTheTallyAndTheRepeatsBesideTheLists) {
    struct Case {
        const char* kind;
        std::array<std::int32_t, 4> faces;
        const char* beside;
        const char* copied;
    } cases[] = {
        {"Fate", {0, 0, 2, 1}, "= 1", "Fate: +, +, -, 0 = 1"},
        {"Omen", {0, 1, 0, 0}, "Boon 2", "Omen: Good, Bad, Good, Good — Boon 2"},
        {"Omen", {0, 1, 1, 0}, "", "Omen: Good, Bad, Bad, Good"},
        {"Weather", {1, 0, 1, 1}, "Sun ×3", "Weather: Sun, Rain, Sun, Sun"},
        {"Weather", {0, 1, 2, 1}, "Sun ×2", "Weather: Rain, Sun, Fog, Sun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copied);
        WithFileKinds s;
        s.choose(s.position(c.kind));
        std::copy(c.faces.begin(), c.faces.end(), s.program.rollResults.begin());
        EXPECT_EQ(totalText(s.program, false), c.beside);
        EXPECT_EQ(copyLine(s.program), c.copied);
        EXPECT_EQ(totalText(s.program, true), "");
    }
}

TEST(FileKindsInTheWindow, HeldDiceKeepTheirFacesAndTheHistoryNamesTheKind) {
    WithFileKinds s;
    s.choose(s.position("Weather"));
    s.program.rollResults[0] = 2;
    s.pass({{'1', kModCtrl, true, false, false, {}}});
    for (int roll = 0; roll < 5; ++roll) {
        s.pass({{kKeyEnter, 0, true, false, false, {}}});
        s.pass({{kKeyEnter, 0, false, false, false, {}}});
        s.pass();
        EXPECT_EQ(s.program.rollResults[0], 2);
    }
    const std::string history = saved(s.fake, "data/history.txt");
    EXPECT_NE(history.find("Weather: Fog (held), "), std::string::npos) << history;
    EXPECT_EQ(history.find("Compass"), std::string::npos) << history;
}

// The History window judges the kind the list shows: a file kind's faces by their labels, the
// rolls of it counted from the file and from this run, none of them under the ten's faces.
TEST(FileKindsInTheWindow, TheHistoryWindowJudgesTheFileKindShown) {
    WithFileKinds s;
    put(s.fake, "data/history.txt", "2026-12-15 14:03:07  Weather: Rain, Sun (held), Sun, Fog\n");
    s.choose(s.position("Weather"));
    s.pass({{'H', kModCtrl, true, false, false, {}}});
    s.pass({{kKeyEnter, 0, true, false, false, {}}});
    s.pass({{kKeyEnter, 0, false, false, false, {}}});
    s.pass();
    ASSERT_TRUE(s.fake.history.fairness.has_value());
    const FairnessChart& chart = *s.fake.history.fairness;
    EXPECT_NE(chart.title.find("Weather"), std::string::npos) << chart.title;
    EXPECT_EQ(chart.faces, (std::vector<std::string_view>{"Rain", "Sun", "Fog"}));
    std::int64_t counted = 0;
    for (const std::int64_t count : chart.counts) counted += count;
    // Three of the file's line (the held one is not a roll), the four the choice rolled and the
    // four rolled with the window open.
    EXPECT_EQ(counted, 3 + 4 + 4);
    EXPECT_EQ(s.program.history.counts, FaceCounts{});
}

// A name from a file as long as a name can be: the kind list grows for it, to its limit.
TEST(FileKindsInTheWindow, TheListsRowFitsTheNamesFromFiles) {
    FakePlatform fake;
    put(fake, "data/dice/Long.txt", "name=Abcdefghijklmnopqrstuvwxyz123456\nA\nB\n");
    Program program;
    startUp(program, fake.platform);
    EXPECT_EQ(program.lists.kind.width, ListsRow::kMaxKindWidth);
    EXPECT_EQ(fake.windows.lists, program.lists);
    EXPECT_EQ(fake.windows.clientSize.x, program.lists.listsRight());
}

// The Chances window speaks of the kind from a file shown, not of the one of the ten behind it:
// numbered faces add up to a total marked on the chart, words give each face's chance.
TEST(FileKindsInTheWindow, TheChancesWindowFollowsTheKindShown) {
    WithFileKinds s;
    s.pass({{'P', kModCtrl, true, false, false, {}}});
    ASSERT_TRUE(s.fake.chances.shown);
    s.choose(s.position("Fate"));
    const ChancesView& fate = s.fake.chances.views.back();
    EXPECT_EQ(fate.heading, "4 × Fate: 4dFate");
    std::int64_t total = 0;
    for (int i = 0; i < 4; ++i) total += 1 - s.program.rollResults[static_cast<std::size_t>(i)];
    ASSERT_TRUE(fate.chart.marked);
    EXPECT_EQ(fate.chart.labels[*fate.chart.marked], std::to_string(total));
    s.choose(s.position("Weather"));
    const ChancesView& weather = s.fake.chances.views.back();
    EXPECT_EQ(weather.heading, "4 × Weather: 4dWeather");
    EXPECT_EQ(weather.chart.labels, (std::vector<std::string>{"Rain", "Sun", "Fog"}));
    s.choose(2);
    EXPECT_EQ(s.fake.chances.views.back().heading, "4 × Dice D8: 4d8");
}

}  // namespace
}  // namespace plomvex
