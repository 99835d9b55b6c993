#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "media/canvas.h"
#include "media/display_list.h"
#include "media/picture_scale.h"
#include "platform/platform.h"

namespace plomvex {

// What a surface's edge does for the strip's drawing: the glyphs of the labels' face, which only
// the system's own font rendering can make.
class GlyphPainter {
public:
    virtual ~GlyphPainter() = default;
    // How many device pixels one character ('0') of the labels' face advances at a height of
    // `pixels` device pixels.
    virtual int advanceAt(int pixels) = 0;
    // The text in the labels' face at `pixels`, its glyphs in front on a box of back that covers
    // its whole extent: opaque 0xFFRRGGBB pixels, at least 1 x 1.
    virtual Picture drawRun(std::string_view utf8, int pixels, Colour front, Colour back) = 0;
};

// The labels' height in device pixels at `ratio` device pixels to a picture's pixel: 13 pixels at
// ratio 1, drawn that much taller on a denser screen or with larger dice, never scaled up. Labels
// are placed by eight strip pixels a character: where hinting rounds the advance away from that
// at this size, a neighbouring size that keeps it is taken, or long labels would drift off their
// dice's centres.
int labelPixelSize(double ratio, GlyphPainter& glyphs);

// How long one display refresh lasts; a rate the system does not know or gets wrong (outside
// 20 to 1000 Hz) counts as 60 Hz.
std::chrono::nanoseconds refreshInterval(double hz);

// At most one presentation per display refresh, as a retrace-synchronised flip would give.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // How long to wait at `now` before presenting; 0 for the first presentation.
    std::chrono::nanoseconds waitBeforePresent(Clock::time_point now, std::chrono::nanoseconds interval) const;
    void presented(Clock::time_point at) { m_lastPresent = at; }

private:
    Clock::time_point m_lastPresent{};
};

// A picture at another size for a canvas of another density: smoothly from a large form, pixel
// by pixel from a picture that has none.
Picture scaledForDevice(const Picture& source, int width, int height, bool smooth);

// The strip's drawing, the same on every system: the back buffer at the device resolution, the
// pictures at the ratio and the dice size from their large forms where those are finer, the
// labels drawn once each in their face and then copied like pictures. A surface puts what this
// rendered on its screen.
class StripRenderer {
public:
    explicit StripRenderer(GlyphPainter& glyphs);

    // A new back buffer for the geometry at `ratio` device pixels to a strip pixel.
    void open(const StripGeometry& geometry, double ratio);
    // The same strip at another ratio; nothing when the ratio is the same.
    void adoptRatio(double ratio);
    bool isOpen() const { return m_canvas != nullptr; }
    // Device pixels to a strip pixel.
    double ratio() const { return m_ratio; }

    void clear(Colour colour);
    void beginDrawing() { m_drawing = isOpen(); }
    void drawPicture(const Picture* picture, int x, int y);
    // A picture made at the device's size, copied as it is.
    void drawDevicePicture(const Picture* picture, int x, int y);
    void drawText(int x, int y, std::string_view utf8, Colour front, Colour back);
    void endDrawing() { m_drawing = false; }
    void displaySprite(const Picture* sprite, int x, int y, int intensity);

    // Brings the back buffer to what was drawn since; true when it changed.
    bool render();
    // The device boxes the last render changed.
    const std::vector<Box>& changed() const { return m_list.changed(); }
    // The rendered back buffer, opaque 0xFFRRGGBB; null before open.
    const Picture* pixels() const { return m_canvas ? &m_canvas->pixels() : nullptr; }
    // What the next render will leave, in device pixels.
    Picture backBuffer() const { return m_canvas ? m_list.preview(*m_canvas) : Picture{}; }
    // A strip position in device pixels.
    int toDevice(int strip) const;
    // Device pixels to a picture's pixel: the ratio times the dice size.
    double pictureRatio() const { return m_pictureRatio; }
    int labelPixels() const { return m_labelPixels; }

private:
    void setUp();
    const Picture& labelPicture(std::string_view utf8, Colour front, Colour back);

    GlyphPainter& m_glyphs;
    int m_width = 0;
    int m_height = 0;
    double m_scale = 1;
    double m_ratio = 1;
    double m_pictureRatio = 1;
    int m_labelPixels = 13;
    bool m_drawing = false;
    std::unique_ptr<Canvas> m_canvas;
    DisplayList m_list;
    DevicePictures m_pictures{scaledForDevice};
    // A label's picture is known by its text, colours and size, not by where it lies. Looked up
    // by a view of the text, so a pass allocates nothing.
    struct LabelOrder {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::tuple<std::string_view, Colour, Colour, int>(std::get<0>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a)) <
                   std::tuple<std::string_view, Colour, Colour, int>(std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b));
        }
    };
    std::map<std::tuple<std::string, Colour, Colour, int>, Picture, LabelOrder> m_labels;
};

}  // namespace plomvex
