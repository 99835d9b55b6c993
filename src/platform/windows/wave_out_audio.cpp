#include "platform/windows/wave_out_audio.h"

#include "media/decoders.h"

namespace plomvex {

WaveOutAudio::~WaveOutAudio() { closeDevice(); }

bool WaveOutAudio::loadSound(int number, std::span<const std::uint8_t> bytes) {
    std::optional<Pcm> sound = decodeOgg(bytes);
    if (sound && !m_mixer && sound->channels >= 1 && sound->channels <= 2) {
        m_mixer = std::make_unique<Mixer>(sound->channels);
        m_rate = sound->rate;
    }
    if (!m_mixer) return false;
    // The device plays the first sound's format; a sound in another is silent.
    if (sound && sound->channels == m_mixer->channels() && sound->rate == m_rate) {
        m_mixer->setSound(number, std::move(*sound));
        return true;
    }
    m_mixer->removeSound(number);
    return false;
}

void WaveOutAudio::playSound(int number, int volume) {
    if (!m_mixer || m_unavailable) return;
    m_mixer->play(number, volume);
    if (m_feeder.joinable()) {
        SetEvent(m_ready.get());
        return;
    }
    // The device is opened by the feeding thread: finding and starting Windows' audio drivers
    // can take a few hundred milliseconds, which the window's first frame must not wait for.
    // The first rattle, already in the mixer, starts when the device is there.
    m_ready.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!m_ready) {
        m_unavailable = true;
        return;
    }
    m_stop = false;
    m_feeder = std::thread([this] {
        if (openDevice())
            feed();
        else
            m_unavailable = true;
    });
}

bool WaveOutAudio::openDevice() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(m_mixer->channels());
    format.nSamplesPerSec = static_cast<DWORD>(m_rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (waveOutOpen(&m_device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_ready.get()), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        m_device = nullptr;
        // Through the console like every other line: the C library's stderr is not the console
        // a program of the Windows subsystem attaches to.
        m_messages.tell("plomvex: no sound output, the dice roll silently");
        return false;
    }
    for (std::size_t i = 0; i < kBuffers; ++i) {
        m_buffers[i].assign(kBufferFrames * static_cast<std::size_t>(m_mixer->channels()), 0);
        m_headers[i] = WAVEHDR{};
        m_headers[i].lpData = reinterpret_cast<LPSTR>(m_buffers[i].data());
        m_headers[i].dwBufferLength = static_cast<DWORD>(m_buffers[i].size() * sizeof(std::int16_t));
        waveOutPrepareHeader(m_device, &m_headers[i], sizeof(WAVEHDR));
        // Marked done, so the feeder fills and queues each at once.
        m_headers[i].dwFlags |= WHDR_DONE;
    }
    return true;
}

void WaveOutAudio::feed() {
    while (!m_stop) {
        // With nothing left to play the device is given nothing more and the thread sleeps until
        // the next roll wakes it: an idle program costs no CPU.
        const bool idle = m_mixer->silent();
        for (auto& header : m_headers) {
            if (idle || !(header.dwFlags & WHDR_DONE)) continue;
            m_mixer->mix(reinterpret_cast<std::int16_t*>(header.lpData), kBufferFrames);
            header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            waveOutWrite(m_device, &header, sizeof(WAVEHDR));
        }
        WaitForSingleObject(m_ready.get(), idle ? INFINITE : 100);
    }
}

void WaveOutAudio::closeDevice() {
    if (!m_feeder.joinable()) return;
    m_stop = true;
    SetEvent(m_ready.get());
    m_feeder.join();
    if (!m_device) return;
    waveOutReset(m_device);
    for (auto& header : m_headers) waveOutUnprepareHeader(m_device, &header, sizeof(WAVEHDR));
    waveOutClose(m_device);
    m_device = nullptr;
}

}  // namespace plomvex
