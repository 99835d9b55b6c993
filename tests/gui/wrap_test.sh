#!/usr/bin/env bash
# Ten Huge dice on a 1280 x 800 screen: the strip takes two rows and the whole window, frame and
# all, stays on the screen, however near its edge it was left; every die shows its face. A right
# click holds a die of the second row as it does one of the first.
source "$(dirname "$0")/lib.sh"

printf 'size=huge\n' > "$work/data/options.txt"
# Ten twenty-sided dice, the frame left at (900, 700), where a 1412-pixel strip would run off.
start_program '4\r\n10\r\n900\r\n700\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true
[[ -n $(die_box 9) ]] || fail "the first frame did not draw ten dice"

read -r sw sh <<< "$(xdotool getdisplaygeometry)"
client_size() { xwininfo -id "$wid" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w " " h}'; }
frame() {
    local extents
    extents=$(xprop -id "$(xwininfo -id "$wid" -children | awk '/Parent window id/ {print $4}' | head -1)" _NET_FRAME_EXTENTS 2>/dev/null |
        grep -o '[0-9, ]*$' || true)
    [[ -n $extents ]] || extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$' || echo "0, 0, 0, 0")
    tr -d ' ' <<< "$extents" | tr ',' ' '
}
read -r cw ch <<< "$(client_size)"
read -r fl fr ft fb <<< "$(frame)"
(( cx - fl >= 0 && cy - ft >= 0 )) || fail "the frame's corner $((cx - fl)),$((cy - ft)) is off the screen"
(( cx + cw + fr <= sw && cy + ch + fb <= sh )) ||
    fail "the window reaches $((cx + cw + fr)),$((cy + ch + fb)), past the ${sw}x${sh} screen"
[[ $(strip_size) == "772 400" ]] || fail "the strip is $(strip_size), not two rows of five Huge dice"

import -window root "$work/shot.png"
# Each die inside the client area and drawn: its box on the screen is not black.
for i in $(seq 0 9); do
    read -r x y w h <<< "$(die_box "$i")"
    (( x >= 0 && y >= 0 && x + w <= cw && y + h <= ch )) || fail "die $i at $x,$y ${w}x$h is outside the ${cw}x$ch client area"
    lit=$(convert "$work/shot.png" -crop ${w}x${h}+$((cx + x))+$((cy + y)) +repage -threshold 5% -format '%[fx:round(mean*w*h)]' info:)
    (( lit > w * h / 4 )) || fail "die $i shows nothing at $x,$y"
done
read -r x7 y7 w7 h7 <<< "$(die_box 7)"
(( y7 >= 200 )) || fail "the eighth die is not on the second row: at $x7,$y7"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && cp "$work/shot.png" "$PLOMVEX_SHOTS/wrap_ten_huge.png"

# A right click on the eighth die, on the second row, holds it: its padlock's amber shows.
xdotool mousemove $((cx + x7 + w7 / 4)) $((cy + y7 + h7 / 3))
sleep 0.4
xdotool mousemove $((cx + x7 + w7 / 4 + 4)) $((cy + y7 + h7 / 3))
sleep 0.3
[[ $("$xprobe" grab) == grabbed ]] || fail "the pointer is not captured over the second row"
xdotool click 3
sleep 0.5
xdotool mousemove $((cx + 60)) $((cy + 60))
sleep 0.4
import -window root "$work/held.png"
amber=$(convert "$work/held.png" -crop $((w7 - 4))x2+$((cx + x7 + 2))+$((cy + y7 + h7 - 3)) +repage \
    -fx 'r>0.85 && g>0.55 && g<0.8 && b<0.3' -format '%[fx:round(mean*w*h)]' info:)
(( amber > 0 )) || fail "the eighth die shows no hold marker after a right click on it"

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
[[ $(od -An -c "$work/data/cfg.px" | tr -d ' \n') == '4\r\n10\r\n'* ]] || fail "cfg.px changed its form: $(od -c "$work/data/cfg.px")"
echo "ten Huge dice in two rows of five, the window within the ${sw}x${sh} screen, every die drawn, a die of the second row held"
