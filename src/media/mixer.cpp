/*
 * Keeps sounds by number and adds their running playbacks into one 16-bit buffer, with a single
 * mutex guarding both. Each playback points at a stored sound and remembers its own position and
 * gain. Playbacks of a sound therefore have to end before that sound is replaced or erased.
 */
#include "media/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plomvex {

// Level 50 gives 2000 × 1.69897 - 4000 = -602.06, floored to -603, a gain of about 0.4995.
double volumeGain(int volume) {
    volume = std::clamp(volume, 0, 100);
    // Exactly 0.0, the value play() tests for to skip silent playbacks.
    if (volume == 0) return 0.0;
    // log10(v) - 2 rather than log10(v / 100), so that 10 and 1 land exactly on -2000 and -4000.
    const double hundredthsDb = std::floor(2000.0 * std::log10(static_cast<double>(volume)) - 4000.0);
    return std::pow(10.0, hundredthsDb / 2000.0);
}

// The caller must hold m_mutex. Sounds are matched by address, not by content.
void Mixer::endPlaybacksOf(const Pcm& sound) {
    std::erase_if(m_playbacks, [&](const Playback& playback) { return playback.sound == &sound; });
}

void Mixer::setSound(int number, Pcm sound) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_sounds.find(number);
    if (found == m_sounds.end()) {
        m_sounds.emplace(number, std::move(sound));
        return;
    }
    // Must come before the assignment: an old position could lie past the end of a shorter new
    // sound.
    endPlaybacksOf(found->second);
    found->second = std::move(sound);
}

void Mixer::removeSound(int number) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_sounds.find(number);
    if (found == m_sounds.end()) return;
    endPlaybacksOf(found->second);
    m_sounds.erase(found);
}

void Mixer::play(int number, int volume) {
    const double gain = volumeGain(volume);
    const std::lock_guard lock(m_mutex);
    const auto found = m_sounds.find(number);
    if (gain == 0.0 || found == m_sounds.end() || found->second.samples.empty()) return;
    const Playback playback{&found->second, 0, gain, ++m_startCount};
    if (m_playbacks.size() < kMaxPlaybacks) {
        m_playbacks.push_back(playback);
        return;
    }
    *std::min_element(m_playbacks.begin(), m_playbacks.end(),
                      [](const Playback& a, const Playback& b) { return a.startOrder < b.startOrder; }) = playback;
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
    // Summed a chunk at a time in 32 bits, where kMaxPlaybacks full-scale playbacks cannot
    // overflow.
    static_assert(kMaxPlaybacks * 32768 <= 0x7FFFFFFF);
    constexpr std::size_t kChunkSamples = 1024;
    const std::size_t channels = static_cast<std::size_t>(std::max(m_channels, 1));
    // Rounded down to whole frames: 6 channels give 1024 - 4 = 1020 samples.
    const std::size_t chunk = kChunkSamples - kChunkSamples % channels;
    std::array<std::int32_t, kChunkSamples> sum;

    const std::lock_guard lock(m_mutex);
    const std::size_t total = frames * channels;
    for (std::size_t done = 0; done < total;) {
        const std::size_t count = std::min(chunk, total - done);
        std::fill_n(sum.begin(), count, 0);
        for (std::size_t p = 0; p < m_playbacks.size();) {
            Playback& playback = m_playbacks[p];
            const std::vector<std::int16_t>& samples = playback.sound->samples;
            // Cannot wrap below zero, since a playback that reaches its end is removed at once.
            const std::size_t take = std::min(count, samples.size() - playback.position);
            for (std::size_t i = 0; i < take; ++i)
                sum[i] += static_cast<std::int32_t>(std::lround(samples[playback.position + i] * playback.gain));
            playback.position += take;
            if (playback.position < samples.size()) {
                ++p;
                continue;
            }
            // Finished: the last one takes its place, so the order of mixing does not matter.
            playback = m_playbacks.back();
            // p is not advanced, so the playback moved into this slot is mixed next for the same
            // chunk.
            m_playbacks.pop_back();
        }
        // Clipped only after everything is added: 30000 + 10000 - 10000 stays 30000, where
        // clipping at each step would give 22767.
        for (std::size_t i = 0; i < count; ++i)
            out[done + i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
        done += count;
    }
}

bool Mixer::silent() {
    const std::lock_guard lock(m_mutex);
    return m_playbacks.empty();
}

}  // namespace plomvex
