#pragma once

#include <chrono>
#include <cstdio>

#include "platform/platform.h"

namespace plomvex {

// With PLOMVEX_TRACE=1 the program tells on stderr when it plays a sound and when it first
// presents the strip, the strip's size ("strip width height") and where the first drawn strip
// put each picture ("picture x y width
// height", the dice in order), so tests and measurements can see what a player hears and sees
// without knowing the strip's geometry themselves.
class TracingSound : public SoundOutput {
public:
    explicit TracingSound(SoundOutput& inner) : m_inner(inner) {}
    bool loadSound(int number, std::span<const std::uint8_t> bytes) override { return m_inner.loadSound(number, bytes); }
    void playSound(int number, int volume) override {
        std::fprintf(stderr, "sound %d volume %d\n", number, volume);
        m_inner.playSound(number, volume);
    }

private:
    SoundOutput& m_inner;
};

class TracingSurface : public Surface {
public:
    TracingSurface(Surface& inner, std::chrono::steady_clock::time_point start) : m_inner(inner), m_start(start) {}
    ~TracingSurface() override { std::fprintf(stderr, "flips %lld\n", m_flips); }
    TracingSurface(const TracingSurface&) = delete;
    TracingSurface& operator=(const TracingSurface&) = delete;
    void openSurface(int x, int y, const StripGeometry& geometry) override {
        std::fprintf(stderr, "strip %d %d\n", geometry.width(), geometry.height());
        m_geometry = geometry;
        m_inner.openSurface(x, y, geometry);
    }
    void flip() override {
        m_inner.flip();
        if (++m_flips == 2) {
            // The second flip is the first to show a drawn strip.
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_start);
            std::fprintf(stderr, "first frame %lld us\n", static_cast<long long>(us.count()));
        }
    }
    void clear(Colour colour) override { m_inner.clear(colour); }
    void beginDrawing() override { m_inner.beginDrawing(); }
    void drawPicture(const Picture* p, int x, int y) override {
        if (m_flips == 1 && p)
            std::fprintf(stderr, "picture %d %d %d %d\n", x, y, m_geometry.scaled(p->width), m_geometry.scaled(p->height));
        m_inner.drawPicture(p, x, y);
    }
    void drawText(int x, int y, std::string_view t, Colour f, Colour b) override { m_inner.drawText(x, y, t, f, b); }
    void endDrawing() override { m_inner.endDrawing(); }
    void displaySprite(const Picture* p, int x, int y, int i) override { m_inner.displaySprite(p, x, y, i); }
    void describe(std::string_view text) override { m_inner.describe(text); }
    double pixelRatio() override { return m_inner.pixelRatio(); }
    NativeWindow nativeStrip() const override { return m_inner.nativeStrip(); }
    GlyphPainter* glyphPainter() override { return m_inner.glyphPainter(); }
    void drawDevicePicture(const Picture* p, int x, int y) override { m_inner.drawDevicePicture(p, x, y); }

private:
    Surface& m_inner;
    StripGeometry m_geometry;
    std::chrono::steady_clock::time_point m_start;
    long long m_flips = 0;
};

}  // namespace plomvex
