#include "media/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace plomvex {

namespace {

struct Tap {
    int index;
    double weight;
};

// For each of `out` pixels along one axis, the source pixels it takes and their weights, which
// add up to 1.
std::vector<std::vector<Tap>> axisTaps(int in, int out) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(out));
    if (out >= in) {
        // Pixel centres mapped exactly: centre i lies at ((2i + 1) in - out) / (2 out) in the
        // source, kept in whole numbers so that equal sizes copy without rounding.
        const long long twice = 2LL * out;
        for (int i = 0; i < out; ++i) {
            const long long position = (2LL * i + 1) * in - out;
            const long long below = position >= 0 ? position / twice : -((-position + twice - 1) / twice);
            const double fraction = static_cast<double>(position - below * twice) / static_cast<double>(twice);
            const int first = std::clamp(static_cast<int>(below), 0, in - 1);
            const int second = std::clamp(static_cast<int>(below) + 1, 0, in - 1);
            taps[i].push_back({first, 1 - fraction});
            if (fraction > 0) taps[i].push_back({second, fraction});
        }
        return taps;
    }
    // Output pixel i covers [i in / out, (i + 1) in / out) of the source; in units of 1 / out
    // that is [i in, (i + 1) in), and source pixel k is [k out, (k + 1) out).
    for (int i = 0; i < out; ++i) {
        const long long from = static_cast<long long>(i) * in;
        const long long to = from + in;
        for (long long k = from / out; k * out < to; ++k) {
            const long long overlap = std::min(to, (k + 1) * out) - std::max(from, k * out);
            if (overlap > 0) taps[i].push_back({static_cast<int>(k), static_cast<double>(overlap) / in});
        }
    }
    return taps;
}

}  // namespace

Picture scaleSmoothly(const Picture& source, int width, int height) {
    Picture out;
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    const auto columns = axisTaps(source.width, width);
    const auto rows = axisTaps(source.height, height);
    // The rows first: alpha and alpha-weighted colour of each source column at each output row.
    struct Sum {
        double a = 0, r = 0, g = 0, b = 0;
    };
    std::vector<Sum> between(static_cast<std::size_t>(source.width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < source.width; ++x) {
            Sum s;
            for (const Tap& t : rows[y]) {
                const std::uint32_t p = source.at(x, t.index);
                const double a = static_cast<double>(p >> 24) * t.weight;
                s.a += a;
                s.r += a * ((p >> 16) & 0xFF);
                s.g += a * ((p >> 8) & 0xFF);
                s.b += a * (p & 0xFF);
            }
            between[static_cast<std::size_t>(y) * source.width + x] = s;
        }
    const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Sum s;
            for (const Tap& t : columns[x]) {
                const Sum& c = between[static_cast<std::size_t>(y) * source.width + t.index];
                s.a += c.a * t.weight;
                s.r += c.r * t.weight;
                s.g += c.g * t.weight;
                s.b += c.b * t.weight;
            }
            const std::uint32_t alpha = channel(s.a);
            // Back to straight alpha: the colour is the alpha-weighted mean, untouched by clear pixels.
            out.pixels[static_cast<std::size_t>(y) * width + x] =
                alpha == 0 ? 0 : argb(alpha, channel(s.r / s.a), channel(s.g / s.a), channel(s.b / s.a));
        }
    out.fingerprint = fingerprintOf(out);
    return out;
}

Picture scaleNearest(const Picture& source, int width, int height) {
    Picture out;
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>((2LL * y + 1) * source.height / (2LL * height));
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>((2LL * x + 1) * source.width / (2LL * width));
            out.pixels[static_cast<std::size_t>(y) * width + x] = source.at(sx, sy);
        }
    }
    out.fingerprint = fingerprintOf(out);
    return out;
}

void DevicePictures::setRatio(double ratio) {
    if (ratio == m_ratio) return;
    m_ratio = ratio;
    m_scaled.clear();
}

const Picture& DevicePictures::at(const Picture& picture) {
    if (m_ratio == 1) return picture;
    const Picture* detail = picture.detail.get();
    if (detail && (detail->width != 2 * picture.width || detail->height != 2 * picture.height)) detail = nullptr;
    if (detail && m_ratio == 2) return *detail;
    // Known by the picture and the large form it has, if any: the same pixels can be a picture of
    // their own and another's large form, which come out at different sizes.
    const auto fingerprint = [](const Picture& p) { return p.fingerprint != 0 ? p.fingerprint : fingerprintOf(p); };
    const std::uint64_t id = fingerprint(picture) * 0x9E3779B97F4A7C15ull + (detail ? fingerprint(*detail) : 0);
    if (auto it = m_scaled.find(id); it != m_scaled.end()) return it->second;
    // Few pictures are ever shown; the limit only matters for a session spent on many kinds.
    if (m_scaled.size() >= 64) m_scaled.clear();
    const int width = std::max(1, static_cast<int>(std::lround(picture.width * m_ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.height * m_ratio)));
    return m_scaled.emplace(id, m_scaler(detail ? *detail : picture, width, height, detail != nullptr)).first->second;
}

}  // namespace plomvex
