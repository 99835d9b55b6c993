#include "platform/linux/qt_surface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/linux/qt_window_system.h"

namespace plomvex {

namespace {

QColor toQColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::chrono::nanoseconds refreshInterval(const QWidget* widget) {
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    double hz = screen ? screen->refreshRate() : 60.0;
    if (!(hz >= 20.0 && hz <= 1000.0)) hz = 60.0;
    return std::chrono::nanoseconds(static_cast<long long>(1e9 / hz));
}

// A 32-bit QImage (ARGB32 or RGB32) as a picture the drawing list can copy.
Picture pictureFrom(const QImage& image) {
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[static_cast<std::size_t>(y) * picture.width], image.constScanLine(y),
                    static_cast<std::size_t>(picture.width) * 4);
    picture.fingerprint = fingerprintOf(picture);
    return picture;
}

// From the large picture smoothly, in premultiplied form so clear pixels lend no colour to the
// edges; from the small one pixel by pixel, as it was always shown on such screens.
Picture scaledForDevice(const Picture& source, int width, int height, bool smooth) {
    const QImage image(reinterpret_cast<const uchar*>(source.pixels.data()), source.width, source.height,
                       source.width * 4, QImage::Format_ARGB32);
    return pictureFrom(smooth ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32)
                              : image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_ARGB32));
}

}  // namespace

QFont labelFont(double pixelRatio) {
    // DejaVu Sans Mono at 13 pixels, hinted and without smoothing, is crisp, has Cyrillic and
    // advances exactly 8 pixels a character, so every label sits centred under its die. On a
    // denser screen the same font is drawn at that many device pixels, never scaled up.
    static const QString kFamily = QStringLiteral("DejaVu Sans Mono");
    QFont font(kFamily);
    const int pixels = std::max(1, static_cast<int>(std::lround(13 * pixelRatio)));
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (QFontInfo(font).family() != kFamily)
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    if (QFontInfo(font).family() != kFamily) font.setStyleHint(QFont::Monospace);
    // Labels are placed by eight strip pixels a character: where hinting rounds the advance
    // away from that at this size, a neighbouring size that keeps it is taken, or long labels
    // would drift off their dice's centres.
    const int advance = static_cast<int>(std::lround(8 * pixelRatio));
    for (const int step : {0, -1, 1, -2, 2}) {
        QFont candidate = font;
        candidate.setPixelSize(std::max(1, pixels + step));
        if (QFontMetrics(candidate).horizontalAdvance(QLatin1Char('0')) == advance) return candidate;
    }
    return font;
}

StripWidget::StripWidget(QWidget* parent, const QImage& presented) : QWidget(parent), m_presented(presented) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void StripWidget::paintEvent(QPaintEvent* event) {
    // The picture carries the screen's device pixel ratio, so it lands one pixel on one device
    // pixel. Drawn whole and cut by the region: parts of it would start between device pixels
    // at ratios like 1.5.
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setClipRegion(event->region());
    p.drawImage(QPointF(0, 0), m_presented);
}

QtSurface::QtSurface(QtWindowSystem& windows, Pacing pacing)
    : m_windows(windows), m_pacing(pacing), m_pictures(scaledForDevice) {}

QtSurface::~QtSurface() { delete m_widget; }

void QtSurface::openSurface(int x, int y, const StripGeometry& geometry) {
    const int width = geometry.width();
    const int height = geometry.height();
    m_width = width;
    m_height = height;
    m_scale = geometry.scale();
    // A new size needs a new canvas even on the same screen.
    m_canvas.reset();
    if (QWidget* parent = m_windows.mainWindow()) {
        // Opened again at another size, the strip keeps its native window and only resizes it.
        // Qt's X11 plugin remembers the window a button went down in until the button comes up,
        // and a native window destroyed meanwhile leaves that record pointing at freed memory,
        // which the next window hidden anywhere in the program reads (Qt 6.4).
        const bool create = !m_widget || m_widget->parentWidget() != parent;
        if (create) {
            delete m_widget;
            m_widget = new StripWidget(parent, m_presented);
            if (!m_description.empty())
                m_widget->setAccessibleName(QString::fromUtf8(m_description.data(), static_cast<qsizetype>(m_description.size())));
        }
        m_widget->setFixedSize(width, height);
        m_widget->setGeometry(x, y, width, height);
        m_widget->show();
        // Looked up again only when the window moves to another screen or the rate changes.
        if (QWindow* window = parent->windowHandle()) {
            watchScreen(window->screen());
            if (create)
                QObject::connect(window, &QWindow::screenChanged, m_widget, [this](QScreen* screen) { watchScreen(screen); });
        }
    }
    adoptPixelRatio();
}

void QtSurface::adoptPixelRatio() {
    m_ratioStale = false;
    const double ratio = m_widget ? m_widget->devicePixelRatioF() : 1.0;
    if (m_canvas && ratio == m_ratio) return;
    m_ratio = ratio > 0 ? ratio : 1.0;
    m_pictureRatio = m_ratio * m_scale;
    m_canvas = std::make_unique<Canvas>(static_cast<int>(std::ceil(m_width * m_ratio)),
                                        static_cast<int>(std::ceil(m_height * m_ratio)));
    // The canvas only changes when a flip renders onto it, so the window shows it directly: its
    // opaque 0xFFRRGGBB pixels are already what Format_RGB32 expects.
    auto& canvas = m_canvas->pixels();
    m_presented = QImage(reinterpret_cast<uchar*>(canvas.pixels.data()), canvas.width, canvas.height, canvas.width * 4,
                         QImage::Format_RGB32);
    m_presented.setDevicePixelRatio(m_ratio);
    m_list = DisplayList{};
    m_pictures.setRatio(m_pictureRatio);
    m_font = labelFont(m_pictureRatio);
    const QFontMetrics metrics(m_font);
    m_fontAscent = metrics.ascent();
    m_fontHeight = metrics.height();
}

void QtSurface::watchScreen(QScreen* screen) {
    // Another screen can have another density; the next pass's drawing starts on a canvas for it.
    m_ratioStale = true;
    m_interval = {};
    QObject::disconnect(m_rateWatch);
    if (screen) m_rateWatch = QObject::connect(screen, &QScreen::refreshRateChanged, m_widget, [this] { m_interval = {}; });
}

int QtSurface::toDevice(int logical) const {
    if (m_ratio == 1) return logical;
    // Positions come from the pointer and can be anything; far outside is as good as anywhere.
    const long long scaled = std::llround(static_cast<double>(logical) * m_ratio);
    return static_cast<int>(std::clamp<long long>(scaled, -(1LL << 30), 1LL << 30));
}

void QtSurface::flip() {
    if (!m_canvas) return;
    // At most one presentation per display refresh, as a retrace-synchronised flip would give.
    if (m_pacing == Pacing::Refresh) {
        if (m_interval.count() == 0) m_interval = refreshInterval(m_widget);
        const auto interval = m_interval;
        const auto since = std::chrono::steady_clock::now() - m_lastPresent;
        if (since < interval) std::this_thread::sleep_for(interval - since);
        m_lastPresent = std::chrono::steady_clock::now();
    }

    // An unchanged strip costs nothing to show again: no pixel work, no upload.
    if (!m_list.render(*m_canvas)) return;
    ++m_presentations;
    // Synchronous: painting through a posted update would wake the event wait at once. Only the
    // part that changed is sent to the screen, as one rectangle: many small ones cost more.
    if (m_widget && m_widget->isVisible()) {
        // Device boxes, widened to whole strip pixels.
        QRect changed;
        for (const Box& b : m_list.changed()) {
            const int left = static_cast<int>(std::floor(b.left / m_ratio));
            const int top = static_cast<int>(std::floor(b.top / m_ratio));
            changed |= QRect(QPoint(left, top), QPoint(static_cast<int>(std::ceil(b.right / m_ratio)) - 1,
                                                       static_cast<int>(std::ceil(b.bottom / m_ratio)) - 1));
        }
        m_widget->repaint(changed);
    }
}

void QtSurface::clear(std::uint32_t colour) {
    // Every pass starts with a clear, so a canvas for a new density gets a whole pass at once.
    if (m_ratioStale) adoptPixelRatio();
    if (m_canvas) m_list.clear(colour);
}

void QtSurface::beginDrawing() { m_drawing = m_canvas != nullptr; }

void QtSurface::drawPicture(const Picture* picture, int x, int y) {
    if (m_canvas && picture) m_list.drawPicture(m_pictures.at(*picture), toDevice(x), toDevice(y));
}

const Picture& QtSurface::labelPicture(std::string_view utf8, std::uint32_t front, std::uint32_t back) {
    // Labels are a few fixed texts: each is rendered once, then copied like any picture, so a
    // pass draws no glyphs at all.
    auto it = m_labels.find(LabelLookup{utf8, front, back, m_pictureRatio});
    if (it != m_labels.end()) return it->second;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFontMetrics metrics(m_font);
    QImage image(std::max(1, metrics.horizontalAdvance(text)), std::max(1, m_fontHeight), QImage::Format_RGB32);
    image.fill(toQColor(back));
    {
        QPainter painter(&image);
        painter.setFont(m_font);
        painter.setPen(toQColor(front));
        painter.drawText(0, m_fontAscent, text);
    }
    return m_labels.emplace(LabelKey{std::string(utf8), front, back, m_pictureRatio}, pictureFrom(image)).first->second;
}

void QtSurface::drawText(int x, int y, std::string_view utf8, std::uint32_t front, std::uint32_t back) {
    if (!m_drawing || !m_canvas || utf8.empty()) return;
    m_list.drawPicture(labelPicture(utf8, front, back), toDevice(x), toDevice(y));
}

void QtSurface::endDrawing() { m_drawing = false; }

Picture QtSurface::backBuffer() const { return m_canvas ? m_list.preview(*m_canvas) : Picture{}; }

void QtSurface::displaySprite(const Picture* sprite, int x, int y, int intensity) {
    if (m_canvas && sprite) m_list.displaySprite(m_pictures.at(*sprite), toDevice(x), toDevice(y), intensity);
}

void QtSurface::describe(std::string_view text) {
    if (text == m_description) return;
    m_description.assign(text);
    if (m_widget) m_widget->setAccessibleName(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace plomvex
