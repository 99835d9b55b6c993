#!/usr/bin/env bash
# The fairness check of every die under Wine: a history holding a roll of the strip, typed rolls
# of d4s and of adv, and a roll of a kind from a file. The History window lists the typed lines
# as the file keeps them, its Dice D20 chart counts both d20s of adv with the strip's and none of
# the d4s; a roll made with the window open joins the chart, and a typed roll of a d4 shows the
# d4s' own chart. Read from the window's controls.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../gui/window_steps.sh"

mkdir -p "$work/data/dice"
printf 'name=Hit\r\nHead\r\nArms\r\nArms\r\nTorso\r\n' > "$work/data/dice/Hit.txt"
printf '%s\r\n' "2027-01-02 14:03:07  Dice D20: 17, 3 = 20" \
    "2027-01-02 14:03:08  1d4+adv: [3] + [20, ~1~] = 23" \
    "2027-01-02 14:03:09  Hit: Arms, Head, Arms" \
    "2027-01-02 14:03:10  2d4: [4, 4] = 8" > "$work/data/history.txt"
# Three twenty-sided dice.
start_program '4\r\n3\r\n100\r\n100\r\n'
activate
open_side_window History 50
sleep 0.5

# shown TITLE: the window's texts once its chart has that title (up to 10 s).
shown() {
    for _ in $(seq 20); do
        # Wine writes the probe's lines as Windows does, each ended by CR LF.
        { probe_run historytexts || true; } | tr -d '\r' > "$work/shown"
        grep -qxF "$1" "$work/shown" && return 0
        sleep 0.5
    done
    fail "no chart of '$1' in the History window: $(cat "$work/shown")"
}
shown "Dice D20: 4 dice rolled"
for line in "2027-01-02 14:03:08  1d4+adv: [3] + [20, ~1~] = 23" "2027-01-02 14:03:10  2d4: [4, 4] = 8" \
    "2027-01-02 14:03:09  Hit: Arms, Head, Arms"; do
    grep -qxF "line: $line" "$work/shown" || fail "the typed line '$line' is not listed: $(cat "$work/shown")"
done
grep -qx 'Expected per face: 0.2' "$work/shown" || fail "the figures: $(cat "$work/shown")"
# The strip's 17 and 3, adv's 20 and the 1 it kept out; nothing of the d4s.
grep -qE '(^|: )1: 1, 2: 0, 3: 1, 4: 0, .*17: 1, 18: 0, 19: 0, 20: 1$' "$work/shown" ||
    fail "the bars as a screen reader hears them: $(cat "$work/shown")"

# A roll of the strip's three dice joins the chart.
activate
xdotool key Return
sleep 1
shown "Dice D20: 7 dice rolled"

# A typed roll: the chart shows its first die's kind, the d4s of the file with its own.
activate
xdotool key ctrl+r
sleep 1
type_text '1d4+adv'
xdotool key Return
sleep 1
shown "d4: 4 dice rolled"
grep -qx 'Expected per face: 1.0' "$work/shown" || fail "the d4's figures: $(cat "$work/shown")"
grep -qE '(^|: )1: [0-9]+, 2: [0-9]+, 3: [0-9]+, 4: [0-9]+$' "$work/shown" ||
    fail "the d4's bars as a screen reader hears them: $(cat "$work/shown")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && { sleep 1; import -window root "$PLOMVEX_SHOTS/windows_history_rows.png"; }

close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "typed d4 and adv lines listed under Wine, adv's d20s counted as Dice D20 and the d4s not, a typed d4 in its own chart"
