#pragma once

#include <windows.h>

#include "platform/bar_chart.h"

namespace plomvex {

// The chart window of the History and the Chances windows: the shared layout of its bars drawn
// in the window's font with the system's colours, off screen first so that a new roll never
// flickers the bars. Its window procedure hands every message here.
LRESULT handleBarChartMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const BarChart& bars, HFONT font);

}  // namespace plomvex
