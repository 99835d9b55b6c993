/*
 * Draws a bar chart in one pass: the shared layout turns the chart and the widget's size into
 * pixel boxes, and Qt paints those. The layout measures text with the same font metrics that later
 * shorten it. The painter opens on the widget itself, so the call belongs inside that widget's
 * paint event.
 */
#include "platform/linux/qt_bar_chart.h"

#include <QFontMetrics>
#include <QPainter>

namespace plomvex {

namespace {

// The length goes along because a string_view need not end in a null byte.
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void paintBarChart(QWidget& widget, const BarChart& chart) {
    QPainter p(&widget);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(widget.font());
    const BarChartLayout layout = layOutBarChart(chart, {0, 0, widget.width(), widget.height()}, metrics.height(),
                                                 [&metrics](std::string_view text) { return metrics.horizontalAdvance(toQString(text)); });
    // Without bars nothing is drawn, neither axis nor texts.
    if (layout.bars.empty()) return;
    const QPalette& palette = widget.palette();
    const QColor ink = palette.color(QPalette::WindowText);
    p.setPen(ink);
    p.drawLine(layout.axisLeft, layout.axisY, layout.axisRight, layout.axisY);
    // fillRect takes its own colour, so the ink pen stays set for the texts.
    for (const PlacedBar& bar : layout.bars)
        p.fillRect(QRect(bar.box.x, bar.box.y, bar.box.width, bar.box.height),
                   palette.color(bar.marked ? QPalette::Highlight : QPalette::Mid));
    for (const PlacedText& text : layout.texts) {
        const QRect box(text.box.x, text.box.y, text.box.width, text.box.height);
        const int align = text.anchor == TextAnchor::CentreBottom ? Qt::AlignHCenter | Qt::AlignBottom : Qt::AlignHCenter | Qt::AlignTop;
        p.drawText(box, align, metrics.elidedText(toQString(text.text), Qt::ElideRight, text.box.width));
    }
    // The level every bar would reach with even counts, dashed across them; or each bar's own
    // where the faces are not equally likely.
    p.setPen(QPen(ink, 1, Qt::DashLine));
    // levelY is optional and read only when set.
    if (layout.levelY) p.drawLine(layout.axisLeft, *layout.levelY, layout.axisRight, *layout.levelY);
    for (const BarChartLayout::Level& level : layout.barLevels) p.drawLine(level.left, level.y, level.right, level.y);
}

}  // namespace plomvex
