/*
 * Checks, with tables of events and no window, how a held key's repeats are told from new presses
 * and how a key's Latin letter is found. Each repeat case feeds its events in order through
 * releaseKind and repeatedPress with one shared KeyReleaseTimes, because a press is judged by the
 * releases before it. A release that cannot be judged yet is kept by the test until a press
 * settles it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/linux/key_reading.h"

namespace plomvex {
namespace {

// Key events as X delivers them while Return (key code 36) is held or tapped, each with the
// repeat mark Qt gave it and whether the key was down again when it was read; the last column is
// what counts. A release read with the key down again waits for the press after it to tell.
TEST(KeyRepeats, AHeldKeysRepeatsAreToldFromNewPresses) {
    // The column downAgain is used for releases only; a press is judged without it, by its key,
    // its time and Qt's mark.
    struct Event {
        bool press;
        int keyCode;
        std::uint64_t time;
        bool marked;
        bool downAgain;
        bool repeat;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
    } cases[] = {
        {"a tap", {{true, 36, 100, false, false, false}, {false, 36, 180, false, false, false}}},
        {"repeats Qt marked",
         {{true, 36, 100, false, false, false},
          {false, 36, 760, true, true, true},
          {true, 36, 760, true, true, true},
          {false, 36, 900, false, false, false}}},
        {"a repeat Qt missed: the release finds the key down, the press has its time",
         {{true, 36, 100, false, false, false},
          {false, 36, 760, false, true, true},
          {true, 36, 760, false, true, true},
          {false, 36, 800, true, true, true},
          {true, 36, 800, true, true, true},
          {false, 36, 830, false, false, false}}},
        {"let go and pressed again 20 ms later, read after the new press: both real",
         {{true, 36, 100, false, false, false},
          {false, 36, 120, false, true, false},
          {true, 36, 140, false, true, false},
          {false, 36, 160, false, true, false},
          {true, 36, 180, false, false, false},
          {false, 36, 200, false, false, false}}},
        {"after a popup took the press, only repeats and the release reach the window",
         {{false, 36, 760, false, true, true}, {true, 36, 760, false, true, true}, {false, 36, 900, false, false, false}}},
        {"let go and pressed again", {{false, 36, 180, false, false, false}, {true, 36, 260, false, true, false}}},
        {"another key's release time", {{false, 58, 500, false, false, false}, {true, 36, 500, false, true, false}}},
        {"no time", {{true, 36, 0, false, false, false}}},
        {"down again with no time to tell by: held", {{false, 36, 0, false, true, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case: several use the time 760, and a release remembered from one could
        // make a press in the next look like a repeat.
        KeyReleaseTimes times;
        // The release waiting for its key's next press, by its index.
        std::vector<std::size_t> waiting;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            if (e.press) {
                // An unmarked press at 760 after a release of the same key at 760 is a repeat; one
                // at 140 after a release at 120 is new. The time must be the same key's: a release
                // of 58 at 500 says nothing about a press of 36 at 500.
                const bool repeat = repeatedPress(times, e.keyCode, e.time, e.marked);
                EXPECT_EQ(repeat, e.repeat) << "event " << i + 1;
                // The press decides for the releases waiting before it too: both halves of a
                // repeat count as repeats, and both halves of a real new stroke as real.
                for (const std::size_t w : waiting)
                    EXPECT_EQ(repeat, c.events[w].repeat) << "event " << w + 1 << ", told by event " << i + 1;
                waiting.clear();
                continue;
            }
            // A release without a time and with the key down again must be called a repeat at
            // once, since no later press could be matched to it by time.
            const ReleaseKind kind = releaseKind(times, e.keyCode, e.time, e.marked, e.downAgain);
            if (kind == ReleaseKind::ToldByNextPress)
                waiting.push_back(i);
            else
                EXPECT_EQ(kind == ReleaseKind::Repeat, e.repeat) << "event " << i + 1;
        }
        // Fails if a release was put off in a case where no press follows to settle it.
        EXPECT_TRUE(waiting.empty()) << "a release was left waiting";
    }
}

// The answer is the upper-case letter wherever in the list it is found, so 'm' in third place
// gives 'M', and an empty place, 0, is passed over. Without a Latin letter the answer is 0.
TEST(KeyRepeats, LatinLetterOfAKeyInAnyGroup) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> symbols;
        int letter;
    } cases[] = {
        {"US layout", {'m', 'M'}, 'M'},
        {"Russian first, US second", {0x6d8, 0x6f8, 'm', 'M'}, 'M'},  // Cyrillic soft sign
        {"US first, Russian second", {'c', 'C', 0x6d3, 0x6f3}, 'C'},
        {"upper case only", {0, 'Q'}, 'Q'},
        {"Russian alone", {0x6d8, 0x6f8}, 0},
        {"a digit key", {'1', '!', '1', '!'}, 0},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(latinLetter(c.symbols), c.letter) << c.name;
}

}  // namespace
}  // namespace plomvex
