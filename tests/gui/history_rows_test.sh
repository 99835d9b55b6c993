#!/usr/bin/env bash
# The fairness check of every die in a history: a file holding a roll of the strip, typed rolls
# of d4s and of adv, and a roll of a kind from a file. The History window lists them as the file
# keeps them, and its Dice D20 chart counts both d20s of adv with the strip's; a roll made with
# the window open joins the chart at once, and a typed roll of a d4 shows the d4s' own chart.
# Read through the accessibility bus.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/window_steps.sh"
start_accessibility_buses xdotool
mkdir "$work/data/dice"
printf 'name=Hit\nHead\nArms\nArms\nTorso\n' > "$work/data/dice/Hit.txt"
printf '%s\n' "2027-01-02 14:03:07  Dice D20: 17, 3 = 20" \
    "2027-01-02 14:03:08  1d4+adv: [3] + [20, ~1~] = 23" \
    "2027-01-02 14:03:09  Hit: Arms, Head, Arms" \
    "2027-01-02 14:03:10  2d4: [4, 4] = 8" > "$work/data/history.txt"
# Three twenty-sided dice.
start_program '4\r\n3\r\n100\r\n100\r\n'
client_origin
activate
open_side_window History 50

client="$(dirname "$0")/history_rows_client.py"
/usr/bin/python3 "$client" 4 "Dice D20: " > "$work/shown" || fail "the accessibility client (exit $?)"
for line in "2027-01-02 14:03:08  1d4+adv: [3] + [20, ~1~] = 23" "2027-01-02 14:03:10  2d4: [4, 4] = 8" \
    "2027-01-02 14:03:09  Hit: Arms, Head, Arms"; do
    grep -qxF "$line" <(cut -f1 "$work/shown") || fail "the line '$line' is not listed: $(cat "$work/shown")"
done
# The strip's 17 and 3, adv's 20 and the 1 it kept out.
grep -qx $'Dice D20: 4 dice rolled\t' "$work/shown" || fail "the chart's title: $(grep 'Dice D20:' "$work/shown")"
grep -q '^Expected per face: 0.2' "$work/shown" || fail "the figures: $(grep -i expected "$work/shown")"
grep -qE $'\t''(Counts per face: )?1: 1, 2: 0, 3: 1, 4: 0, .*17: 1, 18: 0, 19: 0, 20: 1$' "$work/shown" ||
    fail "the bars as a screen reader hears them: $(grep -F '1: ' "$work/shown")"
# Nothing of the d4s among the D20s.
grep -qE $'\t''.*20: 1.*20: ' "$work/shown" && fail "the d4s were counted as D20s"

# A roll of the strip's three dice joins the chart.
activate
xdotool key Return
sleep 0.8
/usr/bin/python3 "$client" 5 "Dice D20: 7 dice rolled" > "$work/shown" ||
    fail "the roll did not join the list and the chart"

# A typed roll: the chart shows its first die's kind, the d4s of the file with its own.
activate
xdotool key ctrl+r
sleep 0.5
type_text '1d4+adv'
xdotool key Return
sleep 0.8
/usr/bin/python3 "$client" 6 "d4: 4 dice rolled" > "$work/shown" || fail "the typed roll's d4 has no chart"
grep -q '^Expected per face: 1.0' "$work/shown" ||
    fail "the d4's figures: $(grep -i expected "$work/shown")"
grep -qE $'\t''(Counts per face: )?1: [0-9]+, 2: [0-9]+, 3: [0-9]+, 4: [0-9]+$' "$work/shown" ||
    fail "the d4's bars as a screen reader hears them: $(grep -F '1: ' "$work/shown")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/linux_history_rows.png"
echo "typed d4 and adv lines listed, adv's d20s counted as Dice D20, a typed d4 shown in its own chart"
