/*
 * Synthesises half a second of knocking sounds and encodes samples as an Ogg Vorbis stream in
 * memory. synthesiseRattle has addImpact add each knock into one shared buffer, then fades the end
 * and scales the whole to a fixed peak. A single seeded generator supplies the shifts in time, the
 * pitches, the gains and the noise, so adding, dropping or reordering a draw changes everything
 * drawn after it. encodeVorbis sends three header packets and then the samples through libvorbis,
 * and collects the pages that libogg builds from the packets.
 */
#include "rattle.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace plomvex::artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLengthS = 0.5;
constexpr double kFadeOutS = 0.06;
constexpr double kPeak = 0.68;  // about -3.3 dBFS, room for the encoder's ripple
constexpr long kStreamSerial = 0x504C5658;

// Uniform in [lo, hi) from the raw generator: the standard distributions may differ between
// library versions, these bits may not.
double uniform(std::mt19937& rng, double lo, double hi) {
    // The top 24 bits divided by 2 to the 24th give a value from 0 to just below 1. A raw
    // 0x80000000 gives 0.5, which lands on 0 for the range -1 to 1.
    return lo + (hi - lo) * (double(rng() >> 8) / double(1u << 24));
}

// Constant-peak band-pass (RBJ cookbook).
class BandPass {
public:
    // The formula's middle input coefficient is zero for this filter, so there is no member for
    // it. The centre must lie below half the sample rate; the highest one used here is 3400 * 2.1
    // = 7140 Hz.
    BandPass(double centreHz, double q) {
        const double w = 2 * kPi * centreHz / kRattleRateHz;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        m_b0 = alpha / a0;
        m_b2 = -alpha / a0;
        m_a1 = -2 * std::cos(w) / a0;
        m_a2 = (1 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = m_b0 * x + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        // The older value has to be moved before the newer one is overwritten. Each call advances
        // the filter by one sample, so an instance serves one signal, fed in order.
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// One knock: a short scrape of filtered noise plus the ring of the struck wood.
void addImpact(std::vector<double>& out, std::mt19937& rng, double startS, double gain) {
    // startS must not be negative, since the result is an unsigned index. 0.004 s becomes sample
    // 176.
    const auto start = static_cast<std::size_t>(startS * kRattleRateHz);
    // Each draw stands in a statement of its own, which fixes the order in which the generator is
    // used.
    const double noiseHz = uniform(rng, 2200, 3400);
    const double woodHz = uniform(rng, 950, 1400);
    const double overtone = woodHz * uniform(rng, 2.6, 2.9);
    const double thumpHz = uniform(rng, 170, 230);
    BandPass noiseFilter(noiseHz, 1.3);
    BandPass airFilter(noiseHz * 2.1, 2.0);
    // 3969 samples. The slowest decay, 16 ms, has fallen below half a percent by then, so the
    // knock can stop here without a step.
    const auto length = static_cast<std::size_t>(0.09 * kRattleRateHz);
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double t = double(i) / kRattleRateHz;
        // Ramps up over 0.6 ms, about 26 samples, so that the noise does not start with a jump.
        const double attack = std::min(1.0, t / 0.0006);
        const double noise = uniform(rng, -1, 1);
        const double scrape = (noiseFilter(noise) * 1.6 + airFilter(noise) * 0.5) * std::exp(-t / 0.011);
        const double wood = std::sin(2 * kPi * woodHz * t) * std::exp(-t / 0.009) * 0.55 +
                            std::sin(2 * kPi * overtone * t) * std::exp(-t / 0.004) * 0.25;
        const double thump = std::sin(2 * kPi * thumpHz * t) * std::exp(-t / 0.016) * 0.22;
        // Added and not assigned, because a knock lasts 90 ms and the next can start before it has
        // died away.
        out[start + i] += gain * attack * (scrape + wood + thump);
    }
}

}  // namespace

std::vector<float> synthesiseRattle() {
    std::mt19937 rng(20260214u);
    const auto length = static_cast<std::size_t>(kLengthS * kRattleRateHz);
    std::vector<double> mix(length, 0.0);

    // Knocks come faster and softer as the dice settle.
    const double times[] = {0.004, 0.092, 0.168, 0.246, 0.312, 0.372};
    // One gain per entry of times; the loop runs over times and reads both with the same index.
    const double gains[] = {1.0, 0.82, 0.7, 0.5, 0.38, 0.22};
    for (std::size_t k = 0; k < std::size(times); ++k) {
        // The first knock stays at exactly 4 ms and draws nothing for its shift. The others start
        // at 80 ms or later even with the largest negative shift.
        const double jitter = k == 0 ? 0.0 : uniform(rng, -0.012, 0.012);
        addImpact(mix, rng, times[k] + jitter, gains[k] * uniform(rng, 0.85, 1.0));
    }

    const auto fadeStart = static_cast<std::size_t>((kLengthS - kFadeOutS) * kRattleRateHz);
    for (std::size_t i = fadeStart; i < length; ++i) {
        const double x = double(i - fadeStart) / double(length - fadeStart);
        // Half a cosine wave: the factor is 1 at the start of the fade, 0.5 in the middle and
        // close to 0 at the last sample.
        mix[i] *= 0.5 * (1 + std::cos(kPi * x));
    }
    double peak = 0;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    std::vector<float> samples(length);
    // Scaled after the fade, so the loudest remaining sample lands on kPeak. With a peak of 1.7, a
    // sample of 0.85 becomes 0.34.
    for (std::size_t i = 0; i < length; ++i) samples[i] = static_cast<float>(mix[i] * kPeak / peak);
    return samples;
}

namespace {

// The page points into buffers owned by the Ogg stream that later calls reuse, so both parts are
// copied out right away.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> encodeVorbis(const std::vector<float>& mono, int rateHz) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rateHz, 0.4f) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis_encode_init_vbr refused the settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kStreamSerial);

    std::vector<std::uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    // Vorbis requires this order: identification, comment, then codebooks.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    constexpr int kChunk = 1024;
    std::size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 22050 samples make 21 full chunks and one of 546. The pass after that gets 0, which
        // takes the other branch.
        const int count = static_cast<int>(std::min<std::size_t>(kChunk, mono.size() - done));
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            std::copy_n(mono.begin() + static_cast<std::ptrdiff_t>(done), count, buffer[0]);
            vorbis_analysis_wrote(&dsp, count);
            done += static_cast<std::size_t>(count);
        } else {
            // Writing zero samples tells the encoder that the input has ended, so that it can mark
            // its last packet.
            vorbis_analysis_wrote(&dsp, 0);
        }
        // One chunk can yield no block or several, and a block no finished page or several, so
        // each stage is drained before more samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page) != 0) ended = true;
                }
            }
        }
        if (count == 0 && !ended) {
            // Nothing more came out after the end was signalled: close the stream ourselves.
            while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
            ended = true;
        }
    }

    // Cleared in the reverse order of setting up, because the block refers to the dsp state and
    // that to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace plomvex::artgen
