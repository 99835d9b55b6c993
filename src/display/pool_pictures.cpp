#include "display/pool_pictures.h"

#include <cmath>
#include <memory>
#include <string>

#include "media/decoders.h"

namespace plomvex {

namespace {


// A part of a die's box (left, top, width, height in Normal pixels) drawn by a rule over the whole
// box as the unit square, with its form at twice the size drawn by the same rule, so that the
// marks stay crisp on dense screens and at the larger sizes.
template <class Rule>
Picture drawnPart(Rule rule, int left, int top, int width, int height) {
    auto at = [&](int scale) {
        Picture p;
        p.width = width * scale;
        p.height = height * scale;
        p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
        const double side = 64.0 * scale;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.pixels[static_cast<std::size_t>(y) * p.width + x] =
                    rule((left * scale + x + 0.5) / side, (top * scale + y + 0.5) / side, 1.0 / side);
        p.fingerprint = fingerprintOf(p);
        return p;
    };
    Picture picture = at(1);
    picture.detail = std::make_shared<const Picture>(at(2));
    return picture;
}

template <class Rule>
Picture drawn(Rule rule) {
    return drawnPart(rule, 0, 0, 64, 64);
}

template <class Rule>
DieMark mark(Rule rule, int left, int top, int width, int height) {
    return {drawnPart(rule, left, top, width, height), left, top};
}

// How much of a pixel `pixel` wide lies within `distance` of an edge at `reach`: smooth edges.
double cover(double distance, double reach, double pixel) {
    const double inside = (reach - distance) / pixel + 0.5;
    return inside <= 0 ? 0 : inside >= 1 ? 1 : inside;
}

std::uint32_t withAlpha(double alpha, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return argb(static_cast<std::uint32_t>(std::lround(alpha * 255)), r, g, b);
}

// A rounded square a little inside the die's box, ivory with a darker rim.
Picture plainBody() {
    return drawn([](double x, double y, double pixel) {
        const double inset = 0.06, radius = 0.16;
        const double dx = std::fmax(std::fabs(x - 0.5) - (0.5 - inset - radius), 0);
        const double dy = std::fmax(std::fabs(y - 0.5) - (0.5 - inset - radius), 0);
        const double d = std::hypot(dx, dy);
        const double body = cover(d, radius, pixel);
        const double rim = body * (1 - cover(d, radius - 0.035, pixel));
        const std::uint32_t fill = argb(0, 232, 226, 208);
        if (body == 0) return argb(255, 0, 0, 0);
        // Opaque: the body is copied as the faces are, so it is blended with the strip's black here.
        auto mix = [&](std::uint32_t c, std::uint32_t rimC) {
            return static_cast<std::uint32_t>(std::lround(body * ((1 - rim) * c + rim * rimC)));
        };
        return argb(255, mix((fill >> 16) & 0xFF, 120), mix((fill >> 8) & 0xFF, 112), mix(fill & 0xFF, 96));
    });
}

}  // namespace

void loadPoolPictures(Media& media, FileSystem&) {
    if (media.pool.loaded) return;
    media.pool.loaded = true;
    PoolMarks& m = media.pool;
    m.body = plainBody();
    // A face a reroll replaced: struck through corner to corner.
    const auto cross = [](double x, double y, double pixel) {
        const double d = std::fmin(std::fabs(x - y), std::fabs(x + y - 1)) / std::sqrt(2.0);
        const double inBox = x > 0.08 && x < 0.92 && y > 0.08 && y < 0.92 ? 1 : 0;
        return withAlpha(0.9 * inBox * cover(d, 0.035, pixel), 230, 40, 40);
    };
    m.crossed = {mark(cross, 4, 4, 56, 56)};
    // The exploding face: a star of light in the top right corner.
    const auto star = [](double x, double y, double pixel) {
        const double dx = x - 0.84, dy = y - 0.16;
        const double angle = std::atan2(dy, dx);
        const double reach = 0.09 + 0.05 * std::cos(8 * angle);
        return withAlpha(cover(std::hypot(dx, dy), reach, pixel), 255, 170, 20);
    };
    m.exploded = {mark(star, 44, 0, 20, 20)};
    // The die an explosion added: a small arrow from the one before it, at its top left.
    const auto arrow = [](double x, double y, double) {
        const double dx = x - 0.04, dy = std::fabs(y - 0.16);
        return withAlpha(dx >= 0 && dx <= 0.14 && dy <= 0.09 * (1 - dx / 0.14) ? 1 : 0, 255, 170, 20);
    };
    m.extra = {mark(arrow, 2, 4, 10, 13)};
    // Counted as a success: a green frame, in four strips along the edges.
    const auto frame = [](double x, double y, double pixel) {
        const double edge = std::fmin(std::fmin(x, 1 - x), std::fmin(y, 1 - y));
        return withAlpha(cover(edge, 0.05, pixel), 60, 200, 90);
    };
    m.counted = {mark(frame, 0, 0, 64, 4), mark(frame, 0, 60, 64, 4), mark(frame, 0, 4, 4, 56), mark(frame, 60, 4, 4, 56)};
}

namespace {

Picture darkened(const Picture& face) {
    Picture p;
    p.width = face.width;
    p.height = face.height;
    p.pixels.reserve(face.pixels.size());
    for (const std::uint32_t c : face.pixels)
        p.pixels.push_back(argb(c >> 24, dimmedChannel((c >> 16) & 0xFF), dimmedChannel((c >> 8) & 0xFF), dimmedChannel(c & 0xFF)));
    p.fingerprint = fingerprintOf(p);
    return p;
}

}  // namespace

const Picture& dimmedFace(PoolMarks& marks, const Picture& face) {
    const std::uint64_t key = face.fingerprint ? face.fingerprint : fingerprintOf(face);
    if (auto it = marks.dimmed.find(key); it != marks.dimmed.end()) return it->second;
    Picture dark = darkened(face);
    if (face.detail) dark.detail = std::make_shared<const Picture>(darkened(*face.detail));
    return marks.dimmed.emplace(key, std::move(dark)).first->second;
}


}  // namespace plomvex
