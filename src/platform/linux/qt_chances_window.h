#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

#include "platform/chances_view.h"
#include "platform/platform.h"

class QLabel;

namespace plomvex {

// The chances as bars, the value just rolled in the highlight colour.
class ChancesBars : public QWidget {
public:
    explicit ChancesBars(QWidget* parent);
    void setChart(const BarChart& chart) {
        m_chart = chart;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BarChart m_chart;
};

class ChancesWidget : public QWidget {
public:
    explicit ChancesWidget(WindowHost& windows);
    void showView(const ChancesView& view);
    ChancesBars* bars() const { return m_bars; }

    // Out of the main window's way again where it grew over this one.
    void keepAside();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();

    WindowHost& m_windows;
    QPointer<QWidget> m_main;
    QLabel* m_heading = nullptr;
    // The texts whole, for a screen reader; shown cut with an ellipsis where wider than the
    // window.
    QString m_headingText;
    ChancesBars* m_bars = nullptr;
    std::vector<QLabel*> m_figures;
    std::vector<QString> m_figureTexts;
};

// The Chances window, made when first needed and kept, hidden, once closed.
class QtChancesWindow final : public ChancesWindow {
public:
    explicit QtChancesWindow(WindowHost& windows) : m_windows(windows) {}
    ~QtChancesWindow() override;

    void openChances() override;
    void closeChances() override;
    bool chancesShown() override;
    void showChances(const ChancesView& view) override;

    ChancesWidget* widget() const { return m_widget.get(); }

private:
    ChancesWidget& made();

    WindowHost& m_windows;
    std::unique_ptr<ChancesWidget> m_widget;
};

}  // namespace plomvex
