#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QTimer>

#include <fstream>
#include <iterator>

#include "app/window.h"
#include "platform/linux/posix_files.h"
#include "platform/linux/qt_pointer_device.h"
#include "platform/linux/qt_surface.h"
#include "platform/linux/qt_window_system.h"
#include "settings/translations.h"
#include "unit/platform_fakes.h"

namespace plomvex {
namespace {

// Answering false to each load gives the program a machine without sound, so no test depends on an
// audio device.
struct NullSound : SoundOutput {
    bool loadSound(int, std::span<const std::uint8_t>) override { return false; }
    void playSound(int, int) override {}
};

struct NoMessages : Messages {
    void tell(std::string_view) override {}
};

struct QtPlatform {
    QtWindowSystem windows;
    QtSurface surface{windows};
    QtPointerDevice device{windows, surface};
    Mouse mouse{device};
    Media media;
    NullSound sound;
    PosixFileSystem files;
    RandomEngine random{1};
    NoMessages messages;
    testing::FakeHistoryWindow history;
    testing::FakeHost host;
    Platform platform{windows, surface, mouse, media, sound, files, random, messages, history, host};
    Program program;

    explicit QtPlatform(DiceKind kind = 0, int countIndex = 0, std::string_view language = {}) {
        buildDiceCatalogue(program.catalogue);
        program.settings.kind = kind;
        program.settings.countIndex = countIndex;
        if (!language.empty()) useLanguage(language);
        openMainWindow(program, platform);
    }

    // The shipped catalogue of a language, or the program's own words for an empty one.
    void useLanguage(std::string_view language) {
        testing::MemoryFiles catalogues;
        if (!language.empty()) {
            std::ifstream in(std::string(PLOMVEX_CATALOGUES "/") + std::string(language) + ".mo", std::ios::binary);
            catalogues.files["locale/" + std::string(language) + ".mo"] = {std::istreambuf_iterator<char>(in), {}};
        }
        program.options.language = std::string(language);
        chooseLanguage(program, catalogues);
    }
};

// The width of text the closed list shows whole: its text field, less the label's margin of a
// pixel each side.
int closedTextWidth(const QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.frame = true;
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width() - 2;
}

TEST(MainWindow, TitleFrameSizeAndLists) {
    QtPlatform q(6, 2);
    QWidget* w = q.windows.mainWindow();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Plomvex v" PLOMVEX_VERSION " 2019"));
    EXPECT_EQ(w->size(), QSize(258, 120));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    const auto flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->backgroundRole(), QPalette::Button);
    EXPECT_FALSE(w->windowIcon().isNull());

    struct Case {
        ListId id;
        QRect geometry;
        const char* tooltip;
        int selected;
        const char* first;
        const char* last;
    } cases[] = {
        {ListId::Kind, {0, 100, 75, 20}, "Выбор кубиков", 6, "Classic", "Elements"},
        {ListId::Count, {80, 100, 50, 20}, "Количество кубиков", 2, "1", "10"},
    };
    for (const auto& c : cases) {
        QComboBox* box = q.windows.list(c.id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->geometry(), c.geometry);
        EXPECT_FALSE(box->isEditable());
        EXPECT_EQ(box->count(), 10);
        EXPECT_EQ(box->toolTip(), QString::fromUtf8(c.tooltip));
        EXPECT_EQ(box->currentIndex(), c.selected);
        EXPECT_EQ(box->itemText(0), QString::fromUtf8(c.first));
        EXPECT_EQ(box->itemText(9), QString::fromUtf8(c.last));
        EXPECT_EQ(box->maxVisibleItems(), 10);
        EXPECT_TRUE(box->styleSheet().contains("combobox-popup: 0"));
        EXPECT_TRUE(box->testAttribute(Qt::WA_AlwaysShowToolTips));
        EXPECT_EQ(box->font(), QApplication::font());
    }
    EXPECT_EQ(q.windows.list(ListId::Kind)->nextInFocusChain(), q.windows.list(ListId::Count));

    // Every item reads whole in the closed list: "Dice D12" cut to "Dice D1" would be a lie.
    for (ListId id : {ListId::Kind, ListId::Count}) {
        QComboBox* box = q.windows.list(id);
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        option.frame = true;
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        EXPECT_FALSE(field.intersects(arrow));
        EXPECT_GE(arrow.width(), 10);
        const QFontMetrics metrics(box->font());
        for (int i = 0; i < box->count(); ++i)
            EXPECT_LE(metrics.horizontalAdvance(box->itemText(i)), field.width()) << box->itemText(i).toStdString();
    }

    QWidget* strip = q.surface.widget();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 706, 100));
    EXPECT_EQ(strip->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(strip->testAttribute(Qt::WA_NativeWindow));
    EXPECT_TRUE(strip->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The open list grows to show a name longer than the closed list is wide, and is the list's own
// width while every name fits.
TEST(MainWindow, TheOpenListShowsEveryKindWhole) {
    QtPlatform q;
    QComboBox* kinds = q.windows.list(ListId::Kind);
    EXPECT_EQ(kinds->view()->minimumWidth(), 0);
    const QString longest = QString::fromUtf8("Przejścia k5 (labirynt)");
    q.windows.setItemText(ListId::Kind, 8, longest.toStdString());
    EXPECT_EQ(kinds->width(), 75);
    EXPECT_GE(kinds->view()->minimumWidth(), QFontMetrics(kinds->view()->font()).horizontalAdvance(longest));
    // A short name in the same place must undo the growth, so only ever raising the minimum would
    // not do.
    q.windows.setItemText(ListId::Kind, 8, "Patch D5");
    EXPECT_EQ(kinds->view()->minimumWidth(), 0);
}

// Past ten kinds (the kinds from files after the ten) the open list shows ten at a time, rows as
// high as ever, with a scroll bar beside the names, and scrolls by the keys and the wheel; at
// every dice size. The count list's ten need no scroll bar.
TEST(MainWindow, TheOpenKindListShowsTenAtATimeAndScrolls) {
    QtPlatform q;
    QComboBox* kinds = q.windows.list(ListId::Kind);
    QAbstractItemView* view = kinds->view();
    const auto open = [&](QComboBox* box) {
        box->showPopup();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        return box->view()->viewport()->height();
    };
    const auto close = [&](QComboBox* box) {
        box->hidePopup();
        QCoreApplication::processEvents();
    };
    const int rowHeight = view->sizeHintForRow(0);
    const int tenHigh = open(kinds);
    close(kinds);
    for (const char* name : {"Bane", "Boon", "Fate", "HitLocation", "Oracle", "Story", "Animal", "Colour", "Metal", "Season",
                             "Weather"})
        q.windows.appendItem(ListId::Kind, name);
    ASSERT_EQ(kinds->count(), 21);
    for (const DiceSize size : {DiceSize::Normal, DiceSize::Large, DiceSize::Huge}) {
        SCOPED_TRACE(static_cast<int>(size));
        changeDiceSize(q.program, q.platform, size);
        QCoreApplication::processEvents();
        kinds->setCurrentIndex(0);
        EXPECT_EQ(open(kinds), tenHigh);
        EXPECT_EQ(view->sizeHintForRow(20), rowHeight);
        EXPECT_EQ(view->viewport()->height() / rowHeight, 10);
        QScrollBar* bar = view->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->value(), 0);
        // The names beside the bar, whole.
        EXPECT_GE(view->viewport()->width(), view->sizeHintForIndex(kinds->model()->index(13, 0)).width());
        QWheelEvent down(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &down);
        EXPECT_GT(bar->value(), 0);
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &end);
        EXPECT_EQ(view->currentIndex().row(), 20);
        EXPECT_EQ(bar->value(), bar->maximum());
        close(kinds);
        // Gone through, not picked: the choice stays.
        EXPECT_EQ(kinds->currentIndex(), 0);
    }
    QComboBox* counts = q.windows.list(ListId::Count);
    open(counts);
    EXPECT_FALSE(counts->view()->verticalScrollBar()->isVisible());
    close(counts);
}

TEST(MainWindow, ResizeKeepsTheCornerAndTheStripItsSize) {
    QtPlatform q;
    // Position 9 is ten dice, the widest row. The window follows the new choice in
    // checkSelectionLists, so that call has to come before the sizes are compared.
    q.windows.list(ListId::Count)->setCurrentIndex(9);
    checkSelectionLists(q.program, q.platform);
    EXPECT_EQ(q.windows.mainWindow()->size(), QSize(706, 120));
    EXPECT_EQ(q.surface.widget()->size(), QSize(706, 100));
    EXPECT_EQ(q.media.sprites.find(kStripBox)->width, 702);
    q.windows.list(ListId::Count)->setCurrentIndex(0);
    checkSelectionLists(q.program, q.platform);
    // One die gives 64 + 66 = 130, which is also where the count list ends, 80 + 50, so both lists
    // still fit.
    EXPECT_EQ(q.windows.mainWindow()->size(), QSize(130, 120));
    EXPECT_EQ(q.surface.widget()->size(), QSize(706, 100));
}

// Each dice size: the window as large as the strip at that size and the lists row, the strip
// widget that size, the lists and the total right under it at their own size.
TEST(MainWindow, EachDiceSizeGrowsTheStripAndKeepsTheListsRow) {
    QtPlatform q(6, 2);
    q.windows.showTotal("= 12");
    const QSize listSize = q.windows.list(ListId::Count)->size();
    // Huge doubles the strip and Large adds half: 258 * 2 = 516 and 258 * 1.5 = 387 across. The
    // lists row stays 20 high, hence 200 + 20 = 220 and 150 + 20 = 170. Ending with Normal checks
    // that the growth is fully undone.
    const struct {
        DiceSize size;
        QSize window;
        QSize strip;
    } steps[] = {{DiceSize::Huge, {516, 220}, {1412, 200}},
                 {DiceSize::Large, {387, 170}, {1059, 150}},
                 {DiceSize::Normal, {258, 120}, {706, 100}}};
    for (const auto& step : steps) {
        changeDiceSize(q.program, q.platform, step.size);
        QCoreApplication::processEvents();
        EXPECT_EQ(q.windows.mainWindow()->size(), step.window);
        EXPECT_EQ(q.surface.widget()->size(), step.strip);
        for (QWidget* part : {static_cast<QWidget*>(q.windows.list(ListId::Kind)),
                              static_cast<QWidget*>(q.windows.list(ListId::Count)), static_cast<QWidget*>(q.windows.totalLabel())})
            EXPECT_EQ(part->y(), step.strip.height());
        EXPECT_EQ(q.windows.list(ListId::Count)->size(), listSize);
        EXPECT_EQ(q.windows.list(ListId::Count)->x(), 80);
    }
}

// In every language and at every dice size the closed kind list shows each kind's name whole in
// the real font, with the count list and the total right of it and the window around both; where
// the first row's 75 pixels hold every name (the program's own words), the row stays as it was.
TEST(MainWindow, TheClosedKindListShowsEveryNameWholeInEveryLanguage) {
    std::vector<std::string_view> languages = {""};
    for (const Language& language : kLanguages) languages.push_back(language.code);
    for (const std::string_view language : languages) {
        SCOPED_TRACE(language.empty() ? std::string("C") : std::string(language));
        QtPlatform q(8, 0, language);
        QComboBox* kinds = q.windows.list(ListId::Kind);
        QComboBox* counts = q.windows.list(ListId::Count);
        if (language.empty()) {
            ASSERT_EQ(kinds->itemText(8), QString("Patch D5"));
        } else if (language == "de") {
            ASSERT_EQ(kinds->itemText(4), QString::fromUtf8("Würfel W20"));
        }
        // Would the names fit in the list as it always was?
        const int kindWidth = kinds->width();
        kinds->resize(ListsRow::kKind.width, kinds->height());
        const int firstRoom = closedTextWidth(kinds);
        kinds->resize(kindWidth, kinds->height());
        int widest = 0;
        for (int i = 0; i < kinds->count(); ++i) widest = std::max(widest, QFontMetrics(kinds->font()).horizontalAdvance(kinds->itemText(i)));
        for (const DiceSize size : {DiceSize::Normal, DiceSize::Large, DiceSize::Huge}) {
            SCOPED_TRACE(static_cast<int>(size));
            changeDiceSize(q.program, q.platform, size);
            QCoreApplication::processEvents();
            const StripGeometry g(size);
            EXPECT_LE(widest, closedTextWidth(kinds));
            EXPECT_EQ(kinds->x(), 0);
            EXPECT_EQ(kinds->y(), g.height());
            EXPECT_GE(counts->x(), kinds->geometry().right() + 1 + 5);
            EXPECT_EQ(counts->width(), 50);
            EXPECT_EQ(counts->y(), g.height());
            const QSize window = q.windows.mainWindow()->size();
            EXPECT_GE(window.width(), g.shownWidth(0));
            EXPECT_GE(window.width(), counts->geometry().right() + 1);
            EXPECT_EQ(window.height(), g.height() + 20);
            if (widest <= firstRoom) {
                EXPECT_EQ(kinds->geometry(), QRect(0, g.height(), 75, 20));
                EXPECT_EQ(counts->geometry(), QRect(80, g.height(), 50, 20));
                EXPECT_EQ(window.width(), g.shownWidth(0));
            }
            q.windows.showTotal("= 3");
            EXPECT_GE(q.windows.totalLabel()->x(), counts->geometry().right() + 1);
        }
        // Back to the program's own words: the row the names need then.
        changeDiceSize(q.program, q.platform, DiceSize::Normal);
        q.useLanguage("");
        showWindowTexts(q.program, q.platform);
        QCoreApplication::processEvents();
        EXPECT_LE(QFontMetrics(kinds->font()).horizontalAdvance(QString("Dice D20")), closedTextWidth(kinds));
        EXPECT_GE(counts->x(), kinds->geometry().right() + 1 + 5);
        EXPECT_GE(q.windows.mainWindow()->width(), counts->geometry().right() + 1);
    }
}

// The strip shows its surface's pictures: it goes with the surface, whichever of the two the
// program tears down first, and the window keeps painting without it.
TEST(MainWindow, TheStripGoesWithItsSurface) {
    for (const bool surfaceFirst : {true, false}) {
        SCOPED_TRACE(surfaceFirst ? "surface first" : "window first");
        // Held by pointers so that the test, and not the order of declaration, decides which one
        // goes first.
        auto windows = std::make_unique<QtWindowSystem>();
        windows->openWindow(0, 0, 130, 120, "strip");
        auto surface = std::make_unique<QtSurface>(*windows);
        surface->openSurface(0, 0, StripGeometry());
        // A QPointer turns null when its widget is deleted, so it can still be asked about a strip
        // that is gone.
        const QPointer<QWidget> strip = surface->widget();
        ASSERT_FALSE(strip.isNull());
        if (surfaceFirst) {
            surface.reset();
            EXPECT_TRUE(strip.isNull());
            windows->mainWindow()->repaint();
            windows.reset();
        } else {
            // The window takes the strip with it, so the surface destroyed afterwards must not
            // delete it a second time.
            windows.reset();
            EXPECT_TRUE(strip.isNull());
            surface.reset();
        }
    }
}

TEST(EventQueue, CloseRequestIsNeverLost) {
    QtPlatform q;
    QWidget* w = q.windows.mainWindow();
    // Asked while the previous poll dispatched: the wait leaves it for the poll.
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(q.windows.waitEvent(), WindowEvent::None);
    EXPECT_EQ(q.windows.pollEvent(), WindowEvent::CloseRequest);

    // Asked by a message that the wait itself dispatches: the same pass's poll takes it.
    QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
    q.windows.waitEvent();
    EXPECT_EQ(q.windows.pollEvent(), WindowEvent::CloseRequest);

    // Behind a timer tick, it is still there for a later pass.
    q.windows.queueEvent(WindowEvent::WakeTick);
    w->close();
    EXPECT_EQ(q.windows.waitEvent(), WindowEvent::None);
    EXPECT_EQ(q.windows.pollEvent(), WindowEvent::WakeTick);
    EXPECT_EQ(q.windows.waitEvent(), WindowEvent::None);
    EXPECT_EQ(q.windows.pollEvent(), WindowEvent::CloseRequest);
}

TEST(EventQueue, PollNeverBlocksAndTheTimerWakesTheWait) {
    QtPlatform q;
    while (q.windows.pollEvent() != WindowEvent::None) {
    }
    q.windows.startWakeTimer(50);
    QElapsedTimer clock;
    clock.start();
    while (q.windows.queuedEvents() == 0 && clock.elapsed() < 1000) q.windows.waitEvent();
    EXPECT_EQ(q.windows.pollEvent(), WindowEvent::WakeTick);
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_LT(clock.elapsed(), 500);
}

TEST(EventQueue, AWindowComingIntoViewWakesTheNextWaitOnce) {
    QtPlatform q;
    QWidget* w = q.windows.mainWindow();
    w->hide();
    while (q.windows.pollEvent() != WindowEvent::None) {
    }
    w->show();
    // Shown and exposed within one poll; the wait after it still returns at once.
    while (q.windows.pollEvent() != WindowEvent::None) {
    }
    QElapsedTimer clock;
    clock.start();
    q.windows.waitEvent();
    EXPECT_LT(clock.elapsed(), 100);
    // Only once: the next wait sleeps until the timer.
    q.windows.startWakeTimer(300);
    clock.restart();
    while (q.windows.queuedEvents() == 0 && clock.elapsed() < 2000) q.windows.waitEvent();
    EXPECT_GE(clock.elapsed(), 250);
}

TEST(MessageBox, ErrorBoxHasOneOkButtonAndNoIcon) {
    QtPlatform q;
    bool checked = false;
    // showMessageBox does not return until the box is closed, so the checks are queued beforehand
    // and run while it is open; accept() then lets the call return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QString("Error"));
        EXPECT_EQ(box->text(), QString::fromUtf8("Невозможно сохранить изменения в файл cfg.px"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_TRUE(box->iconPixmap().isNull());
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
        EXPECT_TRUE(box->buttons().front()->icon().isNull());
        checked = true;
        box->accept();
    });
    q.windows.showMessageBox("Error", "Невозможно сохранить изменения в файл cfg.px");
    // Without this flag a box that never opened would leave the test green.
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace plomvex
