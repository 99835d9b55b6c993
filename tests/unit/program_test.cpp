#include <gtest/gtest.h>

#include <algorithm>

#include "app/pointer.h"
#include "app/window.h"
#include "media/decoders.h"
#include "platform_fakes.h"

namespace plomvex {
namespace {

using testing::FakePlatform;

// What a failed save prints when nobody can see its box.
const std::string kSaveErrorLine = "plomvex: Невозможно сохранить изменения в файл cfg.px";

// A program past startUp with no stored settings: kind 0, one die and a fresh roll not yet shown.
// The log is emptied afterwards, so a test compares only the calls it causes itself.
struct Started {
    FakePlatform fake;
    Program program;
    Started() {
        startUp(program, fake.platform);
        fake.log.clear();
    }
};

std::vector<std::string> without(const testing::Log& log, std::string_view prefix) {
    std::vector<std::string> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [&](const std::string& s) { return !s.starts_with(prefix); });
    return out;
}

TEST(StartUp, OpensTheWindowWithDefaultsAndRollsBeforeTheFirstPass) {
    FakePlatform fake;
    Program program;
    startUp(program, fake.platform);
    const testing::Log expected = {
        "open 0,0 130x120 Plomvex v" PLOMVEX_VERSION " 2019", "surface 706x100",
        "list kind 0,100 75x20",               "tooltip kind Выбор кубиков",
        "list count 80,100 50x20",             "tooltip count Количество кубиков",
        "lists at 100",
    };
    EXPECT_EQ(fake.log, expected);
    EXPECT_EQ(fake.windows.items[ListId::Kind],
              (std::vector<std::string>{"Classic", "Coin", "Dice D8", "Dice D12", "Dice D20", "Compass", "Zodiac",
                                        "Suit D4", "Patch D5", "Elements"}));
    EXPECT_EQ(fake.windows.items[ListId::Count],
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(fake.windows.selection[ListId::Kind], 0);
    EXPECT_EQ(fake.windows.selection[ListId::Count], 0);
    EXPECT_EQ(program.rollPhase, RollFresh);
    for (int r : program.rollResults) EXPECT_TRUE(r >= 0 && r <= 5);
    EXPECT_TRUE(fake.mouse.released());
    // The hover box fits one die.
    ASSERT_NE(fake.media.sprites.find(kStripBox), nullptr);
    EXPECT_EQ(fake.media.sprites.find(kStripBox)->width, 126);
}

TEST(StartUp, StoredSettingsPlaceAndSizeTheWindow) {
    FakePlatform fake;
    const std::string file = "7\r\n4\r\n-8\r\n250\r\n";
    fake.files.files["data/cfg.px"] = std::vector<std::uint8_t>(file.begin(), file.end());
    Program program;
    startUp(program, fake.platform);
    EXPECT_EQ(fake.log.front(), "open -8,250 322x120 Plomvex v" PLOMVEX_VERSION " 2019");
    EXPECT_EQ(fake.windows.selection[ListId::Kind], 7);
    EXPECT_EQ(fake.windows.selection[ListId::Count], 3);
    for (int r : program.rollResults) EXPECT_TRUE(r >= 68 && r <= 71);
}

TEST(StartUp, ReadsEachFileWithinItsCap) {
    FakePlatform fake;
    Program program;
    startUp(program, fake.platform);
    EXPECT_EQ(fake.files.readCaps["data/cfg.px"], 64u * 1024u);
    for (const char* asset : {"image/0.png", "image/curs.png", "image/dice1/dice.gif", "image/sprite/dice_a.gif"})
        EXPECT_EQ(fake.files.readCaps[asset], kMaxDecodedBytes) << asset;
    // One byte past the sound's budget tells a file too long by its size.
    EXPECT_EQ(fake.files.readCaps["sound/001.ogg"], kMaxSoundBytes + 1);
}

// Before any file is read: what saves killed between their write and their rename left beside
// each of the program's files goes; a file of choices it cannot take is told.
TEST(StartUp, TidiesAfterKilledSavesAndTellsAnOptionsFileItCannotTake) {
    for (const bool unusable : {false, true}) {
        FakePlatform fake;
        if (unusable) fake.files.files["data/options.txt"] = {'s', 'i', 'z', 'e', '=', 'h', 'u', 'g', 'e', '\0'};
        Program program;
        startUp(program, fake.platform);
        EXPECT_EQ(fake.files.tidied, (std::vector<std::string>{"data/cfg.px", "data/options.txt", "data/history.txt"}));
        const auto told = std::count_if(fake.messages.lines.begin(), fake.messages.lines.end(),
                                        [](const std::string& l) { return l.starts_with("plomvex: data/options.txt"); });
        EXPECT_EQ(told, unusable ? 1 : 0);
    }
}

TEST(MainLoop, OnePassRunsItsStepsInOrder) {
    Started s;
    s.fake.windows.waitResults = {WindowEvent::MessagesDispatched};
    s.fake.windows.pollResults = {WindowEvent::WakeTick};
    EXPECT_TRUE(runPass(s.program, s.fake.platform));
    // The steps in their order; the two lists are then read, in whichever order.
    const testing::Log ordered = {"wait", "poll", "flip", "timer 50", "callback"};
    ASSERT_GE(s.fake.log.size(), ordered.size());
    EXPECT_EQ(testing::Log(s.fake.log.begin(), s.fake.log.begin() + static_cast<std::ptrdiff_t>(ordered.size())), ordered);
    std::vector<std::string> lists(s.fake.log.begin() + static_cast<std::ptrdiff_t>(ordered.size()), s.fake.log.end());
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(lists, (std::vector<std::string>{"selected count", "selected kind"}));
    EXPECT_EQ(s.program.passEvent, WindowEvent::WakeTick);
}

TEST(MainLoop, CloseRequestEndsThePassAfterDrawing) {
    Started s;
    s.fake.windows.pollResults = {WindowEvent::CloseRequest};
    s.fake.windows.selection[ListId::Kind] = 3;  // a change that must not be applied any more
    EXPECT_FALSE(runPass(s.program, s.fake.platform));
    const testing::Log expected = {"wait", "poll", "flip"};
    EXPECT_EQ(s.fake.log, expected);
    EXPECT_EQ(s.program.settings.kind, 0);
    // That pass still drew the fresh faces and started the sound.
    EXPECT_EQ(s.fake.surface.texts.size(), 1u);
}

TEST(MainLoop, ShutDownSavesKindCountAndThePositionAtThatMoment) {
    Started s;
    s.fake.windows.selection[ListId::Count] = 2;
    s.fake.windows.selection[ListId::Kind] = 6;
    ASSERT_TRUE(runPass(s.program, s.fake.platform));
    // Moved after the last pass, so the saved position can only come from asking the window at
    // shut-down. Count index 2 is written as 3.
    s.fake.windows.position = {-8, 250};
    shutDown(s.program, s.fake.platform);
    const auto& saved = s.fake.files.files["data/cfg.px"];
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "6\r\n3\r\n-8\r\n250\r\n");
}

TEST(MainLoop, ShutDownShowsTheErrorBoxOnlyWhenNotSaved) {
    for (const SaveResult result : {SaveResult::Saved, SaveResult::CannotCreate, SaveResult::WriteFailed}) {
        SCOPED_TRACE(static_cast<int>(result));
        Started s;
        s.fake.files.saveResult = result;
        shutDown(s.program, s.fake.platform);
        if (result == SaveResult::Saved) {
            EXPECT_TRUE(s.fake.windows.messages.empty());
        } else {
            EXPECT_EQ(s.fake.windows.messages, std::vector<std::string>{"Error: Невозможно сохранить изменения в файл cfg.px"});
        }
    }
}

TEST(MainLoop, SaveErrorBoxOpensWithThePointerFree) {
    Started s;
    s.fake.files.saveResult = SaveResult::CannotCreate;
    s.fake.mouse.captureMouse(CaptureChoice::Capture);
    s.fake.mouse.readMouse();
    ASSERT_TRUE(s.fake.device.confined);
    bool confinedDuringBox = true;
    bool acquiredDuringBox = true;
    s.fake.windows.whileMessageBox = [&] {
        confinedDuringBox = s.fake.device.confined;
        acquiredDuringBox = s.fake.device.acquired;
    };
    shutDown(s.program, s.fake.platform);
    ASSERT_EQ(s.fake.windows.messages.size(), 1u);
    EXPECT_FALSE(confinedDuringBox);
    EXPECT_FALSE(acquiredDuringBox);
}

// The save error box waits for a person. An ending that closes it (a signal) or takes the display
// away under it leaves nobody to read it: the words go to the error output, and the process may
// end. Nothing is written again, and a box a person dismissed prints nothing.
TEST(MainLoop, SaveErrorBoxThatNobodySeesIsToldOnTheErrorOutput) {
    struct Case {
        const char* name;
        bool boxSeen;
        bool displayLostUnderBox;
        std::vector<std::string> printed;
    } cases[] = {
        {"dismissed by a person", true, false, {}},
        {"closed by an ending", false, false, {kSaveErrorLine}},
        {"display lost under it", true, true, {kSaveErrorLine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Started s;
        s.fake.files.saveResult = SaveResult::CannotCreate;
        s.fake.windows.boxSeen = c.boxSeen;
        bool lossCallbackUnderBox = false;
        s.fake.windows.whileMessageBox = [&] {
            // The loss callback must be in place while the box is open, since the box waits for a
            // person and the display may go away meanwhile. In the lost case the box still counts
            // as seen, so the printed line comes from this callback.
            lossCallbackUnderBox = static_cast<bool>(s.fake.windows.displayLost);
            if (c.displayLostUnderBox && s.fake.windows.displayLost) s.fake.windows.displayLost();
        };
        shutDown(s.program, s.fake.platform);
        EXPECT_EQ(s.fake.windows.messages.size(), 1u);
        EXPECT_TRUE(lossCallbackUnderBox);
        EXPECT_EQ(s.fake.host.errors, c.printed);
        EXPECT_TRUE(s.fake.files.files.empty());
        // Taken back once the box is gone: the window's teardown must not print it.
        EXPECT_FALSE(s.fake.windows.displayLost);
    }
}

TEST(MainLoop, TheWindowCallbackIsClearedWhenTheLoopEnds) {
    FakePlatform fake;
    Program program;
    fake.windows.pollResults = {WindowEvent::WakeTick, WindowEvent::CloseRequest};
    runProgram(program, fake.platform);
    EXPECT_FALSE(fake.windows.callback);
    EXPECT_EQ(fake.files.files.count("data/cfg.px"), 1u);
}

// The window system ends the process itself when the display goes away; until the loop ends,
// the program's callback keeps the choices made by then, and shows nothing: a failed save is told
// on the error output.
TEST(MainLoop, DisplayLostUnderTheLoopSavesTheChoicesWithoutAMessageBox) {
    struct Case {
        const char* name;
        int lostAtWait;  // 0: never
        bool failing;
        std::string savedAtLoss;  // empty: nothing written
    } cases[] = {
        {"before the first pass applied the lists", 1, false, "0\r\n1\r\n-8\r\n250\r\n"},
        {"after the first pass applied the lists", 2, false, "6\r\n3\r\n-8\r\n250\r\n"},
        {"with a file that cannot be written", 2, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform fake;
        Program program;
        fake.windows.pollResults = {WindowEvent::None, WindowEvent::None, WindowEvent::CloseRequest};
        if (c.failing) fake.files.saveResult = SaveResult::CannotCreate;
        int waits = 0;
        std::string saved;
        std::size_t boxes = 0;
        std::vector<std::string> printed;
        fake.windows.onWait = [&] {
            if (++waits == 1) {
                // The user chooses during the first wait; that pass applies it.
                fake.windows.selection[ListId::Count] = 2;
                fake.windows.selection[ListId::Kind] = 6;
            }
            if (waits != c.lostAtWait) return;
            fake.windows.position = {-8, 250};
            ASSERT_TRUE(fake.windows.displayLost);
            fake.windows.displayLost();
            const auto& file = fake.files.files["data/cfg.px"];
            saved.assign(file.begin(), file.end());
            boxes = fake.windows.messages.size();
            printed = fake.host.errors;
        };
        runProgram(program, fake.platform);
        EXPECT_EQ(saved, c.savedAtLoss);
        EXPECT_EQ(boxes, 0u);
        EXPECT_EQ(printed, c.failing ? std::vector<std::string>{kSaveErrorLine} : std::vector<std::string>{});
        // Taken back before the shut-down, whose save may show the box.
        EXPECT_FALSE(fake.windows.displayLost);
        const auto taken = std::find(fake.log.begin(), fake.log.end(), "no display lost callback");
        ASSERT_NE(taken, fake.log.end());
        if (c.failing) {
            EXPECT_NE(std::find(taken, fake.log.end(), "message box"), fake.log.end());
        }
    }
}

// The save may run on another thread while the loop changes the choices: it reads only what the
// loop published, never the choices in the middle of a change.
TEST(MainLoop, DisplayLossSavesThePublishedChoices) {
    Started s;
    s.fake.windows.position = {-8, 250};
    s.program.settings.kind = 6;  // being changed, not published yet
    saveOnDisplayLoss(s.program, s.fake.platform);
    // Refers to the stored bytes, so the later check sees the second save. The saved kind stays 0
    // until publishChoices passes the 6 on.
    const auto& file = s.fake.files.files["data/cfg.px"];
    EXPECT_EQ(std::string(file.begin(), file.end()), "0\r\n1\r\n-8\r\n250\r\n");
    publishChoices(s.program);
    saveOnDisplayLoss(s.program, s.fake.platform);
    EXPECT_EQ(std::string(file.begin(), file.end()), "6\r\n1\r\n-8\r\n250\r\n");
}

TEST(MainLoop, FirstPassDrawsTheStartUpRollWithSoundAndIdleTimesOut) {
    Started s;
    s.fake.sound.loaded = true;
    ASSERT_TRUE(runPass(s.program, s.fake.platform));
    EXPECT_EQ(s.fake.sound.plays, std::vector<int>{50});
    EXPECT_EQ(s.program.rollPhase, RollIdle);
    ASSERT_TRUE(runPass(s.program, s.fake.platform));
    EXPECT_EQ(s.fake.sound.plays.size(), 1u);
    // The timer is started anew on every pass; the callback is installed by the first only.
    EXPECT_EQ(s.fake.windows.timerStarts, 2);
    EXPECT_EQ(std::count(s.fake.log.begin(), s.fake.log.end(), "callback"), 1);
}

TEST(MainLoop, CallbackInstalledByThePassTracksThePointer) {
    Started s;
    ASSERT_TRUE(runPass(s.program, s.fake.platform));
    ASSERT_TRUE(s.fake.windows.callback);
    s.fake.windows.cursor = {150, 260};
    s.fake.windows.clientOrigin = {100, 230};
    // Only a pointer movement says where the pointer is.
    for (const WindowMessage other : {WindowMessage::Button, WindowMessage::Key, WindowMessage::CloseRequest,
                                      WindowMessage::WakeTick, WindowMessage::Other}) {
        s.fake.windows.callback(other);
        EXPECT_EQ(s.program.pointerX, 0);
    }
    s.fake.windows.callback(WindowMessage::PointerMoved);
    EXPECT_EQ(s.program.pointerX, 50);
    EXPECT_EQ(s.program.pointerY, 30);
}

TEST(SelectionLists, AppliesChangesCountFirst) {
    struct Case {
        const char* name;
        int count;
        DiceKind kind;
        std::vector<std::string> log;  // besides the two reads
        int countIndex;
        int kind_;
        RollPhase rollPhase;
        int stripWidth;
    } cases[] = {
        {"same selection", 0, 0, {}, 0, 0, RollIdle, 126},
        {"count", 9, 0, {"resize 40,60 706x120"}, 9, 0, RollIdle, 702},
        {"kind", 0, 4, {}, 0, 4, RollRequested, 126},
        {"both", 2, 1, {"resize 40,60 258x120"}, 2, 1, RollRequested, 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Started s;
        s.program.rollPhase = RollIdle;
        s.fake.windows.position = {40, 60};  // the user moved the window since it opened
        s.fake.windows.selection[ListId::Count] = c.count;
        s.fake.windows.selection[ListId::Kind] = c.kind;
        checkSelectionLists(s.program, s.fake.platform);
        EXPECT_EQ(without(s.fake.log, "selected"), c.log);
        EXPECT_EQ(s.program.settings.countIndex, c.countIndex);
        EXPECT_EQ(s.program.settings.kind, c.kind_);
        EXPECT_EQ(s.program.rollPhase, c.rollPhase);
        EXPECT_EQ(s.fake.media.sprites.find(kStripBox)->width, c.stripWidth);
        if (!c.log.empty()) {
            EXPECT_EQ(s.program.windowX, 40);
            EXPECT_EQ(s.program.windowY, 60);
        }
    }
}

TEST(SelectionLists, KindChangeRollsInTheSamePassAndSoundsOnTheNext) {
    Started s;
    s.fake.sound.loaded = true;
    ASSERT_TRUE(runPass(s.program, s.fake.platform));  // shows the start-up roll
    s.fake.windows.selection[ListId::Kind] = 1;
    // The lists are checked after drawing, and the roll follows in the same pass. Its faces and
    // sound wait for the next pass, hence two plays in all: the start-up roll and this one.
    ASSERT_TRUE(runPass(s.program, s.fake.platform));
    EXPECT_EQ(s.program.rollPhase, RollFresh);
    for (int r : s.program.rollResults) EXPECT_TRUE(r == 6 || r == 7);
    ASSERT_TRUE(runPass(s.program, s.fake.platform));
    EXPECT_EQ(s.fake.sound.plays.size(), 2u);
}

}  // namespace
}  // namespace plomvex
