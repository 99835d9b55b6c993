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


namespace plomvex {

namespace {

QColor toQColor(Colour colour) {
    return QColor(static_cast<int>(redOf(colour)), static_cast<int>(greenOf(colour)), static_cast<int>(blueOf(colour)));
}

double refreshRate(const QWidget* widget) {
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->refreshRate() : 0.0;
}

// A 32-bit QImage (RGB32) as a picture the drawing list can copy.
Picture pictureFrom(const QImage& image) {
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[static_cast<std::size_t>(y) * picture.width], image.constScanLine(y),
                    static_cast<std::size_t>(picture.width) * 4);
    return picture;
}

}  // namespace

QFont labelFace(int pixels) {
    // DejaVu Sans Mono, hinted and without smoothing, is crisp, has Cyrillic and advances exactly
    // 8 pixels a character at 13 pixels, so every label sits centred under its die.
    static const QString kFamily = QStringLiteral("DejaVu Sans Mono");
    QFont font(kFamily);
    font.setPixelSize(std::max(1, pixels));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (QFontInfo(font).family() != kFamily)
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    if (QFontInfo(font).family() != kFamily) font.setStyleHint(QFont::Monospace);
    return font;
}

QFont labelFont(double pixelRatio) {
    QtGlyphPainter glyphs;
    return labelFace(labelPixelSize(pixelRatio, glyphs));
}

int QtGlyphPainter::advanceAt(int pixels) { return QFontMetrics(labelFace(pixels)).horizontalAdvance(QLatin1Char('0')); }

Picture QtGlyphPainter::drawRun(std::string_view utf8, int pixels, Colour front, Colour back) {
    const QFont font = labelFace(pixels);
    const QFontMetrics metrics(font);
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QImage image(std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()), QImage::Format_RGB32);
    image.fill(toQColor(back));
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(toQColor(front));
        painter.drawText(0, metrics.ascent(), text);
    }
    return pictureFrom(image);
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

QtSurface::QtSurface(WindowHost& windows, Pacing pacing) : m_windows(windows), m_pacing(pacing) {}

// Hidden before it goes: Qt's X11 plugin keeps the window a button went down in until the button
// comes up, and only a window it unmaps clears that record; a strip deleted with the button
// still held on it (the window closed meanwhile) left it pointing at freed memory, which the
// main window's own closing read next.
void QtSurface::dropWidget() {
    if (!m_widget) return;
    m_widget->hide();
    delete m_widget;
    m_widget = nullptr;
}

QtSurface::~QtSurface() { dropWidget(); }

void QtSurface::openSurface(int x, int y, const StripGeometry& geometry) {
    const int width = geometry.width();
    const int height = geometry.height();
    if (auto* parent = static_cast<QWidget*>(m_windows.nativeMainWindow().handle)) {
        // Opened again at another size, the strip keeps its native window and only resizes it.
        // Qt's X11 plugin remembers the window a button went down in until the button comes up,
        // and a native window destroyed meanwhile leaves that record pointing at freed memory,
        // which the next window hidden anywhere in the program reads (Qt 6.4).
        const bool create = !m_widget || m_widget->parentWidget() != parent;
        if (create) {
            dropWidget();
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
    // A new size needs a new canvas even on the same screen.
    const double ratio = m_widget ? m_widget->devicePixelRatioF() : 1.0;
    m_renderer.open(geometry, ratio);
    m_ratioStale = false;
    showCanvas();
}

void QtSurface::adoptPixelRatio() {
    m_ratioStale = false;
    const double before = m_renderer.ratio();
    m_renderer.adoptRatio(m_widget ? m_widget->devicePixelRatioF() : 1.0);
    if (m_renderer.ratio() != before) showCanvas();
}

void QtSurface::showCanvas() {
    // The canvas only changes when a flip renders onto it, so the window shows it directly: its
    // opaque 0xFFRRGGBB pixels are already what Format_RGB32 expects.
    const Picture* canvas = m_renderer.pixels();
    if (!canvas) return;
    m_presented = QImage(reinterpret_cast<const uchar*>(canvas->pixels.data()), canvas->width, canvas->height,
                         canvas->width * 4, QImage::Format_RGB32);
    m_presented.setDevicePixelRatio(m_renderer.ratio());
}

void QtSurface::watchScreen(QScreen* screen) {
    // Another screen can have another density; the next pass's drawing starts on a canvas for it.
    m_ratioStale = true;
    m_interval = {};
    QObject::disconnect(m_rateWatch);
    if (screen) m_rateWatch = QObject::connect(screen, &QScreen::refreshRateChanged, m_widget, [this] { m_interval = {}; });
}

void QtSurface::flip() {
    if (!m_renderer.isOpen()) return;
    if (m_pacing == Pacing::Refresh) {
        if (m_interval.count() == 0) m_interval = refreshInterval(refreshRate(m_widget));
        const auto wait = m_pacer.waitBeforePresent(FramePacer::Clock::now(), m_interval);
        if (wait.count() > 0) std::this_thread::sleep_for(wait);
        m_pacer.presented(FramePacer::Clock::now());
    }

    // An unchanged strip costs nothing to show again: no pixel work, no upload.
    if (!m_renderer.render()) return;
    ++m_presentations;
    // Synchronous: painting through a posted update would wake the event wait at once. Only the
    // part that changed is sent to the screen, as one rectangle: many small ones cost more.
    if (m_widget && m_widget->isVisible()) {
        const double ratio = m_renderer.ratio();
        // Device boxes, widened to whole strip pixels.
        QRect changed;
        for (const Box& b : m_renderer.changed()) {
            const int left = static_cast<int>(std::floor(b.left / ratio));
            const int top = static_cast<int>(std::floor(b.top / ratio));
            changed |= QRect(QPoint(left, top), QPoint(static_cast<int>(std::ceil(b.right / ratio)) - 1,
                                                       static_cast<int>(std::ceil(b.bottom / ratio)) - 1));
        }
        m_widget->repaint(changed);
    }
}

void QtSurface::clear(Colour colour) {
    // Every pass starts with a clear, so a canvas for a new density gets a whole pass at once.
    if (m_ratioStale) adoptPixelRatio();
    m_renderer.clear(colour);
}

void QtSurface::describe(std::string_view text) {
    if (text == m_description) return;
    m_description.assign(text);
    if (m_widget) m_widget->setAccessibleName(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace plomvex
