#!/usr/bin/env bash
# The History window's own dice under Wine, by the keyboard as a player without a mouse meets it:
# the button opens a box that takes several lines; OK keeps one marked line per result, a result
# the kind cannot show is told and keeps nothing, Cancel keeps nothing either.
source "$(dirname "$0")/lib.sh"

start_program '4\r\n1\r\n100\r\n100\r\n'
activate
xdotool key ctrl+h
history=$(wait_window '^Plomvex History$' 50)
[[ -n "$history" ]] || fail "Ctrl+H opened no History window"
sleep 0.5

# own_dice KEYS...: a click in the list, Tab to the button beside Clear, then the keys given in
# the box.
own_dice() {
    xdotool windowactivate --sync "$history" 2>/dev/null || true
    local hx hy
    hx=$(xwininfo -id "$history" | awk '/Absolute upper-left X/ {print $4}')
    hy=$(xwininfo -id "$history" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((hx + 100)) $((hy + 300)) click 1
    sleep 0.3
    xdotool key Tab space
    local box
    box=$(wait_window '^Add Rolls of My Own Dice$' 50)
    [[ -n "$box" ]] || fail "the button opened no box"
    sleep 0.3
    "$@"
    sleep 0.8
}
owned() { grep -c ' (own dice)$' "$work/data/history.txt" 2>/dev/null || true; }

# Typed over two lines, the second with two results, then OK.
own_dice bash -c 'xdotool type --delay 50 "17"; xdotool key Return; xdotool type --delay 50 "3, 20"; xdotool key Tab Return'
[[ $(owned) -eq 3 ]] || fail "data/history.txt holds $(owned) own rolls, not 3: $(cat "$work/data/history.txt")"
grep -q '^[-0-9]* [0-9:]*  Dice D20: 3 (own dice)$' "$work/data/history.txt" || fail "no line for the 3"

# A face the kind cannot show: told with its line and column, nothing kept.
own_dice bash -c 'xdotool type --delay 50 "5 21"; xdotool key Tab Return'
told=$(wait_window '^Rolls Not Added$' 50)
[[ -n "$told" ]] || fail "a 21 on a d20 was not told"
xdotool windowactivate --sync "$told" 2>/dev/null || true
xdotool key Return
sleep 0.5
[[ $(owned) -eq 3 ]] || fail "a refused entry kept rolls: $(owned)"

# Cancel keeps nothing.
own_dice bash -c 'xdotool type --delay 50 "5"; xdotool key Escape'
[[ $(owned) -eq 3 ]] || fail "a cancelled entry kept rolls: $(owned)"

close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"

# A kind from a file chosen in the kind list (the last of them, after the shipped ones): the box
# asks for it, keeps its faces under its name, and the chart of the player's own dice counts them
# at its weights (Rain is written twice).
cp -r "$runtime/dice" "$work/"
mkdir -p "$work/data/dice"
printf 'name=Weather\r\nRain\r\nRain\r\nSun\r\nWind\r\n' > "$work/data/dice/Weather.txt"
rm -f "$work/data/history.txt"
start_program '4\r\n0\r\n100\r\n100\r\n'
activate
xdotool mousemove $((cx + 30)) $((cy + 110)) click 1
sleep 0.8
xdotool key End Return
sleep 1
grep -q '  Weather: \(Rain\|Sun\|Wind\)$' "$work/data/history.txt" || fail "Weather was not chosen and rolled: $(cat "$work/data/history.txt")"
xdotool mousemove $((cx + 60)) $((cy + 400))
xdotool key ctrl+h
history=$(wait_window '^Plomvex History$' 50)
[[ -n "$history" ]] || fail "Ctrl+H opened no History window"
sleep 0.5
own_dice bash -c 'xdotool type --delay 50 "Rain sun, Snow"; xdotool key Tab Return'
told=$(probe_run box 'Rolls Not Added' | tr -d '\r')
grep -qxF "Line 1, column 11: Weather cannot show 'Snow'." <<<"$told" || fail "Snow on Weather was told as: $told"
sleep 0.5
owned=$(grep -c ' (own dice)$' "$work/data/history.txt" || true)
[[ $owned -eq 0 ]] || fail "a refused entry kept $owned rolls"
own_dice bash -c 'xdotool type --delay 50 "Rain sun, Wind"; xdotool key Return; xdotool type --delay 50 "rain"; xdotool key Tab Return'
for face in Rain Sun Wind; do
    grep -q "^[-0-9]* [0-9:]*  Weather: $face (own dice)\$" "$work/data/history.txt" || fail "no own line of $face: $(cat "$work/data/history.txt")"
done
[[ $(grep -c '  Weather: Rain (own dice)$' "$work/data/history.txt") -eq 2 ]] || fail "two own Rains not kept: $(cat "$work/data/history.txt")"
# The choice of the player's own dice: Tab from the list past the two buttons to the choices.
xdotool windowactivate --sync "$history" 2>/dev/null || true
hx=$(xwininfo -id "$history" | awk '/Absolute upper-left X/ {print $4}')
hy=$(xwininfo -id "$history" | awk '/Absolute upper-left Y/ {print $4}')
xdotool mousemove $((hx + 100)) $((hy + 300)) click 1
sleep 0.3
xdotool key Tab Tab Tab Down
for _ in $(seq 20); do
    probe_run historytexts | tr -d '\r' > "$work/shown"
    grep -qxF 'Weather: 4 dice rolled' "$work/shown" && break
    sleep 0.5
done
grep -qxF 'Weather: 4 dice rolled' "$work/shown" || fail "the chart of the own Weather dice: $(cat "$work/shown")"
grep -qx 'Expected per face written once: 1.0' "$work/shown" || fail "the own dice's figures: $(cat "$work/shown")"
grep -qE '(^|: )Rain: 2, Sun: 1, Wind: 1$' "$work/shown" || fail "the own dice's bars: $(cat "$work/shown")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/windows_own_dice_file_kind.png"
close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "own dice typed into the History window's box kept one line each; a face the kind cannot show told, nothing kept; Cancel keeps nothing; a kind from a file's own dice kept and charted"
