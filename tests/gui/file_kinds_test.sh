#!/usr/bin/env bash
# Kinds from files in the window with real input: with the shipped kinds and five of the player's
# the kind list holds 21, its open list scrolls by the wheel (a click on its top row then picks a
# kind further down) and by the keys (End and Return pick the last, the player's Weather); the
# History window's "Add Rolls of My Own Dice…" then asks for Weather and keeps its faces as
# Weather's own dice, and the chart of the player's own dice counts them. Read through the
# accessibility bus.
source "$(dirname "$0")/lib.sh"
start_accessibility_buses xdotool
ln -s "$runtime/dice" "$work/dice"
mkdir "$work/data/dice"
for name in Animal Colour Metal Season; do printf 'name=%s\nA\nB\nC\n' "$name" > "$work/data/dice/$name.txt"; done
# Rain is written twice: it comes up twice as often.
printf 'name=Weather\nRain\nRain\nSun\nWind\n' > "$work/data/dice/Weather.txt"
# One Classic die.
start_program '0\r\n0\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true
kinds() { grep -o '^[-0-9]* [0-9:]*  [A-Za-z0-9 ]*:' "$work/data/history.txt" 2>/dev/null | sed 's/.*  //' || true; }

# The wheel: two turns down in the open list, then a click on its top row, just under the list.
xdotool mousemove $((cx + 30)) $((cy + 110)) click 1
sleep 0.8
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root -crop 200x200+$cx+$((cy + 90)) +repage "$PLOMVEX_SHOTS/linux_kind_list_open.png"
xdotool mousemove $((cx + 30)) $((cy + 160)) click 5
sleep 0.3
xdotool click 5
sleep 0.5
xdotool mousemove $((cx + 30)) $((cy + 127)) click 1
sleep 1
picked=$(kinds | tail -1)
[[ -n $picked && $picked != "Classic:" && $picked != "Coin:" ]] || fail "the wheel did not scroll the open list: picked '$picked'"

# The keys: End goes to the last kind, Return picks it.
xdotool mousemove $((cx + 30)) $((cy + 110)) click 1
sleep 0.8
xdotool key End Return
sleep 1
[[ $(kinds | tail -1) == "Weather:" ]] || fail "End and Return in the open list picked $(kinds | tail -1)"

# The History window's button, reached from its list by Tab past Clear, asks for Weather.
xdotool mousemove $((cx + 60)) $((cy + 400))
xdotool key ctrl+h
history=$(wait_window '^Plomvex History$' 50)
[[ -n "$history" ]] || fail "Ctrl+H opened no History window"
sleep 0.5
hx=$(xwininfo -id "$history" | awk '/Absolute upper-left X/ {print $4}')
hy=$(xwininfo -id "$history" | awk '/Absolute upper-left Y/ {print $4}')
xdotool windowactivate --sync "$history" 2>/dev/null || true
xdotool mousemove $((hx + 100)) $((hy + 100)) click 1
sleep 0.3
xdotool key Tab Tab space
box=$(wait_window '^Add Rolls of My Own Dice$' 50)
[[ -n "$box" ]] || fail "the button opened no box"
sleep 0.5
xdotool type --delay 50 "Rain sun, Wind"
xdotool key Return
xdotool type --delay 50 "rain"
xdotool key Tab Return
sleep 1
for face in Rain Sun Wind; do
    grep -q "^[-0-9]* [0-9:]*  Weather: $face (own dice)\$" "$work/data/history.txt" ||
        fail "no own line of $face: $(cat "$work/data/history.txt")"
done
[[ $(grep -c '  Weather: Rain (own dice)$' "$work/data/history.txt") == 2 ]] || fail "two own Rains not kept: $(cat "$work/data/history.txt")"

# The chart of the player's own dice: from the list past the two buttons to the choices, one on.
xdotool windowactivate --sync "$history" 2>/dev/null || true
xdotool mousemove $((hx + 100)) $((hy + 100)) click 1
sleep 0.3
xdotool key Tab Tab Tab Right
sleep 0.5
/usr/bin/python3 "$(dirname "$0")/history_rows_client.py" 6 "Weather: 4 dice rolled" > "$work/shown" ||
    fail "the chart of the own Weather dice is not shown: $(cat "$work/shown")"
grep -q '^Expected per face written once: 1.0' "$work/shown" || fail "the own dice's figures: $(cat "$work/shown")"
grep -qE $'\t''(Counts per face: )?Rain: 2, Sun: 1, Wind: 1$' "$work/shown" || fail "the own dice's bars: $(cat "$work/shown")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/linux_own_dice_file_kind.png"
wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
grep -qx 'kind=Weather' "$work/data/options.txt" || fail "kind=Weather not kept: $(cat "$work/data/options.txt")"
echo "21 kinds scrolled by the wheel and the keys; Weather's own dice kept under its name and charted"
