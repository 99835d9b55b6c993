#!/usr/bin/env bash
# The closed kind list on a real X server, in its real font: in every language and at every dice
# size each kind's name fits the list's text field whole, the count list and the total stand right
# of it and the window holds them; past ten kinds the open list shows ten at a time beside a scroll
# bar and scrolls by the wheel and the keys (the window tests' checks, run on xcb instead of
# offscreen).
# Argument: plomvex_qt_tests.
set -euo pipefail
[[ -n "${DISPLAY:-}" ]] || { echo "no DISPLAY: skipped"; exit 77; }
QT_QPA_PLATFORM=xcb exec "$1" --gtest_filter='MainWindow.TheClosedKindListShowsEveryNameWholeInEveryLanguage:MainWindow.TheOpenKindListShowsTenAtATimeAndScrolls'
