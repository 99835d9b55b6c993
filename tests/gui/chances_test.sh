#!/usr/bin/env bash
# The Chances window with real input: Ctrl+P opens it beside the main window, which keeps the
# keyboard; the heading names the dice, a roll by Return marks its total on the chart (the
# highlighted bar stands where that total's bar is) and writes its chance of at least that, as
# `plomvex --odds` works it out; a screen reader reads all of it, the chart's chances in words
# too; another kind changes it; Ctrl+P closes it, and so do Escape and Ctrl+P in it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/window_steps.sh"
start_accessibility_buses xdotool wmctrl
# Two Classic dice, the window's frame at (100, 100).
start_program '0\r\n2\r\n100\r\n100\r\n'
client_origin
activate
xdotool mousemove $((cx + 60)) $((cy + 400))

shown() { xdotool search --onlyvisible --name '^Plomvex Chances$' 2>/dev/null | head -1 || true; }
read_window() { /usr/bin/python3 "$(dirname "$0")/chances_client.py" "$1" > "$work/read" || fail "the accessibility client: $1"; }

open_side_window Chances 50
chances=$side_window
sleep 0.5
# Beside the main window, not over it, and the dice keep the keyboard.
opened_beside_the_dice Chances
read_window "2 × Classic: 2d6"
grep -q '^chart: Chances: 2: 2.7778 %, 3: 5.5556 %, .*, 7: 16.6667 %, .*, 12: 2.7778 %$' "$work/read" ||
    fail "the chart in words: $(cat "$work/read")"

# The highlighted bar's middle column on the chart, in the window's client area.
marked_column() {
    import -window "$chances" "$work/chances.png"
    convert "$work/chances.png" -crop "x1+0+$1" +repage rgb:- | od -An -v -tu1 -w3 |
        awk '$3 > $1 + 80 && $3 > 150 { n++; sum += NR - 1 } END { if (n) printf "%d\n", sum / n; else print -1 }'
}
width=$(xwininfo -id "$chances" | awk '/ Width:/ {print $2}')
for roll in 1 2 3; do
    roll_by_return "$roll"
    atLeast=$("$program" --odds 2d6 | awk -v v="$total" '$1 == v { print $4 " " $5 }')
    read_window "Just rolled: $total"
    grep -qxF "text: Chance of at least $total: $atLeast" "$work/read" ||
        fail "roll $roll of $total: $(cat "$work/read"), --odds says $atLeast"
    # The bars of 2 to 12 share the chart's width, inset 4 pixels within the window's 8.
    slot=$(( (width - 24) * 100 / 11 ))
    expected=$(( 12 + (slot * (total - 2) + slot / 2) / 100 ))
    sleep 0.3
    column=$(marked_column 235)
    (( column >= expected - 3 && column <= expected + 3 )) ||
        fail "roll $roll of $total: the marked bar is at $column, its bar at $expected"
done
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window "$chances" "$PLOMVEX_SHOTS/linux_chances.png"

# Another kind: the chances of each coin face showing on one of the two.
xdotool key ctrl+p
for _ in $(seq 30); do [[ -z $(shown) ]] && break; sleep 0.1; done
[[ -z $(shown) ]] || fail "Ctrl+P again left the Chances window open"
activate
xdotool key Down
sleep 0.5
xdotool key ctrl+p
read_window "2 × Coin: 2dCoin"
grep -qxF "text: Chance of each face showing at least once" "$work/read" || fail "the coin's chances: $(cat "$work/read")"
grep -qxF "chart: Chances: Орёл: 75.0000 %, Решка: 75.0000 %" "$work/read" || fail "the coin's chart: $(cat "$work/read")"

# Escape in the window closes it.
chances=$(shown)
xdotool windowactivate --sync "$chances" 2>/dev/null || true
sleep 0.3
xdotool key Escape
for _ in $(seq 30); do [[ -z $(shown) ]] && break; sleep 0.1; done
[[ -z $(shown) ]] || fail "Escape left the Chances window open"
# Ctrl+P in the window closes it as it does in the main window.
activate
xdotool key ctrl+p
for _ in $(seq 30); do [[ -n $(shown) ]] && break; sleep 0.1; done
side_window=$(shown)
[[ -n $side_window ]] || fail "Ctrl+P did not open the Chances window again"
ctrl_p_in_the_chances_window
for _ in $(seq 30); do [[ -z $(shown) ]] && break; sleep 0.1; done
[[ -z $(shown) ]] || fail "Ctrl+P in the Chances window left it open"

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "opened beside the dice, three rolls marked with their chances, the coin's faces, closed by Ctrl+P, by Escape and by Ctrl+P in it"
