/*
 * Checks how a player's choices are read from data/options.txt, changed and written back. The
 * first tests work on parseOptions, loadOptions and saveOptions with files held in memory;
 * saveOptions gets both the changed options and the loaded ones, which is how untouched choices
 * can leave the file alone. The last two tests run a Program on a fake platform from startUp
 * through keys or list choices to shutDown, then look at the bytes left in the files. Choices is
 * the part of an Options that the tables compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/keys.h"
#include "app/window.h"
#include "platform_fakes.h"
#include "settings/options.h"

namespace plomvex {
namespace {

using namespace std::string_view_literals;

// The defaults are what an empty file gives, so {} in a table means that nothing in the text
// counted, and a row need only name its fields up to the last that matters. A field added here
// must also be filled in by choicesOf.
struct Choices {
    Choices(bool sound = true, DiceSize dice = DiceSize::Normal, std::string shownIn = {}, std::string fileKind = {})
        : soundOn(sound), size(dice), language(std::move(shownIn)), kind(std::move(fileKind)) {}
    bool soundOn;
    DiceSize size;
    std::string language;
    std::string kind;
    friend bool operator==(const Choices&, const Choices&) = default;
};

Choices choicesOf(const Options& o) { return {o.soundOn, o.size, o.language, o.kind}; }

// GoogleTest finds this by argument lookup when a comparison fails, so it has to stay in the same
// namespace as Choices.
void PrintTo(const Choices& c, std::ostream* out) {
    *out << "sound " << (c.soundOn ? "on" : "off") << ", size " << diceSizeName(c.size) << ", language '"
         << c.language << "', kind '" << c.kind << "'";
}

TEST(OptionsFile, ReadsWhatPeopleWriteAndDefaultsWhatItCannotUse) {
    // A bad value costs only its own line, but a NUL byte or the control bytes of the binary row
    // void the whole text, even the sound=off before them. The sv suffix matters there: it keeps
    // the length, where a plain literal would end at the NUL. A kind may have 32 characters and is
    // refused at 33.
    struct Case {
        std::string_view name;
        std::string_view text;
        Choices expected;
    } cases[] = {
        {"empty", "", {}},
        {"every choice", "sound=off\nsize=huge\nlanguage=de\n", {false, DiceSize::Huge, "de"}},
        {"spaces, CR LF, case, BOM", "\xEF\xBB\xBF  Sound = OFF \r\nSIZE=Large\r\n", {false, DiceSize::Large, ""}},
        {"region", "language=pt_BR", {true, DiceSize::Normal, "pt_BR"}},
        {"bad sound", "sound=maybe\nsize=large", {true, DiceSize::Large, ""}},
        {"bad size", "sound=off\nsize=enormous", {false, DiceSize::Normal, ""}},
        {"language reaching a path", "language=../../etc/passwd", {}},
        {"language too long", "language=deutsch", {}},
        {"no equals sign", "sound off\nsize", {}},
        {"last one counts", "size=huge\nsize=large", {true, DiceSize::Large, ""}},
        {"comment", "# size=huge\n", {}},
        {"binary", "sound=off\n\x01\x02\x03\xFF\xFE", {}},
        {"NUL", "sound=off\n\0size=huge"sv, {}},
        // A line in another encoding is kept, never taken for a choice; the others count.
        {"broken UTF-8", "sound=off\nname=\xC3", {false, DiceSize::Normal, ""}},
        {"overlong UTF-8", "sound=off\nname=\xC0\xAF", {false, DiceSize::Normal, ""}},
        {"a Latin-1 choice is none", "size=huge\nsize=l\xE4rge\n", {true, DiceSize::Huge, ""}},
        {"UTF-8 text", "sound=off\nname=Ёж\n", {false, DiceSize::Normal, ""}},
        {"a kind from a file", "Kind = Weather2 \n", {true, DiceSize::Normal, "", "Weather2"}},
        // No kind file can have such a name, and none may reach a path.
        {"kind reaching a path", "kind=../Weather", {}},
        {"kind not starting with a letter", "kind=2Weather", {}},
        {"kind of other letters", "kind=Погода", {}},
        {"kind too long", "kind=Abcdefghijklmnopqrstuvwxyz1234567", {}},
        {"kind at the longest", "kind=Abcdefghijklmnopqrstuvwxyz123456", {true, DiceSize::Normal, "", "Abcdefghijklmnopqrstuvwxyz123456"}},
    };
    for (const auto& c : cases) EXPECT_EQ(choicesOf(parseOptions(c.text)), c.expected) << c.name;
}

// Lines the program does not know keep their bytes and order, though CR LF becomes LF and trailing
// blank lines go. The choices' own lines may trade places: kind=Weather ahead of sound=off comes
// back as kind=Fate behind it. A name given twice keeps its first place and its last value, and
// missing names are filled in, kind only when one is set.
TEST(OptionsFile, SavingKeepsEveryOtherLineInItsPlace) {
    struct Case {
        std::string_view name;
        std::string_view read;
        void (*change)(Options&);
        std::string_view written;
    } cases[] = {
        {"new file", "", [](Options& o) { o.soundOn = false; }, "sound=off\nsize=normal\nlanguage=\n"},
        {"unknown names and comments kept",
         "# mine\r\ntheme=dark\r\nsize=large\r\nfuture = x=y\r\n\r\n\r\n",
         [](Options& o) { o.size = DiceSize::Huge; },
         "# mine\ntheme=dark\nsize=huge\nfuture = x=y\nsound=on\nlanguage=\n"},
        {"a bad value written back as what counts", "sound=loud\n", [](Options& o) { o.language = "fr"; },
         "sound=on\nsize=normal\nlanguage=fr\n"},
        {"a name given twice once", "size=huge\nx=1\nsize=large\n", [](Options& o) { o.soundOn = false; },
         "size=large\nx=1\nsound=off\nlanguage=\n"},
        {"lines in another encoding kept as their bytes", "# caf\xE9\nsound=on\n\xFF\xFE=\xC0\n",
         [](Options& o) { o.soundOn = false; }, "# caf\xE9\nsound=off\n\xFF\xFE=\xC0\nsize=normal\nlanguage=\n"},
        {"a kind from a file chosen", "size=huge\n", [](Options& o) { o.kind = "Weather"; },
         "sound=on\nsize=huge\nlanguage=\nkind=Weather\n"},
        {"another kind from a file", "# x\nkind=Weather\nsound=off\n# y\n", [](Options& o) { o.kind = "Fate"; },
         "# x\nsound=off\nkind=Fate\n# y\nsize=normal\nlanguage=\n"},
        // The ten are data/cfg.px's: back to one of them, the line goes.
        {"back to one of the ten", "kind=Weather\nsize=huge\n", [](Options& o) { o.kind.clear(); },
         "sound=on\nsize=huge\nlanguage=\n"},
    };
    for (const auto& c : cases) {
        testing::MemoryFiles files;
        if (!c.read.empty()) files.files["data/options.txt"].assign(c.read.begin(), c.read.end());
        const Options loaded = loadOptions(files);
        // loaded stays as it was read, because saveOptions needs it beside the changed copy.
        Options changed = loaded;
        c.change(changed);
        EXPECT_EQ(saveOptions(changed, loaded, files), SaveResult::Saved);
        const auto& saved = files.files["data/options.txt"];
        EXPECT_EQ(std::string(saved.begin(), saved.end()), c.written) << c.name;
        // The expected text is read back too, so a row cannot ask for a file that would lose the
        // choice it saves.
        EXPECT_EQ(choicesOf(parseOptions(c.written)), choicesOf(changed)) << c.name;
    }
}

TEST(OptionsFile, UntouchedChoicesWriteNothing) {
    for (const std::string_view read : {""sv, "size=huge\n# kept\n"sv, "sound=loud\r\n"sv}) {
        testing::MemoryFiles files;
        if (!read.empty()) files.files["data/options.txt"].assign(read.begin(), read.end());
        const Options loaded = loadOptions(files);
        // From here a write would be answered with CannotCreate, so Saved proves that none was
        // tried. That includes sound=loud, which is corrected only when some choice changes.
        files.saveResult = SaveResult::CannotCreate;  // a write would show
        EXPECT_EQ(saveOptions(loaded, loaded, files), SaveResult::Saved) << read;
    }
}

TEST(OptionsFile, AFileOverTheCapGivesTheDefaults) {
    testing::MemoryFiles files;
    std::string huge = "sound=off\n";
    // The filler # signs make a comment of the last line, so sound=off would count if the size did
    // not rule the file out.
    huge.resize(kOptionsMaxBytes + 1, '#');
    files.files["data/options.txt"].assign(huge.begin(), huge.end());
    EXPECT_EQ(choicesOf(loadOptions(files)), Choices{});
    // The cap asked for lets a file just over it be told apart.
    EXPECT_EQ(files.readCaps["data/options.txt"], kOptionsMaxBytes + 1);
    // Exactly at the cap the file is still read, so its sound=off counts.
    huge.resize(kOptionsMaxBytes);
    files.files["data/options.txt"].assign(huge.begin(), huge.end());
    EXPECT_FALSE(loadOptions(files).soundOn);
}

// A file the program cannot take is told at start and, once a choice is saved, kept aside under
// a name that says so, never written over; an earlier one kept aside stays too.
TEST(OptionsFile, AFileItCannotTakeIsToldAndKeptAsideBeforeANewOne) {
    // Whole lines are added until the text reaches 95 KB, so it holds nothing but comments and
    // ends in a newline.
    const std::string comments = [] {
        std::string text;
        while (text.size() < 95 * 1024) text += "# a comment someone wrote, line after line\n";
        return text;
    }();
    struct Case {
        std::string_view name;
        std::string read;  // empty: no file
        bool unreadable;
        bool toldAtStart;
        std::string_view keptAs;  // empty: nothing kept aside
    } cases[] = {
        {"no file", "", false, false, ""},
        {"a file read", "sound=on\n# caf\xE9\n", false, false, ""},
        {"a NUL byte", std::string("sound=on\n\0# x\n", 15), false, true, "data/options.txt.unusable"},
        {"95 KB of comments", comments, false, true, "data/options.txt.unusable"},
        {"unreadable", "sound=on\n", true, true, "data/options.txt.unusable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::MemoryFiles files;
        if (!c.read.empty()) files.files["data/options.txt"].assign(c.read.begin(), c.read.end());
        if (c.unreadable) files.unreadable.insert("data/options.txt");
        const Options loaded = loadOptions(files);
        EXPECT_EQ(!optionsFileProblem(loaded).empty(), c.toldAtStart) << optionsFileProblem(loaded);
        // Untouched choices move nothing.
        EXPECT_EQ(saveOptions(loaded, loaded, files), SaveResult::Saved);
        EXPECT_EQ(files.files.count("data/options.txt.unusable"), 0u);
        for (const bool earlierKeptAside : {false, true}) {
            SCOPED_TRACE(earlierKeptAside ? "beside one kept aside before" : "first");
            // Each turn saves into its own copy, so the first save cannot leave a kept-aside file
            // for the second.
            testing::MemoryFiles again = files;
            // The file can be read again by now, which lets the test compare its bytes. It is
            // still kept aside, because the loaded options carry the knowledge that it could not
            // be taken at start.
            again.unreadable.clear();
            if (earlierKeptAside) again.files["data/options.txt.unusable"] = {'o', 'l', 'd'};
            Options changed = loaded;
            changed.size = DiceSize::Large;
            std::vector<std::string> told;
            EXPECT_EQ(saveOptions(changed, loaded, again, [&](std::string_view line) { told.emplace_back(line); }),
                      SaveResult::Saved);
            // A file that was taken, or none at all, gives the usual text with the other lines
            // kept. One that could not be taken gives a fresh file: the defaults plus the new
            // size, with nothing carried over, not even its comments.
            EXPECT_EQ(again.text("data/options.txt"), c.read.empty() || c.keptAs.empty()
                                                          ? optionsText(changed)
                                                          : "sound=on\nsize=large\nlanguage=\n");
            if (c.keptAs.empty()) {
                EXPECT_TRUE(told.empty());
                continue;
            }
            // The second file kept aside gets -2 after its name, so the earlier one is not
            // replaced.
            const std::string keptAs = std::string(c.keptAs) + (earlierKeptAside ? "-2" : "");
            EXPECT_EQ(again.text(keptAs), c.read);
            EXPECT_EQ(told, std::vector<std::string>{"plomvex: data/options.txt was kept aside as " + keptAs});
            if (earlierKeptAside) {
                EXPECT_EQ(again.text("data/options.txt.unusable"), "old");
            }
        }
    }
}

// M and the menu are the player's choice and stay; --mute is for one run.
TEST(OptionsFile, SoundChoiceStaysAndMuteIsForOneRun) {
    // written is the whole file after shutDown, or nullopt where no file may appear. The row that
    // only reads sound=off expects that one line back, without the other names filled in, which
    // shows that nothing was rewritten.
    struct Case {
        std::string_view name;
        std::string_view read;
        bool muteArgument;
        int toggles;
        bool quietAtStart;
        std::optional<std::string> written;
    } cases[] = {
        {"nothing done", "", false, 0, false, std::nullopt},
        {"M turns it off", "", false, 1, false, "sound=off\nsize=normal\nlanguage=\n"},
        {"off from the file", "sound=off\n", false, 0, true, "sound=off\n"},
        {"M turns it on again", "sound=off\n", false, 1, true, "sound=on\nsize=normal\nlanguage=\n"},
        {"--mute writes nothing", "", true, 0, true, std::nullopt},
        {"--mute then M: the player chose sound", "sound=off\n", true, 1, true, "sound=on\nsize=normal\nlanguage=\n"},
    };
    for (const auto& c : cases) {
        testing::FakePlatform fake;
        if (!c.read.empty()) fake.files.files["data/options.txt"].assign(c.read.begin(), c.read.end());
        Program program;
        program.quiet = c.muteArgument;
        startUp(program, fake.platform);
        EXPECT_EQ(program.quiet, c.quietAtStart) << c.name;
        for (int i = 0; i < c.toggles; ++i) {
            // A press and its release together count as one toggle; acting on both would put the
            // sound back where it was.
            fake.windows.keys = {{'M', 0, true}, {'M', 0, false}};
            readKeys(program, fake.platform);
        }
        // The file is looked at only after shutDown, so the test does not settle whether a choice
        // is saved at once or at the end.
        shutDown(program, fake.platform);
        const auto found = fake.files.files.find("data/options.txt");
        if (!c.written) {
            EXPECT_EQ(found, fake.files.files.end()) << c.name;
            continue;
        }
        ASSERT_NE(found, fake.files.files.end()) << c.name;
        EXPECT_EQ(std::string(found->second.begin(), found->second.end()), *c.written) << c.name;
    }
}

// A kind named in options.txt whose file is gone shows data/cfg.px's kind; untouched, the line
// stays for the file's return; choosing one of the ten takes it away, and cfg.px keeps that one.
TEST(OptionsFile, AKindWhoseFileIsGoneMeansTheStoredKindUntilAnotherIsChosen) {
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "another chosen" : "untouched");
        testing::FakePlatform fake;
        const std::string cfg = "5\r\n1\r\n0\r\n0\r\n";
        const std::string options = "size=large\nkind=Weather\n";
        fake.files.files["data/cfg.px"].assign(cfg.begin(), cfg.end());
        fake.files.files["data/options.txt"].assign(options.begin(), options.end());
        Program program;
        startUp(program, fake.platform);
        // The 5 comes from the first line of cfg.px, since no file for Weather exists on the fake
        // platform.
        EXPECT_EQ(fake.windows.selection[ListId::Kind], 5);
        if (choose) {
            // Setting the fake list alone changes nothing in the program; checkSelectionLists is
            // what takes the new selection over.
            fake.windows.selection[ListId::Kind] = 3;
            checkSelectionLists(program, fake.platform);
        }
        shutDown(program, fake.platform);
        const auto& savedOptions = fake.files.files["data/options.txt"];
        const auto& savedCfg = fake.files.files["data/cfg.px"];
        // Untouched, both files must come back byte for byte. With 3 chosen, the kind line goes,
        // the missing names are filled in, and only the first number of cfg.px changes.
        EXPECT_EQ(std::string(savedOptions.begin(), savedOptions.end()), choose ? "sound=on\nsize=large\nlanguage=\n" : options);
        EXPECT_EQ(std::string(savedCfg.begin(), savedCfg.end()), choose ? "3\r\n1\r\n0\r\n0\r\n" : cfg);
    }
}

}  // namespace
}  // namespace plomvex
