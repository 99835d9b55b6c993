/*
 * Shows a view of chances in a side window: a heading, a bar chart and lines of figures. The
 * widget is built on first need, by opening it or by handing it a view, and later calls reuse it.
 * Filling in a view ends with a layout, as does a resize. The bars keep their own copy of the
 * chart and paint it when Qt asks.
 */
#include "platform/linux/qt_chances_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "platform/linux/qt_bar_chart.h"
#include "platform/window_layout.h"

namespace plomvex {

namespace {

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

ChancesBars::ChancesBars(QWidget* parent) : QWidget(parent) {}

void ChancesBars::paintEvent(QPaintEvent*) { paintBarChart(*this, m_chart); }

// There is no Qt parent, so the unique_ptr in QtChancesWindow alone owns the widget; the main
// window is only passed on for placing.
ChancesWidget::ChancesWidget(WindowHost& windows)
    : QWidget(nullptr, Qt::Window), m_windows(windows), m_place(*this, static_cast<QWidget*>(windows.nativeMainWindow().handle)) {
    if (auto* main = static_cast<QWidget*>(windows.nativeMainWindow().handle)) setWindowIcon(main->windowIcon());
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
    m_heading->setText(toQString(view.heading));
    m_bars->setChart(view.chart);
    // A screen reader hears the chances the bars stand for.
    m_bars->setAccessibleName(toQString(view.chartName));
    m_bars->setAccessibleDescription(toQString(view.chartWords));
    // Labels are added but not removed: going from 5 figures to 3 hides the last two, and a later
    // 5 shows them again.
    while (m_figures.size() < view.figures.size()) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->show();
        m_figures.push_back(label);
    }
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
        m_figures[i]->setVisible(i < view.figures.size());
        if (i < view.figures.size()) m_figures[i]->setText(toQString(view.figures[i]));
    }
    layOut();
}

void ChancesWidget::layOut() {
    std::size_t lines = 0;
    // isVisibleTo counts labels not hidden themselves, even while the whole window is still
    // hidden; isVisible would give 0 then. The shown labels come first, so with 3 of 5 shown the
    // indexes 0 to 2 below are the right ones.
    for (const QLabel* label : m_figures) lines += label->isVisibleTo(this) ? 1 : 0;
    const int line = fontMetrics().height() + 4;
    const ChancesLayout l = layOutChances({width(), height()}, line, lines, kChancesGap);
    m_heading->setGeometry(l.heading.x, l.heading.y, l.heading.width, l.heading.height);
    m_bars->setGeometry(l.chart.x, l.chart.y, l.chart.width, l.chart.height);
    for (std::size_t i = 0; i < lines && i < l.figures.size(); ++i)
        m_figures[i]->setGeometry(l.figures[i].x, l.figures[i].y, l.figures[i].width, l.figures[i].height);
}

void ChancesWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void ChancesWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Closing only hides the widget, as it is not set to be deleted on close.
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

ChancesWidget& QtChancesWindow::made() {
    if (!m_widget) m_widget = std::make_unique<ChancesWidget>(m_windows);
    return *m_widget;
}

void QtChancesWindow::openChances() {
    ChancesWidget& w = made();
    // A window already showing is neither placed again nor raised.
    if (w.isVisible()) return;
    w.place().openBeside();
    w.show();
}

void QtChancesWindow::closeChances() {
    if (m_widget) m_widget->hide();
}

bool QtChancesWindow::chancesShown() { return m_widget && m_widget->isVisible(); }

// Makes the widget if need be but does not show it, so a view can be filled in before opening.
void QtChancesWindow::showChances(const ChancesView& view) { made().showView(view); }

}  // namespace plomvex
