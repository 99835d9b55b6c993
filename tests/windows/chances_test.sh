#!/usr/bin/env bash
# The Chances window under Wine: Ctrl+P opens it beside the main window, which keeps the
# keyboard; its texts, as a screen reader names them, give the dice, the chances of every total
# and, after a roll by Return, that total and its chance of at least that; Ctrl+P closes it, and
# so do Escape and Ctrl+P in it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../gui/window_steps.sh"

# Three Classic dice.
start_program '0\r\n3\r\n100\r\n100\r\n'
activate
xdotool mousemove $((cx + 60)) $((cy + 400))
# The chance of at least V on three dice, counted over all 216 throws, as the window writes it.
at_least() {
    awk -v v="$1" 'BEGIN { for (a = 1; a <= 6; a++) for (b = 1; b <= 6; b++) for (c = 1; c <= 6; c++) n += a + b + c >= v
                           printf "%.4f %%\n", n * 100 / 216 }'
}
texts() { probe_run texts "Plomvex Chances" | tr -d '\r'; }

open_side_window Chances 50
chances=$side_window
sleep 0.5
opened_beside_the_dice Chances
texts > "$work/texts"
[[ $(head -2 "$work/texts") == $'shown\n3 × Classic: 3d6' ]] || fail "the window reads: $(cat "$work/texts")"
grep -qx 'Chances: 3: 0.4630 %, 4: 1.3889 %, .*, 10: 12.5000 %, .*, 18: 0.4630 %' "$work/texts" ||
    fail "the chart in words: $(cat "$work/texts")"
grep -qxF "Mean 10.50, standard deviation 2.96" "$work/texts" || fail "the mean: $(cat "$work/texts")"

for roll in 1 2; do
    roll_by_return "$roll"
    sleep 0.5
    texts > "$work/texts"
    grep -qxF "Just rolled: $total" "$work/texts" || fail "roll $roll of $total: $(cat "$work/texts")"
    grep -qxF "Chance of at least $total: $(at_least "$total")" "$work/texts" ||
        fail "roll $roll of $total: $(cat "$work/texts"), not $(at_least "$total")"
done
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/windows_chances.png"

xdotool key ctrl+p
sleep 0.5
[[ $(texts | head -1) == hidden ]] || fail "Ctrl+P again left the Chances window open"
xdotool key ctrl+p
sleep 0.5
[[ $(texts | head -1) == shown ]] || fail "Ctrl+P a third time left the Chances window closed"
xdotool windowactivate --sync "$chances" 2>/dev/null || true
sleep 0.3
xdotool key Escape
sleep 0.5
[[ $(texts | head -1) == hidden ]] || fail "Escape left the Chances window open"
# Ctrl+P in the window closes it as it does in the main window.
activate
xdotool key ctrl+p
sleep 0.5
[[ $(texts | head -1) == shown ]] || fail "Ctrl+P did not open the Chances window again"
ctrl_p_in_the_chances_window
sleep 0.5
[[ $(texts | head -1) == hidden ]] || fail "Ctrl+P in the Chances window left it open"

close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "opened beside the dice, read with two rolls, closed by Ctrl+P, by Escape and by Ctrl+P in it"
