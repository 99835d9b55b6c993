#pragma once

#include <QAbstractListModel>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "platform/bar_chart.h"
#include "platform/linux/qt_side_window.h"
#include "platform/platform.h"
#include "platform/shown_lines.h"
#include "platform/window_layout.h"

class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QSizeGrip;

class QStyledItemDelegate;

namespace plomvex {

// The list's rows, served from the lines kept once in one buffer: a line becomes a QString only
// while the view draws it or something asks for its text, so that a full history costs its bytes
// and not a string of its own a line.
class HistoryLines final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Every line replaced, given newest first as the list shows them.
    void setLines(std::span<const std::string> newestFirst);
    // A new line at the top; the selection moves down with the rows it was on.
    void addLine(std::string_view line);
    std::string_view line(int row) const;
    const ShownLines& shown() const { return m_lines; }

private:
    ShownLines m_lines;
};


// The bars of one kind's counts, with the level every bar would reach with even counts drawn
// across them. Plain palette colours: nothing here is meant to alarm.
class FairnessBars : public QWidget {
public:
    explicit FairnessBars(QWidget* parent);
    void setChart(const FairnessChart& chart);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BarChart m_chart;
};

class HistoryWidget : public QWidget {
public:
    explicit HistoryWidget(WindowHost& windows);

    QListView* list() const { return m_list; }
    HistoryLines* lines() const { return m_lines; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* ownDiceButton() const { return m_ownDice; }
    // The choice of what the chart counts, in the order of its keys.
    const std::array<QRadioButton*, 3>& countChoice() const { return m_count; }
    FairnessBars* bars() const { return m_bars; }
    QLabel* fairnessTitle() const { return m_title; }
    QLabel* figures() const { return m_figures; }
    QLabel* verdict() const { return m_verdict; }
    void setTexts(const HistoryTexts& texts);
    // The widest line's text, as the list's font draws it, for every line's size.
    void setWidestLine(int width);
    void widenTo(int width);
    // Every line's size set anew, narrower too (a new history), and the list laid out again.
    void setLineWidth(int width);
    // Every part put where the shared layout says, for the window's size and texts.
    void layOut();
    // Beside the main window, and out of its way where it grows.
    SideWindowPlace& place() { return m_place; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TextMetrics metrics() const;

    WindowHost& m_windows;
    QListView* m_list = nullptr;
    HistoryLines* m_lines = nullptr;
    QStyledItemDelegate* m_delegate = nullptr;
    int m_widest = 0;
    QPushButton* m_clear = nullptr;
    QPushButton* m_ownDice = nullptr;
    std::array<QRadioButton*, 3> m_count{};
    QLabel* m_title = nullptr;
    FairnessBars* m_bars = nullptr;
    QLabel* m_figures = nullptr;
    QLabel* m_verdict = nullptr;
    QSizeGrip* m_grip = nullptr;
    SideWindowPlace m_place;
};

// The History window, made when first needed and kept, hidden, once closed.
class QtHistoryWindow final : public HistoryWindow {
public:
    explicit QtHistoryWindow(WindowHost& windows) : m_windows(windows) {}
    ~QtHistoryWindow() override;

    void openHistory() override;
    bool historyShown() override;
    void showHistory(std::span<const std::string> newestFirst) override;
    void addHistoryLine(std::string_view line) override;
    std::vector<std::string> selectedHistoryLines() override;
    void showFairness(const FairnessChart& chart) override;
    bool confirm(std::string_view title, std::string_view question) override;
    std::optional<std::string> askText(std::string_view title, std::string_view prompt) override;
    void setHistoryTexts(const HistoryTexts& texts) override;

    HistoryWidget* widget() const { return m_widget.get(); }

private:
    HistoryWidget& made();

    WindowHost& m_windows;
    std::unique_ptr<HistoryWidget> m_widget;
    // As last given, for a window made later; empty until then (the widget's own words).
    std::array<std::string, 8> m_texts;
};

}  // namespace plomvex
