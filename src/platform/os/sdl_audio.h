#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/mixer.h"
#include "platform/platform.h"

namespace plomvex {

// Sound through SDL's audio subsystem alone (no video, no signal handlers of its own). The
// device opens with the first sound that decodes, in that sound's format; later sounds are
// converted to it when loaded. Without an audio device everything stays silent.
class SdlAudio final : public SoundOutput {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void loadSound(int number, std::span<const std::uint8_t> bytes) override;
    void playSound(int number, int volume) override;

private:
    bool openDevice(const Pcm& first);
    bool convertToDevice(Pcm& sound) const;

    bool m_initialised = false;
    std::uint32_t m_device = 0;
    int m_deviceRate = 0;
    std::unique_ptr<Mixer> m_mixer;
};

}  // namespace plomvex
