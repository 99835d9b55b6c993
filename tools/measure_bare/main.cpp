// A bare window to measure the program against: two lists, a 706 x 100 native child that shows
// one picture, and the program's loop (a blocking wait, a poll, a flip held to the refresh rate,
// a 50 ms single-shot wake timer restarted on every pass). It writes "first frame N us" on its
// second flip and "flips N" at exit, timed from the start of main, as the program does when traced.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWakePeriodMs = 50;
constexpr int kStripWidth = 706;
constexpr int kStripHeight = 100;

class BareWindow : public QWidget {
public:
    BareWindow()
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint) {}
    bool closeRequested() const { return m_closeRequested; }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        m_closeRequested = true;
    }

private:
    bool m_closeRequested = false;
};

class Strip : public QWidget {
public:
    Strip(QWidget* parent, const QImage& image) : QWidget(parent), m_image(image) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }

private:
    const QImage& m_image;
};

QComboBox* addList(QWidget* parent, int x, int width) {
    auto* box = new QComboBox(parent);
    box->setGeometry(x, kStripHeight, width, 20);
    box->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    box->setMaxVisibleItems(10);
    for (int i = 1; i <= 10; ++i) box->addItem(QString::number(i));
    box->show();
    return box;
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    QApplication app(argc, argv);

    BareWindow window;
    window.setWindowTitle(QStringLiteral("Plomvex bare window"));
    window.setFixedSize(130, 120);
    window.move(0, 0);
    QImage image(kStripWidth, kStripHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    auto* strip = new Strip(&window, image);
    strip->setGeometry(0, 0, kStripWidth, kStripHeight);
    addList(&window, 0, 75);
    addList(&window, 80, 50);
    window.show();

    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    const double hz = window.screen() ? window.screen()->refreshRate() : 60.0;
    const auto refresh = std::chrono::nanoseconds(static_cast<long long>(1e9 / (hz >= 20.0 && hz <= 1000.0 ? hz : 60.0)));

    long long flips = 0;
    bool changed = true;
    Clock::time_point lastFlip{};
    for (;;) {
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        dispatcher->processEvents(QEventLoop::AllEvents);
        const auto since = Clock::now() - lastFlip;
        if (since < refresh) std::this_thread::sleep_for(refresh - since);
        lastFlip = Clock::now();
        // Like the program, an unchanged strip is not painted again.
        if (changed && strip->isVisible()) strip->repaint();
        changed = false;
        if (++flips == 2) {
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            std::fprintf(stderr, "first frame %lld us\n", static_cast<long long>(us.count()));
        }
        if (flips == 1) {
            // The program's first flip shows an empty strip and its second the dice.
            image.fill(QColor(40, 120, 40));
            changed = true;
        }
        if (window.closeRequested()) break;
        wake.start(kWakePeriodMs);
    }
    std::fprintf(stderr, "flips %lld\n", flips);
    return 0;
}
