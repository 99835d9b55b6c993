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

#include "platform/canvas.h"
#include "platform/display_list.h"
#include "platform/platform.h"

namespace plomvex {

class QtWindowSystem;

// The strip's own native window: it only ever shows the last presented picture.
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

    void openSurface(int x, int y, int width, int height) override;
    void flip() override;
    void clear(std::uint32_t colour) override;
    void beginDrawing() override;
    void drawPicture(const Picture* picture, int x, int y) override;
    void drawText(int x, int y, std::string_view utf8, std::uint32_t front, std::uint32_t back) override;
    void endDrawing() override;
    void displaySprite(const Picture* sprite, int x, int y, int intensity) override;
    void describe(std::string_view text) override;

    QWidget* widget() const { return m_widget; }
    // What the next flip will present.
    Picture backBuffer() const;
    const QImage& presented() const { return m_presented; }
    std::uint64_t presentations() const { return m_presentations; }

private:
    struct LabelKey {
        const char* text;
        std::size_t size;
        std::uint32_t front;
        std::uint32_t back;
        auto operator<=>(const LabelKey&) const = default;
    };
    const Picture& labelPicture(std::string_view utf8, std::uint32_t front, std::uint32_t back);
    void watchRefreshRate(QScreen* screen);

    QtWindowSystem& m_windows;
    Pacing m_pacing;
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
    std::map<LabelKey, Picture> m_labels;
    std::string m_description;
    std::chrono::steady_clock::time_point m_lastPresent{};
    std::chrono::nanoseconds m_interval{};  // 0 until looked up
    QMetaObject::Connection m_rateWatch;
    std::uint64_t m_presentations = 0;
};

// A crisp font with Cyrillic whose characters are about 8 pixels wide.
QFont labelFont();

}  // namespace plomvex
