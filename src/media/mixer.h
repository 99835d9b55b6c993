#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "media/picture.h"

namespace plomvex {

// The factor a volume level applies to the samples: level v (0..100, outside clamped) plays at
// floor(2000 log10(v / 100)) hundredths of a decibel, so 100 is the sound's own level, 50 about
// half and 0 silence.
double volumeGain(int volume);

// Sums the playbacks of sounds held in memory into one 16-bit output. play() runs on the
// program's thread, mix() on the audio device's; each holds the lock only for its own work, and
// mix() never allocates.
class Mixer {
public:
    // Overlapping playbacks are never cut off in use: a ten-second sound restarted a hundred
    // times a second (faster than any list can change) stays below this. Beyond it, the playback
    // that started first gives way, which bounds the mixing work; 1024 full-scale playbacks still
    // sum within 32 bits.
    static constexpr std::size_t kMaxPlaybacks = 1024;

    explicit Mixer(int channels) : m_channels(channels) {}

    int channels() const { return m_channels; }

    // The sound must already be in the output's channels and rate. Replacing a sound ends the
    // playbacks of the old one.
    void setSound(int number, Pcm sound);
    void removeSound(int number);

    // A new playback from the start, mixed with those still running. At kMaxPlaybacks the
    // playback that started first gives way. Unknown numbers and level 0 play nothing.
    void play(int number, int volume);

    // Fills frames × channels interleaved samples; clips the sum at the 16-bit limits.
    void mix(std::int16_t* out, std::size_t frames);

    // True when no playback has anything left to mix.
    bool silent();

private:
    struct Playback {
        const Pcm* sound = nullptr;
        std::size_t position = 0;  // in samples, not frames
        double gain = 0.0;
        std::uint64_t startOrder = 0;
    };

    void endPlaybacksOf(const Pcm& sound);

    const int m_channels;
    std::mutex m_mutex;
    std::map<int, Pcm> m_sounds;  // a map keeps each Pcm in place while playbacks point at it
    // Only the running ones; play() adds, mix() drops the finished ones without allocating.
    std::vector<Playback> m_playbacks;
    std::uint64_t m_startCount = 0;
};

}  // namespace plomvex
