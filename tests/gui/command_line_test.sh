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
    "--fairness 1000|0|kind      faces        rolls     smallest      largest chi-square  df        p verdict|"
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
# The table with a verdict a row, a blank line, and what a thousand rolls of each kind can find.
[[ $(wc -l < "$work/fairness") == 22 ]] || fail "--fairness printed $(cat "$work/fairness")"
[[ $(sed -n 2,11p "$work/fairness" | grep -cE '^.{9} +[0-9]+ +1000 .* (Consistent with fair dice\.|Unusual: .*)$') == 10 ]] ||
    fail "--fairness rows: $(cat "$work/fairness")"
[[ $(sed -n 13,22p "$work/fairness" | grep -c ': What 1000 rolls can find: ') == 10 ]] ||
    fail "--fairness, what the rolls can find: $(cat "$work/fairness")"
# One roll of each kind judges nothing, and says so.
env -u DISPLAY "$program" --fairness 1 > "$work/fairness"
[[ $(sed -n 2p "$work/fairness") == *" Not enough rolls to judge yet: 29 more rolls of this kind needed." ]] ||
    fail "--fairness 1: $(sed -n 2p "$work/fairness")"

# A table or a judgement that cannot be written is no success.
rc=0
env -u DISPLAY "$program" --fairness 10 > /dev/full 2> "$work/err" || rc=$?
[[ $rc == 1 && $(cat "$work/err") == "plomvex: cannot write to the standard output" ]] ||
    fail "--fairness to a full disk: exit $rc, $(cat "$work/err")"
rc=0
echo 6 | "$program" --check-dice d6 > /dev/full 2> "$work/err" || rc=$?
[[ $rc == 1 ]] || fail "--check-dice to a full disk: exit $rc"

# A player's own dice, from the standard input and from a file; a result the kind cannot show
# is named where it stands.
printf '# my d6\n1 2 3 4 5 6\n\n6,6 , 1\r\n' > "$work/rolls.txt"
rc=0
"$program" --check-dice d6 < "$work/rolls.txt" > "$work/out" 2> "$work/err" || rc=$?
[[ $rc == 0 && ! -s "$work/err" ]] || fail "--check-dice from the standard input: exit $rc, $(cat "$work/err")"
[[ $(head -1 "$work/out") == "d6: 9 dice rolled" && $(sed -n 7p "$work/out") == "  6  3" ]] ||
    fail "--check-dice printed $(cat "$work/out")"
grep -qx "Not enough rolls to judge yet: 21 more rolls of this kind needed." "$work/out" ||
    fail "--check-dice gave no verdict: $(cat "$work/out")"
grep -q "^Until then no die is called unusual; about [0-9]* rolls find " "$work/out" ||
    fail "--check-dice did not say what the rolls could find: $(cat "$work/out")"
printf 'Север\nЮг Запад  Нигде\n' > "$work/compass.txt"
rc=0
(cd "$work" && "$program" --check-dice Compass compass.txt > "$work/out" 2> "$work/err") || rc=$?
[[ $rc == 2 && ! -s "$work/out" ]] || fail "--check-dice with a face Compass does not have: exit $rc"
[[ $(cat "$work/err") == "plomvex: 'compass.txt', line 2, column 11: 'Нигде' is no face of Compass, which shows Север, Юг, Запад, Восток, ЮВ, ЮЗ, СЗ, СВ" ]] ||
    fail "--check-dice told $(cat "$work/err")"
echo "options answered without a display"
