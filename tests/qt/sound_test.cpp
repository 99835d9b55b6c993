#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>

#include "platform/linux/sdl_audio.h"

namespace plomvex {
namespace {

namespace fs = std::filesystem;

// sine440_mono.ogg: 0.3 s of a 440 Hz sine at amplitude 16000, mono, 44100 Hz, written by
// libvorbisenc at quality 0.4.
constexpr double kSineAmplitude = 16000.0;
constexpr double kSineHz = 440.0;
constexpr int kRate = 44100;

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// SDL reads its driver choice when the audio subsystem starts; the variables go when the test ends.
class AudioEnvironment {
public:
    AudioEnvironment(const char* driver, const std::string& outputFile) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        ::setenv("SDL_DISKAUDIOFILE", outputFile.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    ~AudioEnvironment() {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_DISKAUDIODELAY");
    }
};

class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/plomvex-sound-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_directory = pattern;
    }
    void TearDown() override { fs::remove_all(m_directory); }

    fs::path m_directory;
};

// Plays sound 1 at volume 50 and waits until the disk driver has written several sounds' worth.
void playAndWait(SdlAudio& audio, const fs::path& output) {
    audio.playSound(1, 50);
    // The first sound waits for SDL, which loads on a thread of its own.
    const auto loaded = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!audio.settled() && std::chrono::steady_clock::now() < loaded)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(audio.deviceOpen());
    ASSERT_TRUE(fs::exists(output)) << "the disk driver did not open";
    // The disk driver writes a buffer per millisecond.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::file_size(output) < 400'000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The device's output holds the 0.3 s tone once, at half its amplitude and at its own pitch.
void expectHalfAmplitudeTone(const fs::path& output) {
    const auto raw = readBytes(output);
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 1000) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, last) << "no sound in " << samples.size() << " samples";
    EXPECT_NEAR(static_cast<double>(last - first) / kRate, 0.3, 0.02);

    // The middle half, away from the encoder's edges.
    const std::size_t begin = first + (last - first) / 4;
    const std::size_t end = last - (last - first) / 4;
    double squares = 0.0;
    int signChanges = 0;
    for (std::size_t i = begin; i < end; ++i) {
        squares += static_cast<double>(samples[i]) * samples[i];
        if (i > begin && (samples[i] < 0) != (samples[i - 1] < 0)) ++signChanges;
    }
    const double rms = std::sqrt(squares / static_cast<double>(end - begin));
    const double expectedRms = kSineAmplitude * std::pow(10.0, -603.0 / 2000.0) / std::sqrt(2.0);
    EXPECT_NEAR(rms, expectedRms, expectedRms * 0.05);
    const double hz = signChanges / 2.0 / (static_cast<double>(end - begin) / kRate);
    EXPECT_NEAR(hz, kSineHz, kSineHz * 0.02);
}

TEST_F(SoundOutputTest, PlaysAtHalfAmplitudeThroughTheDevice) {
    const fs::path output = m_directory / "out.raw";
    const auto ogg = readBytes(fs::path(PLOMVEX_TEST_DATA) / "sine440_mono.ogg");
    ASSERT_FALSE(ogg.empty());
    {
        AudioEnvironment environment("disk", output);
        SdlAudio audio;
        EXPECT_TRUE(audio.loadSound(1, ogg));
        // A file cut off within its headers is no sound: start-up names it.
        EXPECT_FALSE(audio.loadSound(2, std::span(ogg).first(100)));
        playAndWait(audio, output);
    }
    expectHalfAmplitudeTone(output);
}

// The device stays shut until something plays, shuts again once the sound has ended and a
// while has passed, and opens again for the next sound, which plays whole.
TEST_F(SoundOutputTest, TheDeviceOpensToPlayAndClosesWhenIdle) {
    const fs::path output = m_directory / "out.raw";
    AudioEnvironment environment("disk", output);
    SdlAudio audio(std::chrono::milliseconds(200));
    audio.loadSound(1, readBytes(fs::path(PLOMVEX_TEST_DATA) / "sine440_mono.ogg"));
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(fs::exists(output));

    playAndWait(audio, output);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio.deviceOpen() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(audio.deviceOpen()) << "still open 10 s after the sound ended";

    fs::remove(output);
    playAndWait(audio, output);
    expectHalfAmplitudeTone(output);
}

TEST_F(SoundOutputTest, WithoutAnAudioDriverStaysSilentAndHarmless) {
    AudioEnvironment environment("no-such-driver", m_directory / "out.raw");
    SdlAudio audio;
    audio.loadSound(1, readBytes(fs::path(PLOMVEX_TEST_DATA) / "sine440_mono.ogg"));
    audio.playSound(1, 50);
    const auto loaded = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!audio.settled() && std::chrono::steady_clock::now() < loaded)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(audio.settled());
    audio.playSound(2, 100);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(fs::exists(m_directory / "out.raw"));
}

}  // namespace
}  // namespace plomvex
