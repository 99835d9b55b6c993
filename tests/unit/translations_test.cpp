/*
 * Checks translation from the choice of a language in the environment down to the words a window
 * shows. Small binary catalogues built by hand test the reader and the loader against in-memory
 * files; later tests copy the compiled catalogues from PLOMVEX_CATALOGUES into a fake platform
 * under locale/ and start the program on it. The fake is filled first, then startUp or
 * chooseLanguage runs, then queued keys and menu choices are played, and the texts the fakes
 * recorded are compared. The history file is checked along the way, because it stays in the
 * program's own words whatever the player reads.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "app/kind_files.h"
#include "app/command_line.h"
#include "app/odds_command.h"
#include "app/history.h"
#include "app/keys.h"
#include "app/roll_command.h"
#include "app/strip.h"
#include "dice/pool.h"
#include "dice/fairness.h"
#include "dice/notation_messages.h"
#include "platform_fakes.h"
#include "platform/languages.h"
#include "settings/translations.h"

#ifndef PLOMVEX_CATALOGUES
#error "PLOMVEX_CATALOGUES names the folder the build compiles the catalogues into"
#endif

namespace plomvex {
namespace {

using Environment = std::map<std::string, std::string>;

// Feeds the lookup from a map instead of the process environment, so the result does not depend on
// the machine running the test. An absent variable comes back as an empty string, which makes
// unset and empty the same here.
std::vector<std::string> languagesOf(const Environment& environment) {
    return languagesFromEnvironment([&](const char* name) {
        const auto found = environment.find(name);
        return found == environment.end() ? std::string() : found->second;
    });
}

// LC_ALL outranks LC_MESSAGES, which outranks LANG. The codeset and modifier are cut off and a
// territory is followed by its bare language, so uk_UA.UTF-8@euro gives uk_UA, uk. A winning
// locale of C or POSIX gives an empty list, even when LANGUAGE or a weaker variable names a
// language.
TEST(Languages, FollowTheEnvironmentAsGettextDoes) {
    using L = std::vector<std::string>;
    struct Case {
        Environment environment;
        L expected;
    } cases[] = {
        {{}, {}},
        {{{"LANG", "C"}}, {}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, {"fr_FR", "fr"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "pl_PL.UTF-8"}}, {"pl_PL", "pl"}},
        {{{"LC_ALL", "uk_UA.UTF-8@euro"}}, {"uk_UA", "uk"}},
        // LANGUAGE comes first, but only while a locale is set at all.
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "es:ru_RU"}}, {"es", "ru_RU", "ru", "de_DE", "de"}},
        {{{"LANG", "C"}, {"LANGUAGE", "es"}}, {}},
        {{{"LANGUAGE", "es"}}, {}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(languagesOf(c.environment), c.expected) << ::testing::PrintToString(c.environment);
}

// A file that cannot be opened gives an empty vector and no error here. The failure surfaces
// later, since readCatalogue refuses empty input.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A catalogue by hand, little-endian: the header entry and the given pairs in order.
std::vector<std::uint8_t> catalogue(const std::vector<std::pair<std::string, std::string>>& pairs, bool bigEndian = false) {
    // The entry with the empty id is gettext's header, and its charset line declares the texts to
    // be UTF-8. It counts as an entry like the others, so one given pair makes n equal to 2.
    std::vector<std::pair<std::string, std::string>> all = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
    all.insert(all.end(), pairs.begin(), pairs.end());
    const auto n = static_cast<std::uint32_t>(all.size());
    std::vector<std::uint8_t> out;
    // Writes one 32-bit word in the chosen byte order. The magic number goes out as DE 12 04 95 in
    // little-endian and as 95 04 12 DE in big-endian, which is how a reader can tell the two
    // apart.
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
    };
    // The seven header words are the magic number, revision 0, the entry count, the offsets of the
    // id table and the translation table, and a hash table of size 0 at offset 0. They fill 28
    // bytes, so the id table starts at 28. A table entry is a length and an offset, 8 bytes, which
    // puts the second table at 28 + 8 * n.
    put(0x950412DEu);
    put(0);
    put(n);
    put(28);
    put(28 + 8 * n);
    put(0);
    put(0);
    // The texts begin behind both tables. With n = 2 the tables start at 28 and 44 and the first
    // text at 60.
    std::uint32_t at = 28 + 16 * n;
    for (int table = 0; table < 2; ++table)
        for (const auto& [id, text] : all) {
            const std::string& s = table == 0 ? id : text;
            put(static_cast<std::uint32_t>(s.size()));
            put(at);
            // The stored length leaves out the terminating NUL, but the NUL still takes a byte,
            // hence the extra 1 in the running offset.
            at += static_cast<std::uint32_t>(s.size()) + 1;
        }
    // The texts must be written in the same order as the offsets were handed out above, ids first
    // and then translations, or the table entries would point at the wrong bytes.
    for (int table = 0; table < 2; ++table)
        for (const auto& [id, text] : all) {
            const std::string& s = table == 0 ? id : text;
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }
    return out;
}

TEST(Catalogue, ReadsBothByteOrdersAndRefusesWhatIsNoCatalogue) {
    for (const bool big : {false, true}) {
        Translations t;
        // The byte 4 is gettext's separator between a context and its text. The literal is split
        // after it because C is a hexadecimal digit: written in one piece, the escape would
        // swallow the first letter of Coin.
        ASSERT_TRUE(readCatalogue(catalogue({{"Coin", "Münze"}, {"Roll", ""}, {"strip\x04" "Coin", "Mz."}, {"Sound", "Ton"}}, big), t))
            << big;
        EXPECT_EQ(translate(t, "Coin"), "Münze");
        // Untranslated and unknown texts stay as they are.
        EXPECT_EQ(translate(t, "Roll"), "Roll");
        EXPECT_EQ(translate(t, "Copy"), "Copy");
        // A text with a context has its own translation there, and only there; without one the
        // context takes the plain translation.
        EXPECT_EQ(translate(t, kStripContext, "Coin"), "Mz.");
        EXPECT_EQ(translate(t, kStripContext, "Sound"), "Ton");
        EXPECT_EQ(translate(t, kStripContext, "Roll"), "Roll");
        // No entry is stored for the context "menu", so the lookup falls back to the plain Coin
        // and not to the strip's short form.
        EXPECT_EQ(translate(t, "menu", "Coin"), "Münze");
    }
    const auto good = catalogue({{"Coin", "Münze"}});
    // The cases damage a good little-endian catalogue one way at a time. 20 bytes are less than
    // the 28-byte header; dropping 3 bytes cuts into the last translation; byte 9 belongs to the
    // count and turns 2 into 0x7F02, far more entries than the bytes can hold; byte 6 lies in the
    // upper half of the revision word and makes the major revision 2.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"short", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"cut in the texts", std::vector<std::uint8_t>(good.begin(), good.end() - 3)},
        {"no magic", [&] { auto b = good; b[0] ^= 1; return b; }()},
        {"a count past the end", [&] { auto b = good; b[9] = 0x7F; return b; }()},
        {"revision 2", [&] { auto b = good; b[6] = 2; return b; }()},
    };
    for (const auto& c : cases) {
        Translations t;
        // The map starts with one entry so that a refused read which had cleared it or added to it
        // would show in the size. A failed read must leave the earlier translations in place.
        t.texts["kept"] = "as it was";
        EXPECT_FALSE(readCatalogue(c.bytes, t)) << c.name;
        EXPECT_EQ(t.texts.size(), 1u) << c.name;
    }
}

TEST(Catalogue, OnlyShippedLanguagesAreLookedForAndTheFirstThatReadsCounts) {
    testing::MemoryFiles files;
    files.files["locale/de.mo"] = catalogue({{"Coin", "Münze"}});
    files.files["locale/fr.mo"] = {1, 2, 3};
    files.files["locale/es.mo"] = catalogue({{"Coin", "Moneda"}});
    // The order carries the test. The first two codes are not in kLanguages and are passed over,
    // fr is shipped but its three bytes are no catalogue, de reads and ends the search, and es is
    // therefore not used although it would read as well.
    const std::vector<std::string> wanted = {"../../x", "xx", "fr", "de", "es"};
    const Translations t = loadTranslations(wanted, files);
    EXPECT_EQ(t.language, "de");
    EXPECT_EQ(translate(t, "Coin"), "Münze");
    // A code outside the shipped list must not even be made into a path and tried, so the fake has
    // no read on record for it.
    EXPECT_EQ(files.readCaps.count("locale/../../x.mo"), 0u);
    EXPECT_EQ(files.readCaps.count("locale/xx.mo"), 0u);
    // When no wanted language can be loaded the result has no texts, and translate then hands back
    // the program's own.
    EXPECT_TRUE(loadTranslations(std::vector<std::string>{"it"}, files).texts.empty());
}

// Width is counted in characters, not bytes: Скорпион has 8 and stays whole although it takes 16
// bytes. A longer label keeps its first 6 characters plus the ellipsis, 7 columns in all. For
// Ślepy zaułek the sixth character is a space, which is dropped before the ellipsis.
TEST(Catalogue, LabelsWiderThanAColumnEndInAnEllipsis) {
    struct Case {
        std::string_view text;
        std::string_view fitted;
    } cases[] = {
        {"Скорп-н", "Скорп-н"},   {"Скорпион", "Скорпион"}, {"Sagittarius", "Sagitt…"},
        {"Wassermann", "Wasser…"}, {"Ślepy zaułek", "Ślepy…"}, {"Zwillinge", "Zwilli…"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fitLabel(c.text, 8), c.fitted) << c.text;
}

std::vector<std::string> shippedLanguages() {
    std::vector<std::string> out;
    for (const Language& l : kLanguages) out.emplace_back(l.code);
    return out;
}

// Every shipped catalogue, as the build compiled it from po/, translates every text the program
// shows; the menu offers exactly the catalogues there are.
TEST(ShippedCatalogues, AreCompleteAndAllOffered) {
    // A set, because readdir returns names in no particular order. If the folder cannot be opened
    // the set stays empty and the comparison below fails.
    std::set<std::string> onDisk;
    if (DIR* dir = ::opendir(PLOMVEX_CATALOGUES)) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // The length check keeps a file called just ".mo" from counting as a language with an
            // empty code.
            if (name.size() > 3 && name.ends_with(".mo")) onDisk.insert(name.substr(0, name.size() - 3));
        }
        ::closedir(dir);
    }
    const auto shipped = shippedLanguages();
    // Equality works in both directions: a compiled catalogue the menu does not offer fails, and
    // so does an offered language without a catalogue.
    EXPECT_EQ(onDisk, std::set<std::string>(shipped.begin(), shipped.end()));

    // This list has to hold each shown text exactly once, because its size is compared with the
    // number of entries in a catalogue further down. A text added to the program belongs here as
    // well as in the catalogues; a repeated one would upset the count.
    std::vector<std::string_view> texts(kKindNames.begin(), kKindNames.end());
    DiceCatalogue c;
    buildDiceCatalogue(c);
    // Empty labels and those starting with a digit are left out, so faces that are numbers are not
    // expected in a catalogue.
    for (const auto label : c.faceLabels)
        if (!label.empty() && (label[0] < '0' || label[0] > '9')) texts.push_back(label);
    for (const std::string_view t : {"Выбор кубиков", "Количество кубиков", "Error", "Невозможно сохранить изменения в файл cfg.px",
                                     "Roll", "Copy", "Sound", "Normal Dice", "Large Dice", "Huge Dice", "Language", "System",
                                     "About Plomvex", "Quit", " (held)", "OK", "&Yes", "&No"})
        texts.push_back(t);
    texts.push_back(kAboutLine);
    for (const std::string_view t : {kHistoryTexts.title, kHistoryTexts.rollsName, kHistoryTexts.clear, kHistoryTexts.countsName,
                                     kChartTitleOne, kChartTitle, kChartExpected, kChartExpectedOnce, kChartChiSquare, kChartP, kVerdictTooFew,
                                     kVerdictFair, kVerdictBeyond, kVerdictUnusual, kClearTitle, kClearQuestion,
                                     kClearFailedText, std::string_view("History…"), kPowerJudged, kPowerTooFew,
                                     kPowerAlmostAlways, kRepeatedLooks, kOwnDiceMark, kHistoryTexts.ownDice,
                                     kHistoryTexts.countProgram, kHistoryTexts.countOwn, kHistoryTexts.countBoth,
                                     kOwnDiceTitle, kOwnDicePrompt, kOwnDiceRefusedTitle, kOwnDiceRefused, kOwnDiceFault,
                                     kOwnDiceMoreFaults, std::string_view("Cancel")})
        texts.push_back(t);
    for (const std::string_view t : {kTypedRollMenu, kSavedRollsMenu, kEntryName, kEntrySave, kSaveRollTitle, kSaveRollPrompt,
                                     kBadRollName, kRollSaved, kRollsNotSaved})
        texts.push_back(t);
    for (const std::string_view part : kHelpParts) texts.push_back(part);
    texts.push_back(kHelpFileKinds);
    for (const std::string_view t : {kOddsTexts.value, kOddsTexts.exactly, kOddsTexts.atLeast, kOddsTexts.dice, kOddsTexts.summary})
        texts.push_back(t);
    for (const std::string_view t : kOddsMessages) texts.push_back(t);
    for (const std::string_view t : {kChancesMenu, kChancesTitle, kChancesChartName, kChancesHeading, kChancesRolled,
                                     kChancesAtLeast, kChancesSummary, kChancesEachFace})
        texts.push_back(t);
    texts.push_back(kHelpLauncherFolder);
    texts.push_back(kHelpStartMenuFolder);
    for (const std::string_view t : notation_messages::kAll) texts.push_back(t);
    for (const std::string_view t : kRollMessages) texts.push_back(t);
    for (const std::string_view t : kCommandLineMessages) texts.push_back(t);
    texts.push_back(kCannotWriteOutput);
    for (const std::string_view t : kFairnessHeadings) texts.push_back(t);
    for (const std::string_view t : kKindFileMessages) texts.push_back(t);
    for (const std::string_view t : kKindFolderMessages) texts.push_back(t);
    texts.push_back(kTallyNothing);
    texts.push_back(kOddsTexts.tally);
    for (const std::string_view t : {kPoolMore, kPoolSuccesses}) texts.push_back(t);
    // Strip forms are stored under the context, the separator byte and the label, so this prefix
    // tells them from plain translations in the same map.
    const std::string stripKey = std::string(kStripContext) + '\x04';
    for (const auto& language : shipped) {
        Translations t;
        ASSERT_TRUE(readCatalogue(fileBytes(std::string(PLOMVEX_CATALOGUES) + "/" + language + ".mo"), t)) << language;
        for (const auto text : texts) EXPECT_TRUE(t.texts.contains(std::string(text))) << language << ": " << text;
        // The strip's own forms are of face labels only.
        std::size_t stripForms = 0;
        for (const auto& [key, translation] : t.texts) {
            if (!key.starts_with(stripKey)) continue;
            ++stripForms;
            // The view points into the map's key, which stays put while the loop body runs.
            const std::string_view label = std::string_view(key).substr(stripKey.size());
            EXPECT_NE(std::find(c.faceLabels.begin(), c.faceLabels.end(), label), c.faceLabels.end()) << language << ": " << label;
            // A short form that filled the column would touch the next label as a cut one did.
            EXPECT_LT(textLength(translation), StripGeometry::kLabelColumns) << language << ": " << translation;
        }
        // The loop over texts has shown that none is missing, so equal counts leave no room for a
        // stale entry. Strip forms come off first because they are optional extras and differ in
        // number between languages.
        EXPECT_EQ(t.texts.size() - stripForms, texts.size()) << language << " holds texts the program no longer shows";
    }
}

// Under the dice every language shows whole words or its catalogue's own short forms, never a cut
// one, and none fills its column: two full columns side by side read as one word.
TEST(ShippedCatalogues, EveryStripLabelLeavesAColumnFreeWithoutACut) {
    for (const Language& language : kLanguages) {
        testing::MemoryFiles files;
        files.files["locale/" + std::string(language.code) + ".mo"] =
            fileBytes(std::string(PLOMVEX_CATALOGUES) + "/" + std::string(language.code) + ".mo");
        // The dice catalogue is built before the language is chosen, since the shown labels are
        // made from its face labels. The language is set as the player's own option here, not as
        // the system's.
        Program program;
        buildDiceCatalogue(program.catalogue);
        program.options.language = language.code;
        chooseLanguage(program, files);
        // Stops the test if the catalogue did not load. Otherwise the loop below would measure the
        // program's own labels and could pass without looking at this language.
        ASSERT_EQ(program.translations.language, language.code);
        for (std::size_t face = 0; face < kFaceCount; ++face)
        {
            const std::string& strip = program.shown.strip[face];
            // An ellipsis at the end is the mark fitLabel leaves on a label it had to cut, so
            // finding one means the catalogue needs a short form for that face.
            EXPECT_FALSE(strip.ends_with("\u2026")) << language.code << ": \"" << program.shown.whole[face] << "\" shows as \"" << strip << '"';
            EXPECT_LT(textLength(strip), StripGeometry::kLabelColumns) << language.code << ": " << strip;
        }
    }
}

// What a player sees: the kind list, the labels under the dice, the copied line and the menu
// in the chosen language; under C the program's own texts.
TEST(ShippedCatalogues, TheProgramSpeaksTheSystemsLanguage) {
    // The empty list and Italian, which is not shipped, expect the same untranslated words. These
    // are not all English: the face reads Север, and the English catalogue is what turns it into
    // North. The language names in the menu stay in their own languages throughout. buttons holds
    // three words parted by spaces, so two bare spaces mean that none was set.
    struct Case {
        std::vector<std::string> system;
        std::string_view kind;
        std::string_view label;
        std::string_view menu;
        std::string_view buttons;
    } cases[] = {
        {{}, "Compass", "Север", "Roll (Return), Roll… (Ctrl+R), Copy (Ctrl+C), History… (Ctrl+H), Chances… (Ctrl+P), Sound (M) [x] | Normal Dice (x), Large Dice (Ctrl+=) ( ), Huge Dice ( ) | Language > {System (x), English ( ), Deutsch ( ), Español ( ), Français ( ), Polski ( ), Русский ( ), Українська ( )} | About Plomvex, Quit (Ctrl+Q)", "  "},
        {{"de_DE", "de"}, "Kompass", "Nord", "Würfeln (Return), Wurf eintippen… (Ctrl+R), Kopieren (Ctrl+C), Verlauf… (Ctrl+H), Chancen… (Ctrl+P), Ton (M) [x] | Normale Würfel (x), Große Würfel (Ctrl+=) ( ), Riesige Würfel ( ) | Sprache > {System (x), English ( ), Deutsch ( ), Español ( ), Français ( ), Polski ( ), Русский ( ), Українська ( )} | Über Plomvex, Beenden (Ctrl+Q)", "OK &Ja &Nein"},
        {{"it"}, "Compass", "Север", "Roll (Return), Roll… (Ctrl+R), Copy (Ctrl+C), History… (Ctrl+H), Chances… (Ctrl+P), Sound (M) [x] | Normal Dice (x), Large Dice (Ctrl+=) ( ), Huge Dice ( ) | Language > {System (x), English ( ), Deutsch ( ), Español ( ), Français ( ), Polski ( ), Русский ( ), Українська ( )} | About Plomvex, Quit (Ctrl+Q)", "  "},
        {{"en_GB", "en"}, "Compass", "North", "Roll (Return), Roll… (Ctrl+R), Copy (Ctrl+C), History… (Ctrl+H), Chances… (Ctrl+P), Sound (M) [x] | Normal Dice (x), Large Dice (Ctrl+=) ( ), Huge Dice ( ) | Language > {System (x), English ( ), Deutsch ( ), Español ( ), Français ( ), Polski ( ), Русский ( ), Українська ( )} | About Plomvex, Quit (Ctrl+Q)", "OK &Yes &No"},
    };
    for (const auto& c : cases) {
        testing::FakePlatform fake;
        for (const Language& l : kLanguages)
            fake.files.files["locale/" + std::string(l.code) + ".mo"] =
                fileBytes(std::string(PLOMVEX_CATALOGUES) + "/" + std::string(l.code) + ".mo");
        Program program;
        // All shipped catalogues are available, so this list alone decides the language. It must
        // be set before startUp, which picks the language.
        fake.host.languages = c.system;
        startUp(program, fake.platform);
        EXPECT_EQ(fake.windows.items[ListId::Kind].at(5), c.kind);
        EXPECT_EQ(program.shown.strip[48], c.label);
        EXPECT_EQ(fake.windows.dialogWords, c.buttons);
        fake.windows.keys = {{kKeyMenu, 0, true}};
        readKeys(program, fake.platform);
        // Calling back() on an empty vector is undefined, so a menu that did not open has to end
        // the test here.
        ASSERT_FALSE(fake.windows.menus.empty());
        EXPECT_NE(fake.windows.menus.back().find(c.menu), std::string::npos) << fake.windows.menus.back();
    }
}

TEST(ShippedCatalogues, TheLanguageMenuChangesEveryTextAtOnceAndIsKept) {
    testing::FakePlatform fake;
    fake.files.files["locale/fr.mo"] = fileBytes(std::string(PLOMVEX_CATALOGUES) + "/fr.mo");
    Program program;
    // The system asks for German, but the fake holds just the French catalogue. The program
    // therefore starts in its own words, and the French below can come from the menu choice alone.
    fake.host.languages = {"de"};
    startUp(program, fake.platform);
    // MenuLanguage itself is the System entry and the languages follow in table order, so an
    // offset of 4 is Français.
    fake.windows.menuChoices = {MenuLanguage + 4};  // System, English, Deutsch, Español, Français
    fake.windows.keys = {{kKeyMenu, 0, true}};
    readKeys(program, fake.platform);
    EXPECT_EQ(fake.windows.items[ListId::Kind].at(1), "Pièce");
    EXPECT_EQ(program.shown.strip[6], "Face");
    EXPECT_EQ(fake.windows.tooltips[ListId::Kind], "Type de dés");
    EXPECT_EQ(fake.windows.dialogWords, "OK &Oui &Non");
    // The choice reaches the options file on shutdown; the comparison below covers the whole file,
    // so a new option changes the expected text.
    shutDown(program, fake.platform);
    const auto& saved = fake.files.files["data/options.txt"];
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "sound=on\nsize=normal\nlanguage=fr\n");
}

// A label cut to fit the strip is still whole where it is read rather than seen: the copied
// line and the strip's description. The error box speaks the language too.
TEST(ShippedCatalogues, ShortLabelsStayWholeInTheCopiedLineAndTheErrorBoxIsTranslated) {
    testing::FakePlatform fake;
    fake.files.files["locale/de.mo"] = fileBytes(std::string(PLOMVEX_CATALOGUES) + "/de.mo");
    Program program;
    fake.host.languages = {"de"};
    startUp(program, fake.platform);
    // The state is set by hand after startUp, which would otherwise replace it with loaded
    // settings and a random roll. Kind 6 is the zodiac, faces 58 and 57 are Zwillinge and Stier,
    // and count index 1 means two dice.
    program.settings.kind = 6;
    program.rollResults = {58, 57};
    program.rollPhase = RollIdle;
    program.holds.held[1] = 1;
    program.settings.countIndex = 1;
    // Zwillinge has 9 characters, too many for a column. The strip takes the catalogue's short
    // form, while the two lines below use the whole word. The held die is mentioned in the
    // description but not in the copied line.
    EXPECT_EQ(program.shown.strip[58], "Zwill.");
    DescriptionBuffer buffer{};
    EXPECT_EQ(copyLine(program), "Tierkreis: Zwillinge, Stier");
    EXPECT_EQ(describeStrip(program, buffer), "Tierkreis: Zwillinge, Stier (gehalten)");
    // Makes the save at shutdown fail, which is what brings up the error box.
    fake.files.saveResult = SaveResult::CannotCreate;
    shutDown(program, fake.platform);
    ASSERT_EQ(fake.windows.messages.size(), 1u);
    EXPECT_NE(fake.windows.messages[0].find("Fehler"), std::string::npos) << fake.windows.messages[0];
    EXPECT_NE(fake.windows.messages[0].find("cfg.px gespeichert"), std::string::npos) << fake.windows.messages[0];
}

}  // namespace
// The History window, its lines, its chart, its question and the copied line speak the player's
// language; the history file keeps the program's own words, so that it reads back whatever the
// language.
TEST(ShippedCatalogues, TheHistoryWindowSpeaksTheLanguageAndItsFileTheProgramsWords) {
    testing::FakePlatform fake;
    fake.files.files["locale/de.mo"] = fileBytes(std::string(PLOMVEX_CATALOGUES) + "/de.mo");
    // The settings file has one number to a line, ended by CR LF. The first picks kind 5, the
    // Compass.
    fake.files.files["data/cfg.px"] = {'5', '\r', '\n', '0', '\r', '\n', '0', '\r', '\n', '0', '\r', '\n'};
    fake.host.languages = {"de"};
    Program program;
    startUp(program, fake.platform);
    // ASSERT_TRUE returns from this lambda alone, so a failed pass marks the test as failed but
    // the steps after it still run.
    auto pass = [&](std::vector<KeyEvent> keys) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(program, fake.platform));
    };
    // One roll by the player takes a pass for each step: the start-up roll settles, Return goes
    // down and shakes, Return comes up, and an empty pass lets the dice land. The window is opened
    // after that, and its count of one die shows that the start-up roll is not part of the
    // history.
    pass({});
    pass({{kKeyEnter, 0, true}});
    pass({{kKeyEnter, 0, false}});
    pass({});
    pass({{'H', kModCtrl, true}});
    EXPECT_EQ(fake.history.title, "Plomvex – Verlauf");
    ASSERT_TRUE(fake.history.fairness);
    EXPECT_EQ(fake.history.fairness->title, "Kompass: 1 Würfel geworfen");
    // The figures fit eight faces: one throw gives 1/8 = 0.125 expected on each, shown as 0.1, and
    // five expected on each face needs 40 throws, which leaves 39 after this one.
    EXPECT_EQ(fake.history.fairness->figures.at(0), "Erwartet je Seite: 0.1");
    EXPECT_TRUE(fake.history.fairness->figures.at(1).starts_with("Chi-Quadrat: ")) << fake.history.fairness->figures.at(1);
    EXPECT_EQ(fake.history.fairness->verdict,
              "Noch zu wenige Würfe für ein Urteil: 39 weitere Würfe dieser Art nötig.\n"
              "Bis dahin gilt kein Würfel als ungewöhnlich; etwa 602 Würfe finden eine Seite, die 1,5-mal so oft "
              "fällt, wie sie sollte, 8-mal von 10 (ungewöhnlich heißt: p unter 0.01).");
    // The face rolled is not fixed, so its German word is looked up from the result instead of
    // being written out.
    const std::string face(program.shown.whole[static_cast<std::size_t>(program.rollResults[0])]);
    EXPECT_NE(std::find(fake.history.fairness->faces.begin(), fake.history.fairness->faces.end(), face),
              fake.history.fairness->faces.end()) << face;
    const std::string file = fake.files.text("data/history.txt");
    EXPECT_NE(file.find("  Compass: "), std::string::npos) << file;
    ASSERT_EQ(fake.history.lines.size(), 1u);
    // The first 21 characters are the time, 19 of them, and the two spaces behind it. They are the
    // same in the window and in the file; the words after them are translated for the window.
    EXPECT_EQ(fake.history.lines[0], file.substr(0, 21) + "Kompass: " + face);
    // Another language from the menu shows the same file in it.
    fake.windows.menuChoices = {MenuLanguage + 1};  // System, English, ...
    fake.files.files["locale/en.mo"] = fileBytes(std::string(PLOMVEX_CATALOGUES) + "/en.mo");
    pass({{kKeyMenu, 0, true}});
    ASSERT_EQ(fake.history.lines.size(), 1u);
    EXPECT_TRUE(fake.history.lines[0].starts_with(file.substr(0, 21) + "Compass: ")) << fake.history.lines[0];
    // The face has to change along with the kind's name: the program's own label must not appear
    // behind the English "Compass".
    EXPECT_EQ(fake.history.lines[0].find("Compass: " + std::string(program.catalogue.faceLabels[static_cast<std::size_t>(program.rollResults[0])])), std::string::npos);
    EXPECT_EQ(fake.history.title, "Plomvex History");
    fake.host.languages = {"de"};
    fake.windows.menuChoices = {MenuLanguage + 2};
    pass({{kKeyMenu, 0, true}});
    EXPECT_EQ(copyLine(program), "Kompass: " + face);
    // The question is answered with no, so the file keeps its line. The later comparison with the
    // saved copy in file depends on that.
    fake.history.answer = false;
    pass({{kKeyHistoryClear, 0, true}});
    EXPECT_EQ(fake.history.questions,
              std::vector<std::string>{"Verlauf leeren: Alle Würfe aus dem Verlauf entfernen, auch aus data/history.txt?"});

    // Own dice in the player's words: asked and refused in them, kept in the program's own.
    fake.history.typed = "Quux";
    pass({{kKeyHistoryOwnDice, 0, true}});
    ASSERT_EQ(fake.history.asked.size(), 1u);
    EXPECT_TRUE(fake.history.asked[0].starts_with("Würfe eigener Würfel hinzufügen: Was Ihre eigenen Würfel (Kompass) gezeigt"))
        << fake.history.asked[0];
    EXPECT_EQ(fake.windows.messages.back(), "Würfe nicht hinzugefügt: Es wurde nichts hinzugefügt. Berichtigen Sie diese "
                                            "Ergebnisse und fügen Sie sie erneut hinzu:\nZeile 1, Spalte 1: Kompass kann "
                                            "„Quux“ nicht zeigen.");
    // Refused input leaves the file as it was, byte for byte.
    EXPECT_EQ(fake.files.text("data/history.txt"), file);
    const std::int32_t first = program.catalogue.kindRanges[program.settings.kind.index()].first;
    const std::string_view own = program.catalogue.faceLabels[static_cast<std::size_t>(first)];
    fake.history.typed = std::string(translate(program.translations, own));
    // If the German word were the same as the program's own, the check below could not show that
    // the typed word was turned back before it was written.
    ASSERT_NE(*fake.history.typed, own);
    pass({{kKeyHistoryOwnDice, 0, true}});
    EXPECT_TRUE(fake.files.text("data/history.txt").ends_with("  Compass: " + std::string(own) + " (own dice)\n"))
        << fake.files.text("data/history.txt");
}

// The Chances window open while the language changes speaks the new one at once.
TEST(ShippedCatalogues, TheChancesWindowFollowsTheLanguage) {
    testing::FakePlatform fake;
    fake.files.files["locale/de.mo"] = fileBytes(std::string(PLOMVEX_CATALOGUES) + "/de.mo");
    Program program;
    startUp(program, fake.platform);
    fake.windows.keys = {{'P', kModCtrl, true}};
    ASSERT_TRUE(runPass(program, fake.platform));
    ASSERT_FALSE(fake.chances.views.empty());
    // No system language is set, so the window opens in the program's own words although the
    // German catalogue is there.
    EXPECT_EQ(fake.chances.views.back().heading, "1 × Classic: 1d6");
    fake.windows.menuChoices = {MenuLanguage + 2};  // System, English, Deutsch
    fake.windows.keys = {{kKeyMenu, 0, true}};
    ASSERT_TRUE(runPass(program, fake.platform));
    // Taken after the last pass, because a view added to the vector could move its elements and
    // leave an older reference dangling.
    const ChancesView& view = fake.chances.views.back();
    EXPECT_EQ(view.title, "Plomvex-Chancen");
    EXPECT_EQ(view.heading, "1 × Klassisch: 1d6");
    EXPECT_EQ(view.chartName, "Chancen");
    // The faces of the Classic die are numbered from 0 and show 1 to 6, so the value is the face
    // number plus 1.
    const std::string value = std::to_string(program.rollResults[0] + 1);
    ASSERT_EQ(view.figures.size(), 3u);
    EXPECT_EQ(view.figures[0], "Eben geworfen: " + value);
    // Only the beginning is compared, since the chance itself depends on the value rolled. The
    // mean and deviation below belong to the die and are fixed: (1 + 6) / 2 = 3.5 and the root of
    // 35/12, about 1.71.
    EXPECT_EQ(view.figures[1].rfind("Chance auf mindestens " + value + ": ", 0), 0u) << view.figures[1];
    EXPECT_EQ(view.figures[2], "Mittelwert 3.50, Standardabweichung 1.71");
}

}  // namespace plomvex

namespace plomvex {
namespace {

// Typed rolls in the player's language: the entry's name, a fault with its column, word faces on
// the strip and in the copy, while the history keeps the program's own words; a language chosen
// later speaks again in its words.
TEST(ShippedCatalogues, TypedRollsSpeakThePlayersLanguage) {
    testing::FakePlatform fake;
    for (const char* code : {"de", "en"})
        fake.files.files["locale/" + std::string(code) + ".mo"] = fileBytes(std::string(PLOMVEX_CATALOGUES) + "/" + code + ".mo");
    const std::string options = "language=de\n";
    // This time the language comes from the saved options, which startUp reads, so the file has to
    // be there first.
    fake.files.files[std::string(kOptionsPath)].assign(options.begin(), options.end());
    Program p;
    startUp(p, fake.platform);
    const auto pass = [&](std::vector<KeyEvent> keys) {
        fake.windows.keys = std::move(keys);
        ASSERT_TRUE(runPass(p, fake.platform));
    };
    KeyEvent open{'R', kModCtrl};
    KeyEvent roll{kKeyEnter, 0};
    // Marks Return as coming from the text field. Without it the key would go to the window's dice
    // and not to the typed expression.
    roll.inEntry = true;
    pass({open});
    EXPECT_EQ(fake.windows.entryName, "Wurf zum Eintippen, etwa 2d6+3");
    fake.windows.entry = "2d6+x";
    pass({roll});
    EXPECT_EQ(fake.windows.entryMessage, "Spalte 5: unerwartetes 'x'") << fake.windows.entryMessage;
    fake.windows.entry = "1dZodiac";
    pass({roll});
    ASSERT_TRUE(p.typed);
    // A copy, because the shown text is rewritten when the language changes and the old wording is
    // needed for the comparison at the end.
    const std::string shown = p.typed->shown;
    const std::int16_t face = p.entry.rolled.rolls.at(0).pools.at(0).dice.at(0).face;
    // A negative face would become a huge index in the cast below.
    ASSERT_GE(face, 0);
    const std::string_view own = p.catalogue.faceLabels[static_cast<std::size_t>(face)];
    EXPECT_EQ(shown, "1dZodiac: [" + std::string(translate(p.translations, own)) + "]");
    // The program's own words in the file, the player's on the strip.
    const auto& file = fake.files.files[std::string(kHistoryPath)];
    EXPECT_TRUE(std::string(file.begin(), file.end()).ends_with("  1dZodiac: [" + std::string(own) + "]\n"));
    // English from the menu: the strip's words follow.
    std::size_t english = 0;
    while (kLanguages[english].code != std::string_view("en")) ++english;
    // The System entry sits at MenuLanguage, so the language at index i of the table is chosen
    // with MenuLanguage + 1 + i.
    chooseMenuEntry(p, fake.platform, MenuLanguage + 1 + static_cast<int>(english));
    EXPECT_NE(p.typed->shown, shown);
    EXPECT_TRUE(p.typed->shown.starts_with("1dZodiac: [")) << p.typed->shown;
    EXPECT_EQ(fake.windows.entryName, "Roll to type, such as 2d6+3");
}

}  // namespace
}  // namespace plomvex
