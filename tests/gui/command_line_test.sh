#!/usr/bin/env bash
# The command line is answered before any display is opened: every case runs with no display
# at all, as in a plain terminal. Each row: arguments, exit code, stdout's first line, stderr.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$("$(dirname "$0")/../../tools/project-version")

rows=(
    "--version|0|plomvex $version|"
    "-v|0|plomvex $version|"
    "--help|0|Usage: plomvex [options]|"
    "--mute --help|0|Usage: plomvex [options]|"
    "--loud|2||plomvex: unknown option '--loud'; see 'plomvex --help'"
    "--mute -x|2||plomvex: unknown option '-x'; see 'plomvex --help'"
    "Кубик|2||plomvex: unexpected argument 'Кубик'; see 'plomvex --help'"
    "--mute hello|2||plomvex: unexpected argument 'hello'; see 'plomvex --help'"
    # Dice as plain arguments open no window.
    "--seed 1 3*2|0|3*2: 3 * 2 = 6|"
    "--mute -t 7 --seed 3|0|7|"
    "--fairness 1000|0|kind      faces        rolls     smallest      largest chi-square  df        p|"
    "--fairness many|2||plomvex: --fairness takes a number of rolls from 1 to 1000000000000, not 'many'; see 'plomvex --help'"
    # Options pass the command line; then the missing display ends the run, as before.
    "--mute|1||plomvex: no display to open a window on (DISPLAY is not set)"
    "|1||plomvex: no display to open a window on (DISPLAY is not set)"
)
for row in "${rows[@]}"; do
    IFS='|' read -r args code out err <<< "$row"
    rc=0
    # shellcheck disable=SC2086  # the arguments are words
    (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" $args \
        >"$work/out" 2>"$work/err") || rc=$?
    [[ $rc == "$code" ]] || fail "'$args': exit code $rc, expected $code"
    [[ "$(head -1 "$work/out")" == "$out" ]] || fail "'$args': stdout starts '$(head -1 "$work/out")'"
    [[ "$(cat "$work/err")" == "$err" ]] || fail "'$args': stderr '$(cat "$work/err")'"
    [[ -z "$err" || $(wc -l < "$work/err") == 1 ]] || fail "'$args': more than one line on stderr"
    [[ ! -e "$work/data" ]] || fail "'$args': settings were written"
done

# The help names every option, the keys and where the settings are kept.
env -u DISPLAY "$program" --help > "$work/help"
for part in --help --version --mute --total "--roll -" "Return, Enter" Ctrl+C "Menu key" data/cfg.px; do
    grep -qF -- "$part" "$work/help" || fail "the help does not mention $part"
done
# Every kind once, rolled a thousand times each.
env -u DISPLAY "$program" --fairness 1000 > "$work/fairness"
[[ $(wc -l < "$work/fairness") == 11 ]] || fail "--fairness printed $(cat "$work/fairness")"
awk 'NR > 1 && $(NF - 5) != 1000 { exit 1 }' "$work/fairness" || fail "--fairness rolls: $(cat "$work/fairness")"
echo "options answered without a display"
