#pragma once

#include <QWidget>

#include "platform/bar_chart.h"

namespace plomvex {

// The bars of the History and the Chances windows, painted on the widget from the shared layout
// in its font and palette.
void paintBarChart(QWidget& widget, const BarChart& chart);

}  // namespace plomvex
