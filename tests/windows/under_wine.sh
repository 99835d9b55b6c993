#!/usr/bin/env bash
# Runs a test program under Wine: under_wine.sh WINE PROGRAM [ARGUMENT...]. Now and then Wine
# ends a program before it has printed a word (seen once in some thousand starts, exit code not
# zero, nothing on either output). A test program that ran prints at least its header, and a
# crash inside a test still leaves the name the test framework printed and flushed before it;
# so only that silent end is taken for Wine's and the program started once more. Each such start
# is written to the file PLOMVEX_WINE_RESTARTS names, which tools/test-windows shows at its end.
set -u
wine=$1
shift
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
    "$wine" "$@" >"$output" 2>&1
    rc=$?
    if [[ $rc -eq 0 || -s "$output" || $attempt -eq 2 ]]; then
        cat "$output"
        exit "$rc"
    fi
    if [[ -n "${PLOMVEX_WINE_RESTARTS:-}" ]]; then
        echo "$(date -u +%H:%M:%S) exit code $rc with no output, started again: ${*##*/}" >>"$PLOMVEX_WINE_RESTARTS"
    fi
done
