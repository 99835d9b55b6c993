#include "platform/linux/sdl_audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <climits>
#include <cstdio>

#include "media/decoders.h"

namespace plomvex {

namespace {

// About 23 ms at 44.1 kHz: short enough that a roll is heard as the dice land.
constexpr Uint16 kDeviceBufferFrames = 1024;

void fillDeviceBuffer(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(userdata);
    const std::size_t samples = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    mixer->mix(reinterpret_cast<std::int16_t*>(stream), samples / static_cast<std::size_t>(mixer->channels()));
}

// ALSA tells stderr, in eight lines, every step of failing to find a sound card. SDL loads the
// same libasound, so this handler hushes it there too; the program says it once in its own words.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

SdlAudio::SdlAudio(std::chrono::milliseconds idleClose) {
    // The window system owns signals and video; SDL is here for the sound card only.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    snd_lib_error_set_handler(quietAlsa);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleClose);
    QObject::connect(&m_idleTimer, &QTimer::timeout, [this] { closeWhenSilent(); });
}

SdlAudio::~SdlAudio() {
    closeDevice();
    m_mixer.reset();
    if (m_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openDevice() {
    if (m_device != 0) return true;
    if (m_unavailable || !m_mixer) return false;
    if (!m_initialised) m_initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_initialised) {
        // No audio driver at all stays so for the run; after a lost device the driver may be
        // back by the next roll.
        m_unavailable = !m_deviceLost;
        reportSilence();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = m_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(m_mixer->channels());
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = fillDeviceBuffer;
    wanted.userdata = m_mixer.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer's format
    // is exactly the sounds'.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    // Tried again at the next roll: a sound server or a headset may have come since.
    if (m_device == 0) {
        reportSilence();
        if (m_deviceLost) restartAudio();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudio::reportSilence() {
    if (m_silenceReported) return;
    m_silenceReported = true;
    std::fprintf(stderr, "plomvex: no sound output, the dice roll silently (%s)\n", SDL_GetError());
}

void SdlAudio::closeDevice() {
    // Closing waits for the callback to return, so the mixer outlives its last use.
    if (m_device != 0) SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

void SdlAudio::restartAudio() {
    closeDevice();
    // The driver's connection to the sound server died with the device (PulseAudio restarted):
    // only a fresh start of SDL's audio connects again, and picks whatever driver works now.
    if (m_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_initialised = false;
}

void SdlAudio::closeWhenSilent() {
    if (m_mixer && !m_mixer->silent())
        m_idleTimer.start();
    else
        closeDevice();
}

bool SdlAudio::convertToOutput(Pcm& sound) const {
    const int channels = m_mixer->channels();
    if (sound.channels == channels && sound.rate == m_rate) return true;
    if (sound.channels > UCHAR_MAX || sound.samples.size() > INT_MAX / sizeof(std::int16_t)) return false;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound.channels), sound.rate,
                                                 AUDIO_S16SYS, static_cast<Uint8>(channels), m_rate);
    if (!stream) return false;
    const int inputBytes = static_cast<int>(sound.samples.size() * sizeof(std::int16_t));
    bool converted = SDL_AudioStreamPut(stream, sound.samples.data(), inputBytes) == 0 &&
                     SDL_AudioStreamFlush(stream) == 0;
    Pcm result{channels, m_rate, {}};
    if (converted) {
        const int available = SDL_AudioStreamAvailable(stream);
        result.samples.resize(static_cast<std::size_t>(available) / sizeof(std::int16_t));
        const int got = SDL_AudioStreamGet(stream, result.samples.data(), available);
        converted = got >= 0;
        if (converted) result.samples.resize(static_cast<std::size_t>(got) / sizeof(std::int16_t));
    }
    SDL_FreeAudioStream(stream);
    if (converted) sound = std::move(result);
    return converted;
}

bool SdlAudio::loadSound(int number, std::span<const std::uint8_t> bytes) {
    std::optional<Pcm> sound = decodeOgg(bytes);
    if (sound && !m_mixer && sound->channels >= 1 && sound->channels <= UCHAR_MAX) {
        m_mixer = std::make_unique<Mixer>(sound->channels);
        m_rate = sound->rate;
    }
    if (!m_mixer) return false;
    if (sound && convertToOutput(*sound)) {
        m_mixer->setSound(number, std::move(*sound));
        return true;
    }
    m_mixer->removeSound(number);
    return false;
}

void SdlAudio::playSound(int number, int volume) {
    if (!m_mixer) return;
    // A device that went away (the sound server restarted, the headset pulled out) is noticed
    // here rather than fed on until the idle timer closes it: this roll opens one anew.
    if (m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) {
        m_deviceLost = true;
        restartAudio();
    }
    if (!openDevice()) return;
    m_deviceLost = false;
    m_mixer->play(number, volume);
    m_idleTimer.start();
}

}  // namespace plomvex
