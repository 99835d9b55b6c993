#!/usr/bin/env bash
# Bigger dice: Ctrl+= and Ctrl++ make the strip, and the window around it, half as large again
# and twice as large, the window's top-left corner where it was; Ctrl+- steps back. The larger
# strip takes the pointer over all of itself. The size is the player's: kept in
# data/options.txt, and the next start opens at it, while data/cfg.px keeps its four numbers.
source "$(dirname "$0")/lib.sh"

client_size() { xwininfo -id "$wid" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w "x" h}'; }
last_strip() { grep '^strip ' "$work/stderr" | tail -1 | cut -d' ' -f2-; }
# lit W H X Y: how many pixels of that box of the client area are not black.
lit() {
    import -window root -crop "$1x$2+$((cx + $3))+$((cy + $4))" +repage "$work/box.png"
    convert "$work/box.png" -threshold 5% -format '%[fx:round(mean*w*h)]' info:
}
# expect_size CLIENT STRIP WHAT: the window's client area and the strip after WHAT, the corner kept.
expect_size() {
    local size=""
    for _ in $(seq 30); do size=$(client_size); [[ $size == "$1" ]] && break; sleep 0.1; done
    [[ $size == "$1" ]] || fail "$3: the window is $size, not $1"
    [[ $(last_strip) == "$2" ]] || fail "$3: the strip is $(last_strip), not $2"
    local x=$cx y=$cy
    client_origin
    [[ $cx == "$x" && $cy == "$y" ]] || fail "$3: the window moved from $x,$y to $cx,$cy"
}

start_program '0\r\n3\r\n100\r\n100\r\n'
free_pointer
client_origin
expect_size 258x120 "706 100" "the start"
# Under the labels of the first die: black at the Normal size, the die's face at Large.
[[ $(lit 40 10 50 88) == 0 ]] || fail "something drawn under the labels at the Normal size"

xdotool key ctrl+equal
expect_size 387x170 "1059 150" "Ctrl+="
sleep 0.3
[[ $(lit 40 10 50 88) -gt 0 ]] || fail "no larger die at the Large size"
import -window root -crop 387x170+"$cx"+"$cy" +repage "$work/large.png"
# Over the strip where only the larger one reaches, the pointer is taken: it stops at the edge.
xdotool mousemove $((cx + 300)) $((cy + 130))
sleep 0.5
xdotool mousemove $((cx + 700)) $((cy + 130))
sleep 0.3
px=$(xdotool getmouselocation | sed 's/x:\([0-9]*\).*/\1/')
(( px < cx + 387 )) || fail "the pointer left the larger strip: at $px, the window's right edge at $((cx + 387))"
free_pointer

xdotool key ctrl+plus
expect_size 516x220 "1412 200" "Ctrl++"
import -window root -crop 516x220+"$cx"+"$cy" +repage "$work/huge.png"
xdotool key ctrl+plus
sleep 0.3
expect_size 516x220 "1412 200" "Ctrl++ at Huge"
xdotool key ctrl+minus
expect_size 387x170 "1059 150" "Ctrl+-"
xdotool key ctrl+KP_Subtract
expect_size 258x120 "706 100" "Ctrl and the keypad's -"
xdotool key ctrl+KP_Add
expect_size 387x170 "1059 150" "Ctrl and the keypad's +"

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
grep -qx 'size=large' "$work/data/options.txt" || fail "the size was not kept: $(cat "$work/data/options.txt")"
[[ $(od -An -c "$work/data/cfg.px" | tr -d ' \n') == '0\r\n3\r\n'* ]] || fail "cfg.px changed its form: $(od -c "$work/data/cfg.px")"

start_program
client_origin
expect_size 387x170 "1059 150" "the next start"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && cp "$work"/large.png "$work"/huge.png "$PLOMVEX_SHOTS"/
echo "Normal, Large and Huge through the keys, the corner kept; the size kept for the next start"
