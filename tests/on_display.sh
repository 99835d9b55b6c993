#!/usr/bin/env bash
# Runs a window test on the X display CTest gave it: on_display.sh COMMAND [ARGUMENT...].
# A test that moves the pointer and presses keys needs a display nobody else uses meanwhile.
# CTest hands each such test one "displays" resource (RESOURCE_GROUPS displays:1) from its
# resource spec file. ./test and tools/test-windows start several X servers and name them there
# (ids dN for display :N), so that as many of these tests run side by side; the build's own file
# names one, "inherited": the DISPLAY ctest runs in, for one test at a time. Under
# tools/test-windows each display has a Wine prefix of its own, PLOMVEX_WINE_PREFIXES/dN, with
# its own Wine server.
set -euo pipefail
given=${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}
given=${given#id:}
given=${given%%,*}
if [[ $given =~ ^d[0-9]+$ ]]; then
    export DISPLAY=:${given#d}
    if [[ -n ${PLOMVEX_WINE_PREFIXES:-} ]]; then
        export WINEPREFIX=$PLOMVEX_WINE_PREFIXES/$given
    fi
fi
exec "$@"
