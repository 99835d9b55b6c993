#include "platform/linux/qt_history_window.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/linux/qt_window_system.h"
#include "platform/placement.h"

namespace plomvex {

namespace {

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr int kGap = 8;

// Every line of the list one size, that of the widest line: the list then places its lines by
// arithmetic instead of asking each one for its size, which for a full history was most of the
// window's cost, and still scrolls to the end of the widest.
class LineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setWidestText(int width) { m_widestText = width; }
    // The list lays its lines out again, keeping what is selected.
    void sizeChanged(const QModelIndex& any) { emit sizeHintChanged(any); }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The item's own margins come on top of its text.
        const int margins = size.width() - option.fontMetrics.horizontalAdvance(index.data().toString());
        size.setWidth(std::max(size.width(), m_widestText + margins));
        return size;
    }

private:
    int m_widestText = 0;
};

// The widest of the lines as the list's font draws them. Measuring each of a full history's ten
// thousand lines would cost more than the rest of the window: the longest ones, by characters,
// are measured, which among lines of the same words and digits finds the widest.
int widestText(const QStringList& lines, const QFontMetrics& metrics) {
    constexpr qsizetype kMeasured = 64;
    std::vector<qsizetype> longest;
    longest.reserve(static_cast<std::size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) longest.push_back(i);
    const auto measured = longest.begin() + std::min<qsizetype>(kMeasured, lines.size());
    std::partial_sort(longest.begin(), measured, longest.end(),
                      [&lines](qsizetype a, qsizetype b) { return lines[a].size() > lines[b].size(); });
    int widest = 0;
    for (auto i = longest.begin(); i != measured; ++i) widest = std::max(widest, metrics.horizontalAdvance(lines[*i]));
    return widest;
}

}  // namespace

FairnessBars::FairnessBars(QWidget* parent) : QWidget(parent) {
    setMinimumSize(360, 180);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize FairnessBars::sizeHint() const { return {440, 220}; }

void FairnessBars::setChart(const FairnessChart& chart) {
    m_faces.clear();
    for (const std::string_view face : chart.faces) m_faces << toQString(face);
    m_counts = chart.counts;
    m_expected = chart.expected;
    // A screen reader hears the bars as the numbers they stand for.
    QStringList said;
    for (qsizetype i = 0; i < m_faces.size() && i < static_cast<qsizetype>(m_counts.size()); ++i)
        said << QStringLiteral("%1: %2").arg(m_faces[i]).arg(m_counts[static_cast<std::size_t>(i)]);
    setAccessibleDescription(said.join(QStringLiteral(", ")));
    update();
}

void FairnessBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    const int faces = static_cast<int>(m_counts.size());
    if (faces == 0) return;
    // Labels wider than their bar's share of the width take two rows, every other one lower.
    const double width = static_cast<double>(rect().width() - 8) / faces;
    bool staggered = false;
    for (const QString& face : m_faces) staggered = staggered || metrics.horizontalAdvance(face) + 4 > width;
    const int labelRows = staggered ? 2 : 1;
    const QRect area = rect().adjusted(4, textHeight + 4, -4, -(labelRows * textHeight + 6));
    const double largest = std::max<double>(
        m_expected, static_cast<double>(*std::max_element(m_counts.begin(), m_counts.end())));
    const double scale = largest > 0 ? area.height() / (largest * 1.1) : 0;
    const double slot = static_cast<double>(area.width()) / faces;
    const int barWidth = std::max(2, static_cast<int>(slot * 0.7));

    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    for (int i = 0; i < faces; ++i) {
        const int centre = area.left() + static_cast<int>(slot * (i + 0.5));
        const int height = static_cast<int>(std::lround(static_cast<double>(m_counts[static_cast<std::size_t>(i)]) * scale));
        const QRect bar(centre - barWidth / 2, area.bottom() - height, barWidth, height);
        p.fillRect(bar, palette().color(QPalette::Mid));
        p.setPen(palette().color(QPalette::WindowText));
        const QRect above(static_cast<int>(area.left() + slot * i), bar.top() - textHeight - 1, static_cast<int>(slot),
                          textHeight);
        p.drawText(above, Qt::AlignHCenter | Qt::AlignBottom,
                   metrics.elidedText(QString::number(m_counts[static_cast<std::size_t>(i)]), Qt::ElideRight,
                                      static_cast<int>(slot)));
        const int room = static_cast<int>(slot * labelRows);
        const QRect below(centre - room / 2, area.bottom() + 3 + (staggered && i % 2 ? textHeight : 0), room,
                          textHeight);
        p.drawText(below, Qt::AlignHCenter | Qt::AlignTop,
                   metrics.elidedText(i < m_faces.size() ? m_faces[i] : QString(), Qt::ElideRight, room));
    }
    if (m_expected > 0) {
        const int level = area.bottom() - static_cast<int>(std::lround(m_expected * scale));
        QPen dashed(palette().color(QPalette::WindowText), 1, Qt::DashLine);
        p.setPen(dashed);
        p.drawLine(area.left(), level, area.right(), level);
    }
}

HistoryWidget::HistoryWidget(QtWindowSystem& windows) : QWidget(nullptr, Qt::Window), m_windows(windows) {
    setWindowTitle(QStringLiteral("Plomvex History"));
    if (QWidget* main = windows.mainWindow()) setWindowIcon(main->windowIcon());

    m_lines = new QStringListModel(this);
    m_list = new QListView(this);
    m_list->setModel(m_lines);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lines are shown whole, wider ones with a scroll bar, all of one size: a full history opens
    // at once.
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setUniformItemSizes(true);
    m_delegate = new LineDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setAccessibleName(QStringLiteral("Rolls, newest first"));
    m_list->installEventFilter(this);
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setAutoDefault(false);
    QObject::connect(m_clear, &QPushButton::clicked, this,
                     [this] { m_windows.queueInput({kKeyHistoryClear, 0, true, false, false, {}}); });

    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_bars = new FairnessBars(this);
    m_bars->setAccessibleName(QStringLiteral("Counts per face"));
    m_figures = new QLabel(this);
    m_verdict = new QLabel(this);
    m_verdict->setWordWrap(true);
    for (QLabel* label : {m_title, m_figures, m_verdict}) {
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_clear);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(m_title);
    right->addWidget(m_bars, 1);
    right->addWidget(m_figures);
    right->addWidget(m_verdict);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 1);
    whole->addLayout(right, 1);
    resize(900, 400);
}

bool HistoryWidget::eventFilter(QObject* watched, QEvent* event) {
    // Before the list's own Copy, which takes only the current row.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        m_windows.queueInput({kKeyHistoryCopy, 0, true, false, false, {}});
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QtHistoryWindow::~QtHistoryWindow() = default;

HistoryWidget& QtHistoryWindow::made() {
    if (!m_widget) {
        m_widget = std::make_unique<HistoryWidget>(m_windows);
        if (!m_texts[0].empty()) m_widget->setTexts({m_texts[0], m_texts[1], m_texts[2], m_texts[3]});
    }
    return *m_widget;
}

void QtHistoryWindow::openHistory() {
    HistoryWidget& w = made();
    if (!w.isVisible()) {
        // Right of the main window, else left of it, on the screen the main window is on.
        if (QWidget* main = m_windows.mainWindow()) {
            const QRect frame = main->frameGeometry();
            const QScreen* screen = main->screen();
            const QRect room = screen ? screen->availableGeometry() : QRect(frame.topLeft(), QSize(4096, 4096));
            // Before it was ever shown the frame is not known yet: the window manager's
            // decoration is taken to be as thick as the main window's.
            QSize size = w.frameGeometry().size();
            if (!w.testAttribute(Qt::WA_WState_Created) || size == w.size())
                size += frame.size() - main->size();
            const Point at = besideWindow({frame.x(), frame.y(), frame.width(), frame.height()},
                                          {size.width(), size.height()},
                                          {room.x(), room.y(), room.width(), room.height()}, kGap);
            w.move(at.x, at.y);
        }
        w.show();
    }
    w.raise();
    w.activateWindow();
    w.list()->setFocus();
    if (!w.list()->currentIndex().isValid() && w.lines()->rowCount() > 0)
        w.list()->setCurrentIndex(w.lines()->index(0));
}

bool QtHistoryWindow::historyShown() { return m_widget && m_widget->isVisible(); }

void QtHistoryWindow::showHistory(std::span<const std::string> newestFirst) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(newestFirst.size()));
    for (const std::string& line : newestFirst) lines << QString::fromStdString(line);
    HistoryWidget& w = made();
    w.setWidestLine(widestText(lines, w.list()->fontMetrics()));
    w.lines()->setStringList(lines);
}

void HistoryWidget::setWidestLine(int width) {
    m_widest = width;
    static_cast<LineDelegate*>(m_delegate)->setWidestText(width);
}

void HistoryWidget::widenTo(int width) {
    if (width <= m_widest) return;
    setWidestLine(width);
    // The one size of every line has changed: the list asks for it again.
    static_cast<LineDelegate*>(m_delegate)->sizeChanged(m_lines->index(0));
}

void HistoryWidget::setTexts(const HistoryTexts& texts) {
    setWindowTitle(toQString(texts.title));
    m_list->setAccessibleName(toQString(texts.rollsName));
    m_clear->setText(toQString(texts.clear));
    m_bars->setAccessibleName(toQString(texts.countsName));
}

void QtHistoryWindow::setHistoryTexts(const HistoryTexts& texts) {
    m_texts = {std::string(texts.title), std::string(texts.rollsName), std::string(texts.clear), std::string(texts.countsName)};
    if (m_widget) m_widget->setTexts(texts);
}

void QtHistoryWindow::addHistoryLine(std::string_view line) {
    HistoryWidget& w = made();
    const QString text = toQString(line);
    w.widenTo(w.list()->fontMetrics().horizontalAdvance(text));
    QStringListModel* lines = w.lines();
    lines->insertRows(0, 1);
    lines->setData(lines->index(0), text);
}

std::vector<std::string> QtHistoryWindow::selectedHistoryLines() {
    std::vector<std::string> out;
    if (!m_widget) return out;
    QModelIndexList rows = m_widget->list()->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) out.push_back(row.data().toString().toStdString());
    return out;
}

void QtHistoryWindow::showFairness(const FairnessChart& chart) {
    HistoryWidget& w = made();
    w.fairnessTitle()->setText(QString::fromStdString(chart.title));
    w.bars()->setChart(chart);
    QStringList figures;
    for (const std::string& line : chart.figures) figures << QString::fromStdString(line);
    w.figures()->setText(figures.join(QLatin1Char('\n')));
    w.verdict()->setText(QString::fromStdString(chart.verdict));
}

bool QtHistoryWindow::confirm(std::string_view title, std::string_view question) {
    QMessageBox box(QMessageBox::Question, toQString(title), toQString(question), QMessageBox::Yes | QMessageBox::No,
                    m_widget.get());
    box.setDefaultButton(QMessageBox::No);
    m_windows.nameButtons(box);
    // The main loop waits for the answer: no window of the program may take input meanwhile.
    box.setWindowModality(Qt::ApplicationModal);
    // An ending that closes the question answers it no.
    return m_windows.nestedLoops().run(box) == QMessageBox::Yes;
}

}  // namespace plomvex
