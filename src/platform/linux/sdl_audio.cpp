#include "platform/linux/sdl_audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// A symbol of a loaded library as the function it is.
template <typename Function>
bool take(void* library, const char* name, Function& function) {
    void* symbol = dlsym(library, name);
    static_assert(sizeof function == sizeof symbol);
    std::memcpy(&function, &symbol, sizeof function);
    return symbol != nullptr;
}

}  // namespace

// SDL and the sound servers' libraries it brings (some twenty, with their codecs) are loaded
// when the first roll is heard, not on the way to the first frame.
struct SdlAudio::Library {
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&SDL_GetAudioDeviceStatus) getAudioDeviceStatus = nullptr;
    decltype(&SDL_NewAudioStream) newAudioStream = nullptr;
    decltype(&SDL_AudioStreamPut) audioStreamPut = nullptr;
    decltype(&SDL_AudioStreamFlush) audioStreamFlush = nullptr;
    decltype(&SDL_AudioStreamAvailable) audioStreamAvailable = nullptr;
    decltype(&SDL_AudioStreamGet) audioStreamGet = nullptr;
    decltype(&SDL_FreeAudioStream) freeAudioStream = nullptr;

    // Why SDL could not be loaded; empty once it is.
    std::string missing;

    Library() {
        // Kept for the process's life: SDL's own threads and exit handlers may still run. Bound
        // lazily: of the thousands of functions its twenty-odd libraries (X, Wayland, the sound
        // servers' codecs) call, a sound card needs few, and binding them all costs the start.
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!sdl) {
            const char* why = dlerror();
            missing = why ? why : "libSDL2-2.0.so.0 cannot be loaded";
            return;
        }
        const bool complete =
            take(sdl, "SDL_SetHint", setHint) && take(sdl, "SDL_InitSubSystem", initSubSystem) &&
            take(sdl, "SDL_QuitSubSystem", quitSubSystem) && take(sdl, "SDL_GetError", getError) &&
            take(sdl, "SDL_OpenAudioDevice", openAudioDevice) && take(sdl, "SDL_PauseAudioDevice", pauseAudioDevice) &&
            take(sdl, "SDL_CloseAudioDevice", closeAudioDevice) &&
            take(sdl, "SDL_GetAudioDeviceStatus", getAudioDeviceStatus) &&
            take(sdl, "SDL_NewAudioStream", newAudioStream) && take(sdl, "SDL_AudioStreamPut", audioStreamPut) &&
            take(sdl, "SDL_AudioStreamFlush", audioStreamFlush) &&
            take(sdl, "SDL_AudioStreamAvailable", audioStreamAvailable) &&
            take(sdl, "SDL_AudioStreamGet", audioStreamGet) && take(sdl, "SDL_FreeAudioStream", freeAudioStream);
        if (!complete) {
            missing = "libSDL2-2.0.so.0 lacks the audio functions";
            return;
        }
        // The window system owns signals and video; SDL is here for the sound card only.
        setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The same libasound that SDL's ALSA driver uses, loaded now so that it is hushed first.
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
            if (take(alsa, "snd_lib_error_set_handler", setErrorHandler)) setErrorHandler(quietAlsa);
        }
    }
};

SdlAudio::SdlAudio(std::chrono::milliseconds idleClose) {
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleClose);
    QObject::connect(&m_idleTimer, &QTimer::timeout, [this] { closeWhenSilent(); });
}

SdlAudio::~SdlAudio() {
    // A loading that has not reported back is waited for; what it loaded stays unused.
    if (m_loader.joinable()) m_loader.join();
    closeDevice();
    finishClosing();
    m_mixer.reset();
    if (m_initialised) m_sdl->quitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::loadLibrary() {
    if (m_loader.joinable()) m_loader.join();
    if (!m_sdl) m_sdl = std::make_unique<Library>();
    if (m_sdl->missing.empty()) return true;
    if (!m_silenceReported) {
        m_silenceReported = true;
        std::fprintf(stderr, "plomvex: no sound output, the dice roll silently (%s)\n", m_sdl->missing.c_str());
    }
    return false;
}

bool SdlAudio::openDevice() {
    if (m_device != 0) return true;
    if (m_unavailable || !m_mixer) return false;
    finishClosing();
    if (!loadLibrary()) {
        m_unavailable = true;
        return false;
    }
    if (!m_initialised) m_initialised = m_sdl->initSubSystem(SDL_INIT_AUDIO) == 0;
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
    m_device = m_sdl->openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    // Tried again at the next roll: a sound server or a headset may have come since.
    if (m_device == 0) {
        reportSilence();
        if (m_deviceLost) restartAudio();
        return false;
    }
    m_sdl->pauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudio::reportSilence() {
    if (m_silenceReported) return;
    m_silenceReported = true;
    std::fprintf(stderr, "plomvex: no sound output, the dice roll silently (%s)\n", m_sdl->getError());
}

void SdlAudio::closeDevice() {
    if (m_device == 0) return;
    finishClosing();
    // Closing waits for SDL's thread to play out what it holds and end (some 50 to 70 ms): on a
    // thread of its own, so that the window's loop never stops for it. The mixer outlives the
    // last callback, since everything that could free it waits for this thread first.
    m_closer = std::thread([close = m_sdl->closeAudioDevice, device = m_device] { close(device); });
    m_device = 0;
}

void SdlAudio::finishClosing() {
    if (m_closer.joinable()) m_closer.join();
}

void SdlAudio::restartAudio() {
    closeDevice();
    finishClosing();
    // The driver's connection to the sound server died with the device (PulseAudio restarted):
    // only a fresh start of SDL's audio connects again, and picks whatever driver works now.
    if (m_initialised) m_sdl->quitSubSystem(SDL_INIT_AUDIO);
    m_initialised = false;
}

void SdlAudio::closeWhenSilent() {
    if (m_mixer && !m_mixer->silent())
        m_idleTimer.start();
    else
        closeDevice();
}

bool SdlAudio::convertToOutput(const Library& sdl, Pcm& sound, int channels, int rate) {
    if (sound.channels == channels && sound.rate == rate) return true;
    if (!sdl.missing.empty()) return false;
    if (sound.channels > UCHAR_MAX || sound.samples.size() > INT_MAX / sizeof(std::int16_t)) return false;
    SDL_AudioStream* stream = sdl.newAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound.channels), sound.rate,
                                                 AUDIO_S16SYS, static_cast<Uint8>(channels), rate);
    if (!stream) return false;
    const int inputBytes = static_cast<int>(sound.samples.size() * sizeof(std::int16_t));
    bool converted = sdl.audioStreamPut(stream, sound.samples.data(), inputBytes) == 0 && sdl.audioStreamFlush(stream) == 0;
    Pcm result{channels, rate, {}};
    if (converted) {
        const int available = sdl.audioStreamAvailable(stream);
        result.samples.resize(static_cast<std::size_t>(available) / sizeof(std::int16_t));
        const int got = sdl.audioStreamGet(stream, result.samples.data(), available);
        converted = got >= 0;
        if (converted) result.samples.resize(static_cast<std::size_t>(got) / sizeof(std::int16_t));
    }
    sdl.freeAudioStream(stream);
    if (converted) sound = std::move(result);
    return converted;
}

std::optional<Pcm> SdlAudio::decodeForOutput(const Library& sdl, std::span<const std::uint8_t> bytes, int channels,
                                             int rate) {
    std::optional<Pcm> sound = decodeOgg(bytes);
    if (!sound || !convertToOutput(sdl, *sound, channels, rate)) return std::nullopt;
    return sound;
}

void SdlAudio::takeDecoded(int number, std::optional<Pcm> sound) {
    if (sound) {
        m_mixer->setSound(number, std::move(*sound));
        return;
    }
    m_mixer->removeSound(number);
    std::fprintf(stderr, "plomvex: sound %d cannot be decoded and stays silent\n", number);
}

bool SdlAudio::loadSound(int number, std::span<const std::uint8_t> bytes) {
    // Told by its headers alone: the samples are decoded when the first roll loads SDL, off the
    // way to the first frame (and never, for a player who rolls silently).
    const std::optional<SoundShape> shape = oggShape(bytes);
    if (shape && !m_mixer && shape->channels >= 1 && shape->channels <= UCHAR_MAX) {
        m_mixer = std::make_unique<Mixer>(shape->channels);
        m_rate = shape->rate;
    }
    if (!m_mixer) return false;
    m_undecoded.erase(number);
    m_mixer->removeSound(number);
    if (!shape) return false;
    if (!m_sdl) {
        m_undecoded[number].assign(bytes.begin(), bytes.end());
        return true;
    }
    std::optional<Pcm> sound = decodeForOutput(*m_sdl, bytes, m_mixer->channels(), m_rate);
    if (!sound) return false;
    m_mixer->setSound(number, std::move(*sound));
    return true;
}

void SdlAudio::startLoading() {
    m_loader = std::thread([this] {
        auto* sdl = new Library;
        const bool initialised = sdl->missing.empty() && sdl->initSubSystem(SDL_INIT_AUDIO) == 0;
        // Everything else here belongs to the window's thread: the result is handed to it.
        QMetaObject::invokeMethod(
            &m_idleTimer, [this, sdl, initialised] { finishLoading(sdl, initialised); }, Qt::QueuedConnection);
    });
}

void SdlAudio::finishLoading(Library* sdl, bool initialised) {
    m_loader.join();
    m_sdl.reset(sdl);
    m_initialised = initialised;
    // Decoded here rather than on the loading thread, whose allocations would stay with it as
    // memory of its own; the first frame has been shown by the time this runs.
    for (auto& [number, bytes] : std::exchange(m_undecoded, {}))
        takeDecoded(number, decodeForOutput(*m_sdl, bytes, m_mixer->channels(), m_rate));
    if (!m_pending) return;
    const auto [number, volume] = *m_pending;
    m_pending.reset();
    playSound(number, volume);
}

void SdlAudio::playSound(int number, int volume) {
    if (!m_mixer) return;
    if (!m_sdl) {
        // The first roll heard loads SDL on a thread of its own, so that the frame it comes with
        // is not held up; its sound starts as soon as SDL is there.
        m_pending = {number, volume};
        if (!m_loader.joinable()) startLoading();
        return;
    }
    // A device that went away (the sound server restarted, the headset pulled out) is noticed
    // here rather than fed on until the idle timer closes it: this roll opens one anew.
    if (m_device != 0 && m_sdl->getAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) {
        m_deviceLost = true;
        restartAudio();
    }
    if (!openDevice()) return;
    m_deviceLost = false;
    m_mixer->play(number, volume);
    m_idleTimer.start();
}

}  // namespace plomvex
