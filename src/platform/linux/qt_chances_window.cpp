#include "platform/linux/qt_chances_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "platform/linux/qt_bar_chart.h"
#include "platform/placement.h"
#include "platform/window_layout.h"

namespace plomvex {

namespace {

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

ChancesBars::ChancesBars(QWidget* parent) : QWidget(parent) {}

void ChancesBars::paintEvent(QPaintEvent*) { paintBarChart(*this, m_chart); }

ChancesWidget::ChancesWidget(WindowHost& windows) : QWidget(nullptr, Qt::Window), m_windows(windows) {
    if (auto* main = static_cast<QWidget*>(windows.nativeMainWindow().handle)) {
        setWindowIcon(main->windowIcon());
        // Where the main window grows (larger or more dice), this one moves out of its way.
        m_main = main;
        main->installEventFilter(this);
    }
    // The player goes on rolling in the main window while this one shows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_heading = new QLabel(this);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bars = new ChancesBars(this);
    setMinimumSize(kChancesWindowLeast.width, kChancesWindowLeast.height);
    resize(kChancesWindowSize.width, kChancesWindowSize.height);
}

void ChancesWidget::showView(const ChancesView& view) {
    setWindowTitle(toQString(view.title));
    m_headingText = toQString(view.heading);
    m_heading->setAccessibleName(m_headingText);
    m_bars->setChart(view.chart);
    // A screen reader hears the chances the bars stand for.
    m_bars->setAccessibleName(toQString(view.chartName));
    m_bars->setAccessibleDescription(toQString(view.chartWords));
    while (m_figures.size() < view.figures.size()) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->show();
        m_figures.push_back(label);
    }
    m_figureTexts.clear();
    for (const std::string& figure : view.figures) m_figureTexts.push_back(toQString(figure));
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
        m_figures[i]->setVisible(i < view.figures.size());
        if (i < view.figures.size()) m_figures[i]->setAccessibleName(m_figureTexts[i]);
    }
    layOut();
}

void ChancesWidget::layOut() {
    std::size_t lines = 0;
    for (const QLabel* label : m_figures) lines += label->isVisibleTo(this) ? 1 : 0;
    const int line = fontMetrics().height() + 4;
    const ChancesLayout l = layOutChances({width(), height()}, line, lines, kChancesGap);
    m_heading->setGeometry(l.heading.x, l.heading.y, l.heading.width, l.heading.height);
    // A long typed roll or many faces: cut at the window's edge with an ellipsis, as the Windows
    // window's texts are.
    m_heading->setText(m_heading->fontMetrics().elidedText(m_headingText, Qt::ElideRight, l.heading.width));
    m_bars->setGeometry(l.chart.x, l.chart.y, l.chart.width, l.chart.height);
    for (std::size_t i = 0; i < lines && i < l.figures.size() && i < m_figureTexts.size(); ++i) {
        m_figures[i]->setGeometry(l.figures[i].x, l.figures[i].y, l.figures[i].width, l.figures[i].height);
        m_figures[i]->setText(m_figures[i]->fontMetrics().elidedText(m_figureTexts[i], Qt::ElideRight, l.figures[i].width));
    }
}

void ChancesWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void ChancesWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Ctrl+P closes the window from here too, as it does from the main window.
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::ControlModifier) {
        m_windows.queueInput({'P', kModCtrl, true, false, false, {}});
        return;
    }
    QWidget::keyPressEvent(event);
}

QtChancesWindow::~QtChancesWindow() = default;

void ChancesWidget::keepAside() {
    if (!m_main || !isVisible()) return;
    const QRect main = m_main->frameGeometry();
    const QRect frame = frameGeometry();
    const QScreen* screen = m_main->screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QSize decoration = frame.size() - size();
    const Rect placed = plomvex::keepAside({main.x(), main.y(), main.width(), main.height()},
                                           {frame.x(), frame.y(), frame.width(), frame.height()},
                                           {minimumWidth() + decoration.width(), minimumHeight() + decoration.height()},
                                           {room.x(), room.y(), room.width(), room.height()}, kSideWindowGap);
    if (placed.width != frame.width() || placed.height != frame.height())
        resize(placed.width - decoration.width(), placed.height - decoration.height());
    if (placed.x != frame.x() || placed.y != frame.y()) move(placed.x, placed.y);
}

bool ChancesWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_main && event->type() == QEvent::Resize) keepAside();
    return QWidget::eventFilter(watched, event);
}

ChancesWidget& QtChancesWindow::made() {
    if (!m_widget) m_widget = std::make_unique<ChancesWidget>(m_windows);
    return *m_widget;
}

void QtChancesWindow::openChances() {
    ChancesWidget& w = made();
    if (w.isVisible()) return;
    // Beside the main window, on the side with room in the work area of its screen.
    if (auto* main = static_cast<QWidget*>(m_windows.nativeMainWindow().handle)) {
        const QRect frame = main->frameGeometry();
        const QScreen* screen = main->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect(frame.topLeft(), QSize(4096, 4096));
        // Before it was ever shown the frame is not known yet: the window manager's decoration
        // is taken to be as thick as the main window's.
        QSize size = w.frameGeometry().size();
        if (!w.testAttribute(Qt::WA_WState_Created) || size == w.size()) size += frame.size() - main->size();
        // No larger than the work area, and smaller where that keeps the main window clear.
        const QSize decoration = size - w.size();
        const Rect placed = placeBeside({frame.x(), frame.y(), frame.width(), frame.height()}, {size.width(), size.height()},
                                        {w.minimumWidth() + decoration.width(), w.minimumHeight() + decoration.height()},
                                        {room.x(), room.y(), room.width(), room.height()}, kSideWindowGap);
        if (placed.width != size.width() || placed.height != size.height())
            w.resize(placed.width - decoration.width(), placed.height - decoration.height());
        w.move(placed.x, placed.y);
    }
    w.show();
}

void QtChancesWindow::closeChances() {
    if (m_widget) m_widget->hide();
}

bool QtChancesWindow::chancesShown() { return m_widget && m_widget->isVisible(); }

void QtChancesWindow::showChances(const ChancesView& view) { made().showView(view); }

}  // namespace plomvex
