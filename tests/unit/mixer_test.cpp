#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "media/mixer.h"

namespace plomvex {
namespace {

Pcm mono(std::vector<std::int16_t> samples) { return {1, 44100, std::move(samples)}; }

std::vector<std::int16_t> mixed(Mixer& mixer, std::size_t frames) {
    // Filled with a marker so that samples the mixer leaves unwritten show up.
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(mixer.channels()), 12345);
    mixer.mix(out.data(), frames);
    return out;
}

using Samples = std::vector<std::int16_t>;

TEST(Mixer, VolumeScale) {
    struct Case {
        std::int16_t sample;
        int volume;
        std::int16_t expected;
    } cases[] = {
        {20000, 100, 20000},
        // -603 hundredths of a decibel: 20000 x 0.499459 = 9989.2.
        {20000, 50, 9989},
        {-20000, 50, -9989},
        {20000, 99, 19794},
        {20000, 25, 4995},
        {20000, 10, 2000},
        {20000, 1, 200},
        {20000, 0, 0},
        {20000, -5, 0},
        {20000, 150, 20000},
        {32767, 50, 16366},
    };
    for (const auto& tc : cases) {
        Mixer mixer(1);
        mixer.setSound(1, mono({tc.sample}));
        mixer.play(1, tc.volume);
        EXPECT_EQ(mixed(mixer, 2), (Samples{tc.expected, 0})) << tc.sample << " at " << tc.volume;
    }
}

TEST(Mixer, ALaterPlaybackStartsFromTheBeginningAndBothAreSummed) {
    Mixer mixer(1);
    mixer.setSound(1, mono({1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
    EXPECT_TRUE(mixer.silent());
    mixer.play(1, 100);
    EXPECT_FALSE(mixer.silent());
    EXPECT_EQ(mixed(mixer, 3), (Samples{1000, 2000, 3000}));
    mixer.play(1, 100);
    EXPECT_EQ(mixed(mixer, 6), (Samples{5000, 7000, 9000, 11000, 13000, 6000}));
    // The first has ended by itself; the second goes on to its end, then silence.
    EXPECT_FALSE(mixer.silent());
    EXPECT_EQ(mixed(mixer, 2), (Samples{7000, 8000}));
    EXPECT_TRUE(mixer.silent());
    EXPECT_EQ(mixed(mixer, 2), (Samples{0, 0}));
}

TEST(Mixer, SumsClipAtTheSixteenBitLimits) {
    Mixer mixer(1);
    mixer.setSound(1, mono({30000, -30000, 16384, 100}));
    for (int i = 0; i < 2; ++i) mixer.play(1, 100);
    EXPECT_EQ(mixed(mixer, 4), (Samples{32767, -32768, 32767, 200}));

    for (int i = 0; i < 32; ++i) mixer.play(1, 100);
    EXPECT_EQ(mixed(mixer, 4), (Samples{32767, -32768, 32767, 3200}));
}

// A long sound restarted far faster than it lasts, up to the cap: every playback is still heard
// when the last one starts.
TEST(Mixer, OverlappingPlaybacksUpToTheCapAreAllHeard) {
    constexpr std::size_t kOverlapping = Mixer::kMaxPlaybacks;
    Mixer mixer(1);
    mixer.setSound(1, mono(std::vector<std::int16_t>(kOverlapping + 1, 1)));
    for (std::size_t i = 0; i < kOverlapping; ++i) {
        mixer.play(1, 100);
        mixed(mixer, 1);
    }
    mixer.play(1, 100);
    EXPECT_EQ(mixed(mixer, 1), (Samples{static_cast<std::int16_t>(kOverlapping)}));
}

TEST(Mixer, AtTheCapTheOldestPlaybackGivesWay) {
    std::vector<std::int16_t> ramp(100);
    std::iota(ramp.begin(), ramp.end(), std::int16_t{1});
    Mixer mixer(1);
    mixer.setSound(1, mono(ramp));
    mixer.play(1, 100);
    mixed(mixer, 10);
    constexpr int kOthers = static_cast<int>(Mixer::kMaxPlaybacks) - 1;
    for (int i = 0; i < kOthers; ++i) mixer.play(1, 100);
    // The first playback at its eleventh sample, the others at their first.
    EXPECT_EQ(mixed(mixer, 1), (Samples{static_cast<std::int16_t>(11 + kOthers)}));
    mixer.play(1, 100);
    EXPECT_EQ(mixed(mixer, 1), (Samples{static_cast<std::int16_t>(kOthers * 2 + 1)}));
}

TEST(Mixer, InterleavedChannelsAcrossManyChunks) {
    // Three channels do not divide the mixer's working chunk, so frames straddle its edges.
    std::vector<std::int16_t> sound(3 * 700);
    for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<std::int16_t>(i % 2 ? -i : i);
    Mixer mixer(3);
    mixer.setSound(7, {3, 44100, sound});
    mixer.play(7, 100);
    std::vector<std::int16_t> expected = sound;
    expected.resize(sound.size() + 3 * 5, 0);
    EXPECT_EQ(mixed(mixer, 705), expected);
}

TEST(Mixer, ReplacedOrMissingSoundsPlayNothing) {
    Mixer mixer(1);
    mixer.play(1, 100);
    EXPECT_EQ(mixed(mixer, 1), (Samples{0}));

    mixer.setSound(1, mono({500, 500, 500}));
    mixer.play(1, 100);
    EXPECT_EQ(mixed(mixer, 1), (Samples{500}));
    mixer.setSound(1, mono({-7, -7}));
    EXPECT_EQ(mixed(mixer, 1), (Samples{0}));
    mixer.play(1, 100);
    mixer.removeSound(1);
    EXPECT_EQ(mixed(mixer, 1), (Samples{0}));
    mixer.play(1, 100);
    EXPECT_EQ(mixed(mixer, 1), (Samples{0}));
}

}  // namespace
}  // namespace plomvex
