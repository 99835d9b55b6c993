#include "platform/linux/qt_history_window.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QStyledItemDelegate>
#include <QTimer>
#include <xcb/xcb.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/longest_lines.h"
#include "platform/linux/qt_bar_chart.h"

namespace plomvex {

namespace {

// The size is passed along because a view need not end in a null byte.
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }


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

// The widest of the lines as the list's font draws them, measured among the longest.
int widestText(const ShownLines& lines, const QFontMetrics& metrics) {
    int widest = 0;
    for (const std::size_t row : widestCandidateRows(lines))
        widest = std::max(widest, metrics.horizontalAdvance(toQString(shownLine(lines, row))));
    return widest;
}

// Openbox draws a handle, an empty-looking bar, along the foot of every window it may resize, and
// no hint takes it away short of taking the title bar too. The window manager is told not to
// resize this window (Motif hints: every function and decoration but resizing and the handle), and
// the window's own grip in its corner resizes it instead. Told after the window is shown, as Qt
// writes its own hints when it shows a window; where there is no X11 the system keeps its own.
void dropResizeHandle(QWidget& window) {
    // Only on X11's own platform: another one may still answer for the interface.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!reply) return;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    constexpr std::uint32_t kFunctionsAndDecorations = 1 | 2;
    constexpr std::uint32_t kMoveMinimiseMaximiseClose = 4 | 8 | 16 | 32;
    constexpr std::uint32_t kBorderTitleMenuMinimiseMaximise = 2 | 8 | 16 | 32 | 64;
    const std::uint32_t hints[5] = {kFunctionsAndDecorations, kMoveMinimiseMaximiseClose, kBorderTitleMenuMinimiseMaximise, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom, atom, 32, 5, hints);
    xcb_flush(c);
}

// The grip in the window's corner as Qt draws it, resizing the window itself: asked to, a window
// manager may refuse to resize a window it has been told not to.
class CornerGrip final : public QSizeGrip {
public:
    using QSizeGrip::QSizeGrip;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        m_from = event->globalPosition().toPoint();
        m_size = window()->size();
        m_dragging = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_dragging) return;
        const QPoint moved = event->globalPosition().toPoint() - m_from;
        window()->resize(m_size + QSize(moved.x(), moved.y()));
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }

private:
    QPoint m_from;
    QSize m_size;
    bool m_dragging = false;
};

}  // namespace

int HistoryLines::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shownLineCount(m_lines));
}

QVariant HistoryLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    return toQString(line(index.row()));
}

std::string_view HistoryLines::line(int row) const { return row < 0 ? std::string_view() : shownLine(m_lines, static_cast<std::size_t>(row)); }

void HistoryLines::setLines(std::span<const std::string> newestFirst) {
    beginResetModel();
    setShownLines(m_lines, newestFirst);
    // No room kept from a longer history than this one.
    m_lines.text.shrink_to_fit();
    m_lines.ends.shrink_to_fit();
    endResetModel();
}

void HistoryLines::addLine(std::string_view line) {
    beginInsertRows({}, 0, 0);
    addShownLine(m_lines, line);
    endInsertRows();
}

FairnessBars::FairnessBars(QWidget* parent) : QWidget(parent) {}

void FairnessBars::setChart(const FairnessChart& chart) {
    m_chart = fairnessBars(chart);
    // A screen reader hears the bars as the numbers they stand for.
    setAccessibleDescription(toQString(barsInWords(m_chart)));
    update();
}

void FairnessBars::paintEvent(QPaintEvent*) { paintBarChart(*this, m_chart); }

HistoryWidget::HistoryWidget(WindowHost& windows)
    : QWidget(nullptr, Qt::Window), m_windows(windows), m_place(*this, static_cast<QWidget*>(windows.nativeMainWindow().handle)) {
    setWindowTitle(toQString(kHistoryTexts.title));
    if (auto* main = static_cast<QWidget*>(windows.nativeMainWindow().handle)) setWindowIcon(main->windowIcon());

    m_lines = new HistoryLines(this);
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
    m_list->setAccessibleName(toQString(kHistoryTexts.rollsName));
    m_list->installEventFilter(this);
    m_clear = new QPushButton(toQString(kHistoryTexts.clear), this);
    m_clear->setAutoDefault(false);
    QObject::connect(m_clear, &QPushButton::clicked, this,
                     [this] { m_windows.queueInput({kKeyHistoryClear, 0, true, false, false, {}}); });

    m_ownDice = new QPushButton(toQString(kHistoryTexts.ownDice), this);
    m_ownDice->setAutoDefault(false);
    QObject::connect(m_ownDice, &QPushButton::clicked, this,
                     [this] { m_windows.queueInput({kKeyHistoryOwnDice, 0, true, false, false, {}}); });
    auto* choice = new QButtonGroup(this);
    const std::array<std::pair<std::string_view, int>, 3> count = {{{kHistoryTexts.countProgram, kKeyHistoryCountProgram},
                                                                    {kHistoryTexts.countOwn, kKeyHistoryCountOwn},
                                                                    {kHistoryTexts.countBoth, kKeyHistoryCountBoth}}};
    for (std::size_t i = 0; i < count.size(); ++i) {
        m_count[i] = new QRadioButton(toQString(count[i].first), this);
        choice->addButton(m_count[i]);
        // The program's rolls, as the chart has always counted; checked before it can tell.
        m_count[i]->setChecked(i == 0);
        const int key = count[i].second;
        QObject::connect(m_count[i], &QRadioButton::toggled, this, [this, key](bool on) {
            if (on) m_windows.queueInput({key, 0, true, false, false, {}});
        });
    }

    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_bars = new FairnessBars(this);
    m_bars->setAccessibleName(toQString(kHistoryTexts.countsName));
    m_figures = new QLabel(this);
    m_verdict = new QLabel(this);
    m_verdict->setWordWrap(true);
    for (QLabel* label : {m_title, m_figures, m_verdict}) {
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    for (QLabel* label : {m_title, m_figures, m_verdict}) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_grip = new CornerGrip(this);
    resize(kHistoryWindowSize.width, kHistoryWindowSize.height);
}

TextMetrics HistoryWidget::metrics() const {
    const QFontMetrics metrics(font());
    return {metrics.height(), [metrics](std::string_view text) { return metrics.horizontalAdvance(toQString(text)); }};
}

void HistoryWidget::layOut() {
    const std::string ownDice = m_ownDice->text().toStdString();
    const std::string clear = m_clear->text().toStdString();
    std::array<std::string, 3> count;
    for (std::size_t i = 0; i < count.size(); ++i) count[i] = m_count[i]->text().toStdString();
    const std::string verdict = m_verdict->text().toStdString();
    const int figureLines = m_figures->text().isEmpty() ? 0 : static_cast<int>(m_figures->text().count(QLatin1Char('\n'))) + 1;
    const HistoryLayout layout = layOutHistoryWindow({width(), height()}, 1, {ownDice, clear, {count[0], count[1], count[2]}, figureLines, verdict},
                                                     metrics());
    const auto put = [](QWidget* part, const Rect& box) { part->setGeometry(box.x, box.y, box.width, box.height); };
    put(m_list, layout.list);
    put(m_ownDice, layout.ownDice);
    put(m_clear, layout.clear);
    for (std::size_t i = 0; i < m_count.size(); ++i) put(m_count[i], layout.count[i]);
    put(m_title, layout.title);
    put(m_bars, layout.chart);
    put(m_figures, layout.figures);
    put(m_verdict, layout.verdict);
    // The window's own grip in its corner, in the margin's room, where the window manager has
    // been asked for no bar of its own.
    const QSize grip = m_grip->sizeHint();
    m_grip->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(), grip.height());
    m_grip->raise();
    if (minimumSize() != QSize(layout.least.width, layout.least.height)) setMinimumSize(layout.least.width, layout.least.height);
}

void HistoryWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

// Sees the list's key presses before the list does; returning true keeps the key from it.
bool HistoryWidget::eventFilter(QObject* watched, QEvent* event) {
    // Before the list's own Copy, which takes only the current row.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        m_windows.queueInput({kKeyHistoryCopy, 0, true, false, false, {}});
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys that the focused child left unhandled. Escape with a modifier is passed on.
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
        if (!m_texts[0].empty())
            m_widget->setTexts({m_texts[0], m_texts[1], m_texts[2], m_texts[3], m_texts[4], m_texts[5], m_texts[6], m_texts[7]});
    }
    return *m_widget;
}

void QtHistoryWindow::openHistory() {
    HistoryWidget& w = made();
    if (!w.isVisible()) {
        w.place().openBeside();
        w.show();
        dropResizeHandle(w);
    }
    w.raise();
    w.activateWindow();
    w.list()->setFocus();
    if (!w.list()->currentIndex().isValid() && w.lines()->rowCount() > 0)
        w.list()->setCurrentIndex(w.lines()->index(0));
}

bool QtHistoryWindow::historyShown() { return m_widget && m_widget->isVisible(); }

void QtHistoryWindow::showHistory(std::span<const std::string> newestFirst) {
    HistoryWidget& w = made();
    w.lines()->setLines(newestFirst);
    w.setLineWidth(widestText(w.lines()->shown(), w.list()->fontMetrics()));
#if defined(__GLIBC__)
    // The file's reading leaves a line's worth of freed memory for every line, scattered under
    // the lines now kept, where the allocator does not hand it back by itself: given back to the
    // system once the reading is over (the next pass of the event loop), a full history costs
    // about its own bytes.
    if (!newestFirst.empty()) QTimer::singleShot(0, &w, [] { malloc_trim(0); });
#endif
}

void HistoryWidget::setWidestLine(int width) {
    m_widest = width;
    static_cast<LineDelegate*>(m_delegate)->setWidestText(width);
}

void HistoryWidget::widenTo(int width) {
    if (width <= m_widest) return;
    setLineWidth(width);
}

void HistoryWidget::setLineWidth(int width) {
    setWidestLine(width);
    // The one size of every line has changed: the list asks for it again.
    static_cast<LineDelegate*>(m_delegate)->sizeChanged(m_lines->index(0));
}

void HistoryWidget::setTexts(const HistoryTexts& texts) {
    setWindowTitle(toQString(texts.title));
    m_list->setAccessibleName(toQString(texts.rollsName));
    m_clear->setText(toQString(texts.clear));
    m_bars->setAccessibleName(toQString(texts.countsName));
    m_ownDice->setText(toQString(texts.ownDice));
    m_count[0]->setText(toQString(texts.countProgram));
    m_count[1]->setText(toQString(texts.countOwn));
    m_count[2]->setText(toQString(texts.countBoth));
    layOut();
}

void QtHistoryWindow::setHistoryTexts(const HistoryTexts& texts) {
    m_texts = {std::string(texts.title),   std::string(texts.rollsName),    std::string(texts.clear),
               std::string(texts.countsName), std::string(texts.ownDice),   std::string(texts.countProgram),
               std::string(texts.countOwn),   std::string(texts.countBoth)};
    if (m_widget) m_widget->setTexts(texts);
}

void QtHistoryWindow::addHistoryLine(std::string_view line) {
    HistoryWidget& w = made();
    w.widenTo(w.list()->fontMetrics().horizontalAdvance(toQString(line)));
    w.lines()->addLine(line);
}

std::vector<std::string> QtHistoryWindow::selectedHistoryLines() {
    std::vector<std::string> out;
    if (!m_widget) return out;
    QModelIndexList rows = m_widget->list()->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) out.emplace_back(m_widget->lines()->line(row.row()));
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
    // More or fewer lines of figures and verdict: the chart takes the height they leave.
    w.layOut();
}

bool QtHistoryWindow::confirm(std::string_view title, std::string_view question) {
    return m_windows.askYesNo(NativeWindow{m_widget.get()}, title, question);
}

std::optional<std::string> QtHistoryWindow::askText(std::string_view title, std::string_view prompt) {
    return m_windows.askText(NativeWindow{m_widget.get()}, title, prompt);
}

}  // namespace plomvex
