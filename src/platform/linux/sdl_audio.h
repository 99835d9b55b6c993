#pragma once

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <span>
#include <vector>

#include "media/mixer.h"
#include "platform/platform.h"

namespace plomvex {

// Sound through SDL's audio subsystem alone (no video, no signal handlers of its own). The
// output takes the format the first sound's headers give; later sounds are converted to it. An
// open device wakes dozens of times a second even to play silence, so it opens with the first
// playback and closes again after a while with nothing to play; the program starts without
// waiting for the sound system and idles without it. Without an audio device everything stays
// silent, and one line on stderr says so. SDL itself is loaded with the first playback, on a
// thread of its own; the sounds loaded until then (only their headers read as they were loaded)
// are decoded once it is there, and that sound starts.
class SdlAudio final : public SoundOutput {
public:
    // Long after the rattle has ended (half a second), yet short enough that a program left
    // alone after a roll idles without the device's thread: opening it again for the next roll
    // takes about a millisecond, well within one frame.
    static constexpr std::chrono::milliseconds kDefaultIdleClose{1000};

    explicit SdlAudio(std::chrono::milliseconds idleClose = kDefaultIdleClose);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool loadSound(int number, std::span<const std::uint8_t> bytes) override;
    void playSound(int number, int volume) override;

    bool deviceOpen() const { return m_device != 0; }
    // SDL is there (loaded, or found missing), and nothing waits to be played.
    bool settled() const { return m_sdl && !m_pending; }

private:
    struct Library;
    // SDL loaded, or told once why it cannot be.
    bool loadLibrary();
    void startLoading();
    void finishLoading(Library* sdl, bool initialised);
    bool openDevice();
    void closeDevice();
    // Waits for a device being closed to be gone.
    void finishClosing();
    void restartAudio();
    void closeWhenSilent();
    void reportSilence();
    // The sound in the mixer's channels and rate; SDL converts what differs.
    static bool convertToOutput(const Library& sdl, Pcm& sound, int channels, int rate);
    static std::optional<Pcm> decodeForOutput(const Library& sdl, std::span<const std::uint8_t> bytes, int channels, int rate);
    void takeDecoded(int number, std::optional<Pcm> sound);

    bool m_initialised = false;
    bool m_unavailable = false;
    bool m_silenceReported = false;
    // The open device stopped by itself; until a new one opens, every roll tries afresh.
    bool m_deviceLost = false;
    std::uint32_t m_device = 0;
    int m_rate = 0;
    std::unique_ptr<Mixer> m_mixer;
    std::unique_ptr<Library> m_sdl;
    // Loading SDL at the first playback, and the playback that waits for it.
    std::thread m_loader;
    std::thread m_closer;
    std::optional<std::pair<int, int>> m_pending;
    // Sounds loaded before SDL, as their files: decoded once it is loaded.
    std::map<int, std::vector<std::uint8_t>> m_undecoded;
    QTimer m_idleTimer;
};

}  // namespace plomvex
