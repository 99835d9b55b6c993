#!/usr/bin/env bash
# The Chances window under Wine: Ctrl+P opens it beside the main window, which keeps the
# keyboard; its texts, as a screen reader names them, give the dice, the chances of every total
# and, after a roll by Return, that total and its chance of at least that; made taller, its foot
# shows what it showed; a held die keeps its face in the chances of the next roll; Ctrl+P closes
# it, and so do Escape and Ctrl+P in it.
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

# Made taller by the player: the texts move down with the window's foot and each shows its own
# words there, the last line and the margin under it as they were, pixel for pixel. A move that
# took along what an earlier one had left on the window's face showed another line of figures
# there, or a row of one's letters as a thin line along the foot.
foot() {
    import -window "$chances" "$work/window.png"
    convert "$work/window.png" -gravity South -crop "x${foot_rows}+0+0" +repage "$work/$1.png"
}
foot_rows=28
read -r width height < <(xwininfo -id "$chances" | awk '/ Width:/ {w = $2} / Height:/ {h = $2} END {print w, h}')
foot before
differing="no picture of the grown window"
xdotool windowsize "$chances" "$width" $((height + 40))
for _ in $(seq 30); do
    sleep 0.1
    [[ $(xwininfo -id "$chances" | awk '/ Height:/ {print $2}') == $((height + 40)) ]] || continue
    foot after
    differing=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
    [[ $differing == 0 ]] && break
done
[[ $differing == 0 ]] || fail "the window's foot, grown by 40 pixels, differs in $differing pixels from before"
xdotool windowsize "$chances" "$width" "$height"

# The first die held: the chances are those of the next roll, which leaves it as it shows.
activate
first=$(tail -1 "$work/data/history.txt" | tr -d '\r' | sed -n 's/.*Classic: \([0-9]*\), .*/\1/p')
[[ -n $first ]] || fail "no first die in '$(tail -1 "$work/data/history.txt")'"
xdotool key ctrl+1
sleep 0.5
texts > "$work/texts"
[[ $(sed -n 2p "$work/texts") == "3 × Classic, 1 held: 2d6+$first" ]] || fail "with a $first held: $(cat "$work/texts")"
grep -qx "Chances: $((first + 2)): 2.7778 %, .*, $((first + 12)): 2.7778 %" "$work/texts" ||
    fail "the chart with a $first held: $(cat "$work/texts")"
xdotool key ctrl+1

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
echo "opened beside the dice, read with two rolls, its foot unchanged when grown, a die held, closed by Ctrl+P, by Escape and by Ctrl+P in it"
