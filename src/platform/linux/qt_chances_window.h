#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "platform/chances_view.h"
#include "platform/linux/qt_side_window.h"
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

    // Beside the main window, and out of its way where it grows.
    SideWindowPlace& place() { return m_place; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    WindowHost& m_windows;
    QLabel* m_heading = nullptr;
    ChancesBars* m_bars = nullptr;
    std::vector<QLabel*> m_figures;
    SideWindowPlace m_place;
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
