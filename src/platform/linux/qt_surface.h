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

#include "media/canvas.h"
#include "media/display_list.h"
#include "media/picture_scale.h"
#include "platform/platform.h"

namespace plomvex {

class QtWindowSystem;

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

class QtSurface : public Surface {
public:
    // Unpaced, flips never wait for the display: for measuring what a pass itself costs.
    enum class Pacing { Refresh, None };
    explicit QtSurface(QtWindowSystem& windows, Pacing pacing = Pacing::Refresh);
    ~QtSurface() override;

    void openSurface(int x, int y, const StripGeometry& geometry) override;
    void flip() override;
    void clear(Colour colour) override;
    void beginDrawing() override;
    void drawPicture(const Picture* picture, int x, int y) override;
    void drawText(int x, int y, std::string_view utf8, Colour front, Colour back) override;
    void endDrawing() override;
    void displaySprite(const Picture* sprite, int x, int y, int intensity) override;
    void describe(std::string_view text) override;
    double pixelRatio() override { return m_ratio; }

    QWidget* widget() const { return m_widget; }
    // What the next flip will present, in device pixels.
    Picture backBuffer() const;
    const QImage& presented() const { return m_presented; }
    std::uint64_t presentations() const { return m_presentations; }

private:
    // A label's picture is known by its text, not by where the text lies, and by the ratio it
    // was drawn for. Looked up by a view of the text, so a pass allocates nothing.
    struct LabelKey {
        std::string text;
        std::uint32_t front;
        std::uint32_t back;
        double ratio;
    };
    struct LabelLookup {
        std::string_view text;
        std::uint32_t front;
        std::uint32_t back;
        double ratio;
    };
    struct LabelOrder {
        using is_transparent = void;
        static auto tied(const auto& k) {
            return std::tuple<std::string_view, std::uint32_t, std::uint32_t, double>(k.text, k.front, k.back, k.ratio);
        }
        bool operator()(const auto& a, const auto& b) const { return tied(a) < tied(b); }
    };
    const Picture& labelPicture(std::string_view utf8, Colour front, Colour back);
    int toDevice(int logical) const;
    // Sets the canvas, the font and the caches up for the widget's current pixel ratio.
    void adoptPixelRatio();
    void watchScreen(QScreen* screen);

    QtWindowSystem& m_windows;
    Pacing m_pacing;
    int m_width = 0;
    int m_height = 0;
    double m_ratio = 1;
    // Strip pixels to a picture's own pixel: the dice size.
    double m_scale = 1;
    // Device pixels to a picture's own pixel: what pictures and labels are drawn at.
    double m_pictureRatio = 1;
    bool m_ratioStale = false;
    std::unique_ptr<Canvas> m_canvas;
    DisplayList m_list;
    QImage m_presented;
    // A child of the main window, but it shows this surface's pictures: it goes with the surface
    // (or earlier, with the window).
    QPointer<StripWidget> m_widget;
    bool m_drawing = false;
    QFont m_font;
    int m_fontAscent = 0;
    int m_fontHeight = 0;
    std::map<LabelKey, Picture, LabelOrder> m_labels;
    // The pictures at the device ratio times the dice size.
    DevicePictures m_pictures;
    std::string m_description;
    std::chrono::steady_clock::time_point m_lastPresent{};
    std::chrono::nanoseconds m_interval{};  // 0 until looked up
    QMetaObject::Connection m_rateWatch;
    std::uint64_t m_presentations = 0;
};

// A crisp font with Cyrillic whose characters are about 8 pixels wide at ratio 1, sized for that
// many device pixels to a pixel (the screen's density times the dice size).
QFont labelFont(double pixelRatio = 1);

}  // namespace plomvex
