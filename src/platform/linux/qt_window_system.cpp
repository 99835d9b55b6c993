#include "platform/linux/qt_window_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QClipboard>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include "media/decoders.h"
#include "platform/linux/key_reading.h"
#include "platform/placement.h"

namespace plomvex {

namespace {

// What the window callback hears of an event on the main window. Button presses and releases
// carry the pointer's place too, as a move does.
WindowMessage windowMessageOf(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::HoverMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: return WindowMessage::PointerMoved;
        case QEvent::MouseButtonDblClick: return WindowMessage::Button;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return WindowMessage::Key;
        case QEvent::Close: return WindowMessage::CloseRequest;
        case QEvent::Timer: return WindowMessage::WakeTick;
        default: return WindowMessage::Other;
    }
}

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The program's own decoder reads the icon: Qt's image reader would first load every image
// format plugin it has (GIF, ICO, JPEG) for the one PNG. Until the art is there, a die drawn on
// the spot keeps the window from showing a blank icon.
QIcon programIcon() {
    std::ifstream file("image/icon.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (const std::optional<DecodedPng> png = decodePng(bytes)) {
        const Picture& picture = png->picture;
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                           picture.width * 4, QImage::Format_ARGB32);
        // Copied: the pixels go with the decoded picture.
        return QIcon(QPixmap::fromImage(image.copy()));
    }
    std::fprintf(stderr, "plomvex: image/icon.png is missing or unreadable: the window shows a drawn die as its icon\n");
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(245, 240, 225));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    for (QPointF c : {QPointF(9, 9), QPointF(16, 16), QPointF(23, 23), QPointF(9, 23), QPointF(23, 9)})
        p.drawEllipse(c, 3, 3);
    return QIcon(pixmap);
}

// The window system whose display-lost callback runs if the process ends under it. Only
// exit() reaches it, so it lives where atexit() can find it.
QtWindowSystem* gExitWatch = nullptr;
// Whoever handled Qt's messages before the watch for a broken Wayland connection.
QtMessageHandler gEarlierMessages = nullptr;
// Taken by whichever thread ends the process after the display went away, for good.
std::recursive_mutex gEndingLock;

xcb_connection_t* x11Connection() {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) return x11->connection();
    return nullptr;
}

int buttonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 3;
        default: return 0;
    }
}

int modifierBits(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ControlModifier ? kModCtrl : 0) | (modifiers & Qt::ShiftModifier ? kModShift : 0) |
           (modifiers & Qt::AltModifier ? kModAlt : 0);
}

// The program's name for a key, 0 for keys it never answers to.
int keyCode(const QKeyEvent& e) {
    const int key = e.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return kKeyEnter;
    if (key == Qt::Key_Menu) return kKeyMenu;
    if (key == Qt::Key_Escape) return kKeyEscape;
    if (key == Qt::Key_Up) return kKeyUp;
    if (key == Qt::Key_Down) return kKeyDown;
    if (key == Qt::Key_Plus || key == Qt::Key_Equal) return kKeyPlus;
    if (key == Qt::Key_Minus) return kKeyMinus;
    if (e.type() == QEvent::KeyPress && e.matches(QKeySequence::Copy)) return kKeyCopy;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    return 0;
}

}  // namespace

MainWindowWidget::MainWindowWidget(QtWindowSystem& owner)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_owner(owner) {}

void MainWindowWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    m_owner.queueEvent(WindowEvent::CloseRequest);
}

QtWindowSystem::QtWindowSystem() : m_placeKnown(!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    m_wakeTimer.setSingleShot(true);
    m_wakeTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_wakeTimer, &QTimer::timeout, this, [this] { queueEvent(WindowEvent::WakeTick); });
    qApp->installEventFilter(this);
}

QtWindowSystem::~QtWindowSystem() {
    setDisplayLostCallback(nullptr);
    qApp->removeEventFilter(this);
    m_callback = nullptr;
}

void QtWindowSystem::queueEvent(WindowEvent event) { m_queue.push_back(event); }

void QtWindowSystem::queueEnding() {
    m_loops.endAll();
    queueEvent(WindowEvent::CloseRequest);
}

WindowEvent QtWindowSystem::waitEvent() {
    // Program events stay queued for the poll, which the loop compares with the close request.
    if (!m_queue.empty()) return WindowEvent::None;
    // A window coming into view wakes the wait once, as a paint request does elsewhere, even
    // when it arrived together with other messages: the next pass shows the strip on it at
    // once rather than at the next timer tick. This is what puts the dice on a new window fast.
    if (m_exposed) {
        m_exposed = false;
        return WindowEvent::MessagesDispatched;
    }
    QThread::currentThread()->eventDispatcher()->processEvents(QEventLoop::WaitForMoreEvents);
    return WindowEvent::MessagesDispatched;
}

WindowEvent QtWindowSystem::pollEvent() {
    if (!m_queue.empty()) {
        const WindowEvent event = m_queue.front();
        m_queue.pop_front();
        return event;
    }
    const bool dispatched = QThread::currentThread()->eventDispatcher()->processEvents(QEventLoop::AllEvents);
    return dispatched ? WindowEvent::MessagesDispatched : WindowEvent::None;
}

void QtWindowSystem::startWakeTimer(int periodMs) { m_wakeTimer.start(periodMs); }

void QtWindowSystem::setWindowCallback(WindowCallback callback) { m_callback = std::move(callback); }

// When its connection to the X server breaks, Qt's X11 plugin ends the process with exit(1)
// from inside the event wait: nothing of ours runs after that but what exit() runs. The
// settings live on this thread's stack, which exit() leaves alone, and saving them needs no
// display. Ending right after that, with 0 as every other ending, leaves the rest of the
// teardown (libraries whose server has gone) undone.
void QtWindowSystem::onExit() {
    // Under Wayland both Qt's threads may find the connection broken at once; the second must
    // wait here for the first one's save, which ends the process, rather than end it mid-save.
    const std::lock_guard hold(gEndingLock);
    if (!gExitWatch || !gExitWatch->m_displayLost) return;
    const auto lost = std::move(gExitWatch->m_displayLost);
    gExitWatch->m_displayLost = nullptr;
    lost();
    std::fflush(nullptr);
    std::_Exit(0);
}

// Qt's Wayland plugin ends the process with _exit() when its connection breaks (the compositor
// gone, a logout), which atexit() never sees; its warning just before is the only sign of it.
// The warning may come from the plugin's event thread while the main thread waits for events:
// the save there only reads the choices, and the process ends right after it.
void QtWindowSystem::watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const auto pass = [&] {
        if (gEarlierMessages)
            gEarlierMessages(type, context, text);
        else
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    };
    if (!isDisplayLostWarning(type, text)) {
        pass();
        return;
    }
    // Every thread that notices says it; once is enough. Held through onExit(), so that a second
    // thread waits for the first one's save instead of going on to Qt's _exit().
    const std::lock_guard hold(gEndingLock);
    static bool said = false;
    if (!std::exchange(said, true)) pass();
    onExit();
}

bool isDisplayLostWarning(QtMsgType type, const QString& text) {
    return type == QtWarningMsg && text.startsWith(QLatin1String(kWaylandConnectionLost));
}

void QtWindowSystem::setDisplayLostCallback(std::function<void()> callback) {
    static const bool registered = std::atexit(onExit) == 0;
    static const bool watching = [] {
        gEarlierMessages = qInstallMessageHandler(watchMessages);
        return true;
    }();
    (void)watching;
    const std::lock_guard hold(gEndingLock);
    m_displayLost = registered ? std::move(callback) : nullptr;
    if (m_displayLost)
        gExitWatch = this;
    else if (gExitWatch == this)
        gExitWatch = nullptr;
}

Point visiblePosition(Point stored, Size frameSize) {
    std::vector<Rect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        screens.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return stored;
    const QRect a = primary->availableGeometry();
    return placeOnScreens(stored, frameSize, screens, {a.x(), a.y(), a.width(), a.height()});
}

void QtWindowSystem::openWindow(int x, int y, int clientWidth, int clientHeight, std::string_view title) {
    m_window = std::make_unique<MainWindowWidget>(*this);
    m_window->setWindowTitle(toQString(title));
    m_window->setWindowIcon(programIcon());
    m_window->setAutoFillBackground(true);
    m_window->setBackgroundRole(QPalette::Button);
    m_window->setFixedSize(clientWidth, clientHeight);
    m_window->setAttribute(Qt::WA_AlwaysShowToolTips);
    {
        const std::lock_guard hold(m_placeLock);
        m_place.asked = {x, y};
        m_place.placedAt = m_placeKnown ? visiblePosition(m_place.asked, {clientWidth, clientHeight}) : m_place.asked;
    }
    m_window->move(m_place.placedAt.x, m_place.placedAt.y);
    m_window->show();
    m_window->activateWindow();
    m_window->raise();
}

Point QtWindowSystem::windowPosition() {
    if (!m_window) return {};
    const std::lock_guard hold(m_placeLock);
    std::optional<Point> now;
    if (m_placeKnown) now = Point{m_window->pos().x(), m_window->pos().y()};
    return placeToKeep(m_place, now);
}

void QtWindowSystem::resizeWindow(int x, int y, int clientWidth, int clientHeight) {
    if (!m_window) return;
    m_window->setFixedSize(clientWidth, clientHeight);
    Point placedAt;
    {
        const std::lock_guard hold(m_placeLock);
        m_place.asked = {x, y};
        // Wider or narrower, the title bar must still be there to grab.
        m_place.placedAt = m_placeKnown ? visiblePosition(m_place.asked, {clientWidth, clientHeight}) : m_place.asked;
        placedAt = m_place.placedAt;
    }
    if (m_window->pos() != QPoint(placedAt.x, placedAt.y)) m_window->move(placedAt.x, placedAt.y);
}

namespace {
// The list drops below the control and shows ten items at a time, rather than the style's default menu
// laid over the control.
const QString kListStyleSheet = QStringLiteral("QComboBox { combobox-popup: 0; }");
}  // namespace

ClientRoom QtWindowSystem::clientRoom(Point frameAt) {
    // Where the system keeps windows' places to itself, the window's own screen is the one.
    const QScreen* screen = m_placeKnown ? QGuiApplication::screenAt(QPoint(frameAt.x, frameAt.y)) : nullptr;
    if (!screen && m_window) screen = m_window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect work = screen->availableGeometry();
    // The frame is known once the window manager has put one around the window; before that, a
    // title bar and borders of the usual size.
    QSize frame(8, 32);
    if (m_window && m_window->isVisible()) {
        const QSize outer = m_window->frameGeometry().size() - m_window->size();
        if (outer.width() > 0 || outer.height() > 0) frame = outer;
    }
    return {work.width() - frame.width(), work.height() - frame.height(), work.x(), work.y(), frame.width(), frame.height()};
}

QRect NarrowListStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                      const QWidget* widget) const {
    QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    if (control != CC_ComboBox || !option) return rect;
    constexpr int kArrowWidth = 14;
    constexpr int kTextMargin = 3;
    const QRect whole = option->rect;
    if (part == SC_ComboBoxArrow && rect.width() > kArrowWidth) rect.setLeft(whole.right() - kArrowWidth + 1);
    if (part == SC_ComboBoxEditField) {
        const QRect arrow = subControlRect(control, option, SC_ComboBoxArrow, widget);
        rect.setLeft(std::min(rect.left(), whole.left() + kTextMargin));
        rect.setRight(std::max(rect.right(), arrow.left() - 1));
    }
    return rect;
}

void QtWindowSystem::createList(ListId id, int x, int y, int width, int height) {
    if (!m_window) return;
    if (!m_listStyle) m_listStyle = std::make_unique<NarrowListStyle>();
    auto* box = new QComboBox(m_window.get());
    box->setStyle(m_listStyle.get());
    box->setEditable(false);
    box->setGeometry(x, y, width, height);
    box->setFont(QApplication::font());
    box->setStyleSheet(kListStyleSheet);
    box->setMaxVisibleItems(10);
    box->setAttribute(Qt::WA_AlwaysShowToolTips);
    box->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(box, &QComboBox::activated, this, [this] { queueEvent(WindowEvent::ListChosen); });
    box->show();
    (id == ListId::Kind ? m_kindList : m_countList) = box;
    if (m_kindList && m_countList) QWidget::setTabOrder(m_kindList, m_countList);
}

namespace {

// The list stays as narrow as the program made it; its open list grows to show every item whole
// when one is wider (a kind's name in a longer language), and is the list's width otherwise.
// Past ten items (the kinds from files after the ten) it shows ten and scrolls, with a scroll bar
// beside the items: the style's own popup would hide it and leave only the wheel and the keys.
void fitOpenList(QComboBox* box) {
    QAbstractItemView* view = box->view();
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) widest = std::max(widest, view->sizeHintForIndex(box->model()->index(i, 0)).width());
    int frame = 2 * view->frameWidth() + 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view);
    if (box->count() > box->maxVisibleItems()) frame += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(widest + frame > box->width() ? widest + frame : 0);
}

}  // namespace

void QtWindowSystem::placeLists(int top, const ListsRow& row) {
    m_row = row;
    const auto place = [top](QWidget* part, const ListsRow::Part& box) {
        if (part) part->setGeometry(box.left, top, box.width, part->height());
    };
    place(m_kindList, row.kind);
    place(m_countList, row.count);
    place(m_total, row.total);
    if (m_kindList) fitOpenList(m_kindList);
}

void QtWindowSystem::appendItem(ListId id, std::string_view text) {
    if (auto* box = list(id)) {
        box->addItem(toQString(text));
        fitOpenList(box);
    }
}

void QtWindowSystem::setItemText(ListId id, int position, std::string_view text) {
    if (auto* box = list(id); box && position >= 0 && position < box->count()) {
        box->setItemText(position, toQString(text));
        fitOpenList(box);
    }
}

int QtWindowSystem::fittingListWidth(std::string_view text) {
    const QFont font = m_kindList ? m_kindList->font() : QApplication::font();
    if (!m_listAround) {
        // Measured once, on the kind list itself or, before it is made, on a hidden one made as
        // it will be: what a list needs beside its text is the part of it that is not the text's
        // field, in which the label is drawn with a pixel's margin each side.
        std::optional<QComboBox> probe;
        const QComboBox* box = m_kindList;
        if (!box) {
            if (!m_listStyle) m_listStyle = std::make_unique<NarrowListStyle>();
            probe.emplace();
            probe->setStyle(m_listStyle.get());
            probe->setFont(font);
            probe->setStyleSheet(kListStyleSheet);
            box = &*probe;
        }
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        option.frame = true;
        constexpr int kTrialWidth = 200;
        option.rect = QRect(0, 0, kTrialWidth, ListsRow::kHeight);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        constexpr int kLabelMargins = 2;
        m_listAround = kTrialWidth - field.width() + kLabelMargins;
    }
    return *m_listAround + static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(toQString(text))));
}

void QtWindowSystem::setTooltip(ListId id, std::string_view text) {
    if (auto* box = list(id)) box->setToolTip(toQString(text));
}

void QtWindowSystem::setSelected(ListId id, int position) {
    if (auto* box = list(id)) box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

int QtWindowSystem::selected(ListId id) {
    auto* box = list(id);
    return box ? box->currentIndex() : -1;
}

Point QtWindowSystem::cursorPosition() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

Point QtWindowSystem::screenToClient(Point screen) {
    if (!m_window) return screen;
    const QPoint p = m_window->mapFromGlobal(QPoint(screen.x, screen.y));
    return {p.x(), p.y()};
}

void QtWindowSystem::setDialogWords(const DialogWords& words) {
    m_dialogWords = {{QMessageBox::Ok, toQString(words.ok)}, {QMessageBox::Yes, toQString(words.yes)}, {QMessageBox::No, toQString(words.no)},
                     {QMessageBox::Cancel, toQString(words.cancel)}};
}

void QtWindowSystem::nameButtons(QMessageBox& box) const {
    for (const auto& [button, word] : m_dialogWords)
        if (QAbstractButton* shown = box.button(button); shown && !word.isEmpty()) shown->setText(word);
}

bool QtWindowSystem::showMessageBox(std::string_view title, std::string_view text) {
    QMessageBox box(QMessageBox::NoIcon, toQString(title), toQString(text), QMessageBox::Ok, m_window.get());
    box.setWindowModality(Qt::ApplicationModal);
    // Some styles decorate dialog buttons with icons; this box has none anywhere.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setIcon(QIcon());
    nameButtons(box);
    return m_loops.run(box).has_value();
}

std::vector<KeyEvent> QtWindowSystem::takeKeyEvents() {
    std::vector<KeyEvent> keys;
    keys.swap(m_keys);
    return keys;
}

void QtWindowSystem::copyText(std::string_view utf8) { QGuiApplication::clipboard()->setText(toQString(utf8)); }

void QtWindowSystem::showTotal(std::string_view text) {
    if (!m_window || text == m_totalText) return;
    m_totalText.assign(text);
    if (!m_total) {
        m_total = new QLabel(m_window.get());
        QFont font = QApplication::font();
        font.setBold(true);
        m_total->setFont(font);
        // In the lists row right of the Count list, on the row the program put that list on.
        const QRect count = m_countList ? m_countList->geometry() : QRect(0, 0, 0, ListsRow::kHeight);
        m_total->setGeometry(m_row.total.left, count.y(), m_row.total.width, count.height());
        m_total->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_total->setTextFormat(Qt::PlainText);
    }
    m_total->setText(toQString(text));
    m_total->setVisible(!text.empty());
}

double QtWindowSystem::hostPixelRatio() const { return m_window ? m_window->devicePixelRatioF() : 1.0; }

bool QtWindowSystem::popupShown() const { return QApplication::activePopupWidget() != nullptr; }

bool QtWindowSystem::askYesNo(NativeWindow over, std::string_view title, std::string_view question) {
    auto* parent = over ? static_cast<QWidget*>(over.handle) : m_window.get();
    QMessageBox box(QMessageBox::Question, toQString(title), toQString(question), QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    nameButtons(box);
    // The main loop waits for the answer: no window of the program may take input meanwhile.
    box.setWindowModality(Qt::ApplicationModal);
    // An ending that closes the question answers it no.
    return m_loops.run(box) == QMessageBox::Yes;
}

QDialogButtonBox* QtWindowSystem::okCancelButtons(QDialog& box) const {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    for (const auto& [button, word] : m_dialogWords) {
        const auto which = button == QMessageBox::Ok       ? QDialogButtonBox::Ok
                           : button == QMessageBox::Cancel ? QDialogButtonBox::Cancel
                                                           : QDialogButtonBox::NoButton;
        if (QPushButton* shown = buttons->button(which); shown && !word.isEmpty()) shown->setText(word);
    }
    // Plain buttons, as in the message boxes.
    for (QAbstractButton* button : buttons->buttons()) button->setIcon(QIcon());
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    return buttons;
}

std::optional<std::string> QtWindowSystem::askText(NativeWindow over, std::string_view title, std::string_view prompt) {
    auto* parent = over ? static_cast<QWidget*>(over.handle) : m_window.get();
    QDialog box(parent);
    box.setObjectName(QStringLiteral("askText"));
    box.setWindowTitle(toQString(title));
    auto* label = new QLabel(toQString(prompt), &box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* text = new QPlainTextEdit(&box);
    // A column pasted from a spreadsheet stays a column.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setTabChangesFocus(true);
    label->setBuddy(text);
    QDialogButtonBox* buttons = okCancelButtons(box);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    box.resize(460, 320);
    box.setWindowModality(Qt::ApplicationModal);
    text->setFocus();
    if (m_loops.run(box) != QDialog::Accepted) return std::nullopt;
    return text->toPlainText().toStdString();
}

void QtWindowSystem::showEntry(const EntryRow::Boxes& boxes, const EntryTexts& texts, bool takeKeyboard) {
    if (!m_window) return;
    if (!m_entry) {
        m_entry = new QLineEdit(m_window.get());
        m_entry->setObjectName(QStringLiteral("typedRoll"));
        m_entryButton = new QPushButton(m_window.get());
        m_entryButton->setObjectName(QStringLiteral("saveRoll"));
        // The keyboard stays in the field: Ctrl+S is the button's key there.
        m_entryButton->setFocusPolicy(Qt::NoFocus);
        QObject::connect(m_entryButton, &QPushButton::clicked, this, [this] {
            m_keys.push_back({kKeyEntrySave, 0, true, false, false, {}, true});
        });
        m_entryMessage = new QLabel(m_window.get());
        m_entryMessage->setTextFormat(Qt::PlainText);
        m_entryMessage->setObjectName(QStringLiteral("typedRollMessage"));
    }
    const auto place = [](QWidget* part, const EntryRow::Box& box) { part->setGeometry(box.left, box.top, box.width, box.height); };
    place(m_entry, boxes.field);
    place(m_entryButton, boxes.button);
    place(m_entryMessage, boxes.message);
    m_entry->setAccessibleName(toQString(texts.fieldName));
    m_entry->setPlaceholderText(toQString(texts.fieldName));
    m_entryButton->setText(toQString(texts.button));
    m_entry->show();
    m_entryButton->show();
    if (!m_entryMessage->text().isEmpty()) m_entryMessage->show();
    if (takeKeyboard && m_window->focusWidget() != m_entry) {
        if (QWidget* had = m_window->focusWidget(); had && had != m_entry) m_focusBeforeEntry = had;
        m_entry->setFocus(Qt::OtherFocusReason);
    }
}

void QtWindowSystem::hideEntry() {
    if (!m_entry) return;
    m_entry->hide();
    m_entryButton->hide();
    m_entryMessage->hide();
    if (m_focusBeforeEntry) m_focusBeforeEntry->setFocus(Qt::OtherFocusReason);
    else if (m_window) m_window->setFocus(Qt::OtherFocusReason);
}

std::string QtWindowSystem::entryText() { return m_entry ? m_entry->text().toStdString() : std::string(); }

void QtWindowSystem::setEntryText(std::string_view utf8) {
    if (m_entry) m_entry->setText(toQString(utf8));
}

void QtWindowSystem::selectEntryText(int first, int count) {
    if (!m_entry) return;
    // The columns count characters; Qt counts UTF-16 units.
    const QString text = m_entry->text();
    const auto unitAt = [&text](int characters) {
        int unit = 0;
        for (int c = 0; c < characters && unit < text.size(); ++c) unit += text.at(unit).isHighSurrogate() ? 2 : 1;
        return std::min(unit, static_cast<int>(text.size()));
    };
    const int start = unitAt(first);
    m_entry->setSelection(start, unitAt(first + count) - start);
}

void QtWindowSystem::showEntryMessage(std::string_view text) {
    if (!m_entryMessage) return;
    m_entryMessage->setText(toQString(text));
    m_entryMessage->setVisible(!text.empty() && m_entry->isVisible());
}

std::optional<std::string> QtWindowSystem::askLine(std::string_view title, std::string_view prompt) {
    QDialog box(m_window.get());
    box.setObjectName(QStringLiteral("askLine"));
    box.setWindowTitle(toQString(title));
    auto* label = new QLabel(toQString(prompt), &box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* text = new QLineEdit(&box);
    label->setBuddy(text);
    text->setAccessibleName(toQString(prompt));
    QDialogButtonBox* buttons = okCancelButtons(box);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(text);
    layout->addWidget(buttons);
    box.resize(340, box.sizeHint().height());
    box.setWindowModality(Qt::ApplicationModal);
    text->setFocus();
    if (m_loops.run(box) != QDialog::Accepted) return std::nullopt;
    return text->text().toStdString();
}

namespace {

// The entries into a menu, their submenus inside it; every entry that can be chosen joins
// choices in the order the program counts them.
void addMenuItems(QMenu& menu, std::span<const MenuItem> items, std::vector<QAction*>& choices) {
    std::map<int, QActionGroup*> groups;
    for (const MenuItem& item : items) {
        if (item.separatorBefore && !menu.isEmpty()) menu.addSeparator();
        if (!item.children.empty()) {
            // Owned by the menu it opens from; a new menu goes with the old actions.
            QMenu* sub = menu.addMenu(toQString(item.text));
            addMenuItems(*sub, item.children, choices);
            continue;
        }
        QString text = toQString(item.text);
        // After a tab the menu shows the key in its shortcut column, without making it a shortcut
        // of its own: the keys are the program's whether or not the menu is there.
        if (!item.shortcut.empty())
            text += QLatin1Char('\t') + QKeySequence(toQString(item.shortcut)).toString(QKeySequence::NativeText);
        QAction* action = menu.addAction(text);
        action->setCheckable(item.checkable);
        if (item.checkable && item.radioGroup > 0) {
            QActionGroup*& group = groups[item.radioGroup];
            if (!group) group = new QActionGroup(&menu);
            group->setExclusive(true);
            action->setActionGroup(group);
        }
        action->setChecked(item.checked);
        choices.push_back(action);
    }
}

}  // namespace

int QtWindowSystem::showMenu(std::span<const MenuItem> items, Point at) {
    if (!m_window) return -1;
    if (!m_menu) m_menu = new QMenu(m_window.get());
    // Never two at once: the menu's own loop runs until it closes.
    if (m_menu->isVisible()) return -1;
    QMenu& menu = *m_menu;
    menu.clear();
    // The submenus and groups of the last time are the menu's children, which clear() leaves.
    for (QObject* child : menu.findChildren<QObject*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QMenu*>(child) || qobject_cast<QActionGroup*>(child)) delete child;
    std::vector<QAction*> actions;
    addMenuItems(menu, items, actions);
    const QAction* chosen = m_loops.run(menu, m_window->mapToGlobal(QPoint(at.x, at.y)));
    const auto found = std::find(actions.begin(), actions.end(), chosen);
    return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
}

ReleaseKind QtWindowSystem::isRepeat(const QKeyEvent& e) {
    const int code = static_cast<int>(e.nativeScanCode());
    if (e.type() == QEvent::KeyPress)
        return repeatedPress(m_releaseTimes, code, e.timestamp(), e.isAutoRepeat()) ? ReleaseKind::Repeat : ReleaseKind::Real;
    // Asking the server costs a round trip: only for a key that acts when let go.
    const bool asked = !e.isAutoRepeat() && keyCode(e) != 0;
    return releaseKind(m_releaseTimes, code, e.timestamp(), e.isAutoRepeat(), asked && keyDownAtServer(code));
}

void QtWindowSystem::settleWaitingRelease(int code, bool repeat) {
    if (!m_waitingRelease) return;
    // As its own key's press says; a repeat's press would have come before any other key's
    // press or the loss of the keyboard, so after those the release was a real one.
    m_waitingRelease->autoRepeat = code == m_waitingReleaseCode && repeat;
    m_keys.push_back(*m_waitingRelease);
    m_waitingRelease.reset();
    m_waitingReleaseCode = -1;
}

bool QtWindowSystem::keyDownAtServer(int code) const {
    xcb_connection_t* c = x11Connection();
    if (!c || code < 0 || code > 255) return false;
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (!reply) return false;
    const bool down = (reply->keys[code / 8] >> (code % 8)) & 1;
    free(reply);
    return down;
}

int QtWindowSystem::programKey(const QKeyEvent& e) const {
    const int code = keyCode(e);
    if (code != 0) return code;
    // A letter of another script: the Latin letter the same key carries in another group of the
    // layout, as Qt itself does for Ctrl+C.
    const QString text = e.text();
    if (text.size() != 1 || !text.front().isLetter()) return 0;
    xcb_connection_t* c = x11Connection();
    const quint32 keyCodeX = e.nativeScanCode();
    if (!c || keyCodeX < 8 || keyCodeX > 255) return 0;
    const auto cookie = xcb_get_keyboard_mapping(c, static_cast<xcb_keycode_t>(keyCodeX), 1);
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(c, cookie, nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int count = xcb_get_keyboard_mapping_keysyms_length(reply);
    const int letter = latinLetter({symbols, static_cast<std::size_t>(std::max(count, 0))});
    free(reply);
    return letter;
}

bool QtWindowSystem::noteInput(const QWindow* window, QEvent* event, ReleaseKind repeat) {
    const auto type = event->type();
    if (type == QEvent::FocusOut) {
        settleWaitingRelease(-1, false);
        m_keys.push_back({kKeyFocusLost, 0, false, false, false, {}});
        return false;
    }
    const bool popupOpen = QApplication::activePopupWidget() != nullptr;
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The window's own focus, which an inactive window keeps too.
        const bool inEntry = m_entry && m_window->focusWidget() == m_entry && m_entry->isVisible();
        // Escape and the arrows are the lists' and the menus' own, and the entry's keys only in it.
        int code = programKey(*key);
        if (!inEntry && (code == kKeyEscape || code == kKeyUp || code == kKeyDown)) code = 0;
        const int modifiers = modifierBits(key->modifiers());
        const KeyEvent noted{code, code == kKeyCopy ? 0 : modifiers, type == QEvent::KeyPress,
                             repeat == ReleaseKind::Repeat, popupOpen, {}, inEntry};
        if (code != 0 && repeat == ReleaseKind::ToldByNextPress) {
            settleWaitingRelease(-1, false);
            m_waitingRelease = noted;
            m_waitingReleaseCode = static_cast<int>(key->nativeScanCode());
        } else if (code != 0) {
            m_keys.push_back(noted);
        }
        if (inEntry) return m_keptFromEntry && m_keptFromEntry(code, modifiers);
        return m_keptFromLists && m_keptFromLists(code, modifiers);
    }
    // The lists, the total and the strip have native windows of their own: the place is told in
    // the main window's client area, where the rules can tell the strip and the lists apart.
    if (type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        const QPoint p = m_window->mapFromGlobal(window->mapToGlobal(mouse->position().toPoint()));
        m_keys.push_back({kKeyRightButton, modifierBits(mouse->modifiers()), true, false, popupOpen, {p.x(), p.y()}});
    }
    return false;
}

bool QtWindowSystem::belongsToMainWindow(const QWindow* window) const {
    if (!m_window || !m_window->windowHandle()) return false;
    for (const QWindow* w = window; w; w = w->parent())
        if (w == m_window->windowHandle()) return true;
    return false;
}

bool QtWindowSystem::eventFilter(QObject* watched, QEvent* event) {
    // The native windows see every pointer event X delivers, whether or not a widget tracks the mouse.
    if (!watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    const auto type = event->type();
    // The keys of all our windows, popups included, tell a held key's repeats from new presses.
    ReleaseKind repeat = ReleaseKind::Real;
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        repeat = isRepeat(key);
        // A release that waited for this press: let go and pressed again quickly, or held.
        if (type == QEvent::KeyPress) settleWaitingRelease(static_cast<int>(key.nativeScanCode()), repeat == ReleaseKind::Repeat);
    }
    if (!belongsToMainWindow(window)) return false;
    if (type == QEvent::Expose) m_exposed = true;
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick || type == QEvent::Enter || type == QEvent::Leave)
        ++m_pointerEvents;
    if (noteInput(window, event, repeat)) return true;
    // A double click's second press comes as a press and then as a double click: one press.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && m_buttonListener) {
        const int button = buttonNumber(static_cast<QMouseEvent*>(event)->button());
        if (button != 0) m_buttonListener(button, type != QEvent::MouseButtonRelease);
    }
    if (m_callback) m_callback(windowMessageOf(type));
    return false;
}

}  // namespace plomvex
