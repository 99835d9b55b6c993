#include <gtest/gtest.h>

#include <QLabel>

#include "platform/linux/qt_chances_window.h"
#include "platform/linux/qt_window_system.h"

namespace plomvex {
namespace {

// The labels a screen reader names by this text.
std::vector<QLabel*> labelsNamed(const ChancesWidget& widget, const QString& text) {
    std::vector<QLabel*> named;
    for (QLabel* label : widget.findChildren<QLabel*>())
        if (label->accessibleName() == text) named.push_back(label);
    return named;
}

// A heading or a line of figures wider than the window (a long typed roll, many held faces) is cut
// at its edge with an ellipsis, as the Windows window's are, instead of running off it; a screen
// reader hears it whole.
TEST(ChancesWindowTexts, ALongOneIsCutWithAnEllipsisAndHeardWhole) {
    QtWindowSystem windows;
    windows.openWindow(100, 100, 258, 120, "Plomvex");
    QtChancesWindow chances(windows);
    const struct {
        std::string heading;
        bool cut;
    } cases[] = {
        {"3 × Classic, 1 held: 2d6+6", false},
        {"10 × Zodiac, 9 held: 1dZodiac + Овен ×2, Телец, Близ-цы, Рак, Лев, Дева, Весы, Скорп-н, Стрелец, Козерог", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        ChancesView view;
        view.title = "Plomvex Chances";
        view.heading = c.heading;
        view.figures = {c.heading};
        chances.showChances(view);
        chances.openChances();
        const QString whole = QString::fromStdString(c.heading);
        const std::vector<QLabel*> labels = labelsNamed(*chances.widget(), whole);
        ASSERT_EQ(labels.size(), 2u);
        for (const QLabel* label : labels) {
            EXPECT_EQ(label->text() != whole, c.cut);
            if (c.cut) {
                EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
            }
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        }
        chances.closeChances();
    }
}

}  // namespace
}  // namespace plomvex
