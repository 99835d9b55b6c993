#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/platform.h"
#include "platform/strip_renderer.h"

namespace plomvex {


// The strip's own native window: it only ever shows the last presented picture, which is
// drawn at the screen's device resolution and shown pixel for pixel.
class StripWidget : public QWidget {
public:
    StripWidget(QWidget* parent, const QImage& presented);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& m_presented;
};

// The labels' glyphs, by Qt's font rendering.
class QtGlyphPainter : public GlyphPainter {
public:
    int advanceAt(int pixels) override;
    Picture drawRun(std::string_view utf8, int pixels, Colour front, Colour back) override;
};

class QtSurface : public Surface {
public:
    // Unpaced, flips never wait for the display: for measuring what a pass itself costs.
    enum class Pacing { Refresh, None };
    explicit QtSurface(WindowHost& windows, Pacing pacing = Pacing::Refresh);
    ~QtSurface() override;

    void openSurface(int x, int y, const StripGeometry& geometry) override;
    void flip() override;
    void clear(Colour colour) override;
    void beginDrawing() override { m_renderer.beginDrawing(); }
    void drawPicture(const Picture* picture, int x, int y) override { m_renderer.drawPicture(picture, x, y); }
    void drawDevicePicture(const Picture* picture, int x, int y) override { m_renderer.drawDevicePicture(picture, x, y); }
    GlyphPainter* glyphPainter() override { return &m_glyphs; }
    void drawText(int x, int y, std::string_view utf8, Colour front, Colour back) override {
        m_renderer.drawText(x, y, utf8, front, back);
    }
    void endDrawing() override { m_renderer.endDrawing(); }
    void displaySprite(const Picture* sprite, int x, int y, int intensity) override {
        m_renderer.displaySprite(sprite, x, y, intensity);
    }
    void describe(std::string_view text) override;
    double pixelRatio() override { return m_renderer.ratio(); }

    QWidget* widget() const { return m_widget; }
    NativeWindow nativeStrip() const override { return {m_widget.data()}; }
    // What the next flip will present, in device pixels.
    Picture backBuffer() const { return m_renderer.backBuffer(); }
    const QImage& presented() const { return m_presented; }
    std::uint64_t presentations() const { return m_presentations; }

private:
    // Sets the renderer up for the widget's current pixel ratio.
    void adoptPixelRatio();
    // The window shows the renderer's canvas as it is.
    void showCanvas();
    void watchScreen(QScreen* screen);
    // Unmapped, then deleted.
    void dropWidget();

    WindowHost& m_windows;
    Pacing m_pacing;
    QtGlyphPainter m_glyphs;
    StripRenderer m_renderer{m_glyphs};
    bool m_ratioStale = false;
    QImage m_presented;
    // A child of the main window, but it shows this surface's pictures: it goes with the surface
    // (or earlier, with the window).
    QPointer<StripWidget> m_widget;
    std::string m_description;
    FramePacer m_pacer;
    std::chrono::nanoseconds m_interval{};  // 0 until looked up
    QMetaObject::Connection m_rateWatch;
    std::uint64_t m_presentations = 0;
};

// The labels' face at a height of `pixels` device pixels: crisp, with Cyrillic, monospaced.
QFont labelFace(int pixels);
// The labels' face as the strip draws it at `pixelRatio` device pixels to a picture's pixel (the
// screen's density times the dice size): about 8 pixels a character at ratio 1.
QFont labelFont(double pixelRatio = 1);

}  // namespace plomvex
