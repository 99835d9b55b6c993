#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "media/mixer.h"
#include "platform/platform.h"
#include "platform/windows/win32.h"

#include <mmsystem.h>

namespace plomvex {

// Sound through waveOut, which every Windows and Wine have: a feeding thread keeps a few short
// buffers queued, each filled by the mixer as the device hands it back, and sleeps while
// nothing plays. Without a device the dice roll silently; the device is opened at the first roll.
// waveOut rather than WASAPI or XAudio2: it is in every Windows and in Wine alike, needs no COM
// and follows the default device by itself, and four buffers of 12 ms start a rattle well
// within the time a player notices; XAudio2's library differs between Windows versions, and
// WASAPI's lower latency would be spent on a sound that is already in time.
class WaveOutAudio final : public SoundOutput {
public:
    // Whoever started the program hears through `messages` that the dice roll silently.
    explicit WaveOutAudio(Messages& messages) : m_messages(messages) {}
    ~WaveOutAudio() override;
    WaveOutAudio(const WaveOutAudio&) = delete;
    WaveOutAudio& operator=(const WaveOutAudio&) = delete;

    bool loadSound(int number, std::span<const std::uint8_t> bytes) override;
    void playSound(int number, int volume) override;

private:
    // About 12 ms each at 44.1 kHz: four queued keep a roll's start close to the click.
    static constexpr std::size_t kBufferFrames = 512;
    static constexpr std::size_t kBuffers = 4;

    bool openDevice();
    void closeDevice();
    void feed();

    Messages& m_messages;
    std::unique_ptr<Mixer> m_mixer;
    int m_rate = 0;
    HWAVEOUT m_device = nullptr;
    HandleHolder m_ready;
    std::array<WAVEHDR, kBuffers> m_headers{};
    std::array<std::vector<std::int16_t>, kBuffers> m_buffers;
    std::thread m_feeder;
    std::atomic<bool> m_stop{false};
    // Set by the feeding thread when no device could be opened.
    std::atomic<bool> m_unavailable{false};
};

}  // namespace plomvex
