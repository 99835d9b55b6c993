#include "platform/os/qt_surface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>
#include <cstring>
#include <thread>

#include "platform/os/qt_window_system.h"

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

}  // namespace

QFont labelFont() {
    // DejaVu Sans Mono at 13 pixels, hinted and without smoothing, is crisp, has Cyrillic and
    // advances exactly 8 pixels a character, so every label sits centred under its die.
    static const QString kFamily = QStringLiteral("DejaVu Sans Mono");
    QFont font(kFamily);
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (QFontInfo(font).family() != kFamily)
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    if (QFontInfo(font).family() != kFamily) font.setStyleHint(QFont::Monospace);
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
    // Logical pixels are the strip's pixels: on a high-density screen they are scaled up
    // without smoothing.
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect& rect : event->region()) p.drawImage(rect, m_presented, rect);
}

QtSurface::QtSurface(QtWindowSystem& windows, Pacing pacing) : m_windows(windows), m_pacing(pacing) {}

QtSurface::~QtSurface() { delete m_widget; }

void QtSurface::openSurface(int x, int y, int width, int height) {
    m_canvas = std::make_unique<Canvas>(width, height);
    // The canvas only changes when a flip renders onto it, so the window shows it directly: its
    // opaque 0xFFRRGGBB pixels are already what Format_RGB32 expects.
    auto& pixels = m_canvas->pixels().pixels;
    m_presented = QImage(reinterpret_cast<uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
    m_font = labelFont();
    const QFontMetrics metrics(m_font);
    m_fontAscent = metrics.ascent();
    m_fontHeight = metrics.height();
    if (QWidget* parent = m_windows.mainWindow()) {
        delete m_widget;
        m_widget = new StripWidget(parent, m_presented);
        m_widget->setGeometry(x, y, width, height);
        m_widget->setFixedSize(width, height);
        m_widget->show();
        // Looked up again only when the window moves to another screen or the rate changes.
        if (QWindow* window = parent->windowHandle()) {
            watchRefreshRate(window->screen());
            QObject::connect(window, &QWindow::screenChanged, m_widget, [this](QScreen* screen) { watchRefreshRate(screen); });
        }
    }
}

void QtSurface::watchRefreshRate(QScreen* screen) {
    m_interval = {};
    QObject::disconnect(m_rateWatch);
    if (screen) m_rateWatch = QObject::connect(screen, &QScreen::refreshRateChanged, m_widget, [this] { m_interval = {}; });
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
        QRect changed;
        for (const Box& b : m_list.changed()) changed |= QRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
        m_widget->repaint(changed);
    }
}

void QtSurface::clear(std::uint32_t colour) {
    if (m_canvas) m_list.clear(colour);
}

void QtSurface::beginDrawing() { m_drawing = m_canvas != nullptr; }

void QtSurface::drawPicture(const Picture* picture, int x, int y) {
    if (m_canvas && picture) m_list.drawPicture(*picture, x, y);
}

const Picture& QtSurface::labelPicture(std::string_view utf8, std::uint32_t front, std::uint32_t back) {
    // Labels are a few fixed texts: each is rendered once, then copied like any picture, so a
    // pass draws no glyphs at all.
    const LabelKey key{utf8.data(), utf8.size(), front, back};
    auto it = m_labels.find(key);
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
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[static_cast<std::size_t>(y) * picture.width], image.constScanLine(y),
                    static_cast<std::size_t>(picture.width) * 4);
    picture.fingerprint = fingerprintOf(picture);
    return m_labels.emplace(key, std::move(picture)).first->second;
}

void QtSurface::drawText(int x, int y, std::string_view utf8, std::uint32_t front, std::uint32_t back) {
    if (!m_drawing || !m_canvas || utf8.empty()) return;
    m_list.drawPicture(labelPicture(utf8, front, back), x, y);
}

void QtSurface::endDrawing() { m_drawing = false; }

Picture QtSurface::backBuffer() const { return m_canvas ? m_list.preview(*m_canvas) : Picture{}; }

void QtSurface::displaySprite(const Picture* sprite, int x, int y, int intensity) {
    if (m_canvas && sprite) m_list.displaySprite(*sprite, x, y, intensity);
}

void QtSurface::describe(std::string_view text) {
    if (text == m_description) return;
    m_description.assign(text);
    if (m_widget) m_widget->setAccessibleName(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace plomvex
