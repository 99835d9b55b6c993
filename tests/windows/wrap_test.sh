#!/usr/bin/env bash
# Ten Huge dice under Wine on a 1280 x 800 screen: the strip takes two rows of five, the lists
# stand under them, and the whole window, frame and all, stays on the screen, however near its
# edge it was left; every die is drawn inside the client area. data/cfg.px keeps its four numbers.
source "$(dirname "$0")/lib.sh"
program_env=(PLOMVEX_TRACE=1)

printf 'size=huge\r\n' > "$work/data/options.txt"
start_program '4\r\n10\r\n900\r\n700\r\n'
activate
sleep 1

read -r sw sh <<< "$(xdotool getdisplaygeometry)"
read -r cw ch <<< "$(xwininfo -id "$wid" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}')"
client_origin
[[ "$cw $ch" == "772 420" ]] || fail "the client area is $cw x $ch, not two rows of five Huge dice (772 x 420)"
# The frame: the window manager's parent of the client window holds the whole outer box.
frame=$(xwininfo -id "$wid" -frame 2>/dev/null | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print x, y, w, h}')
read -r fx fy fw fh <<< "$frame"
(( fx >= 0 && fy >= 0 && fx + fw <= sw && fy + fh <= sh )) || fail "the frame $fx,$fy ${fw}x$fh is not within the ${sw}x$sh screen"
(( cx >= 0 && cy >= 0 && cx + cw <= sw && cy + ch <= sh )) || fail "the client area $cx,$cy is not within the screen"
parts=$(probe_run parts | tr -d '\r')
combos=$(awk '$1 == "ComboBox" {print $3}' <<<"$parts" | sort -u)
[[ "$combos" == "400" ]] || fail "the lists stand at $combos, not under the two rows: $parts"
# The total beside them, in their row, not hidden under the strip.
statics=$(awk '$1 == "Static" && $3 != "0" {print $3}' <<<"$parts" | sort -u)
[[ "$statics" == "400" ]] || fail "the total stands at $statics, not in the lists' row: $parts"

grep -q '^strip 772 400' <(tr -d '\r' <"$work/stderr") || fail "the strip was made as $(grep '^strip' "$work/stderr" | tr -d '\r')"
pictures=$(tr -d '\r' <"$work/stderr" | grep '^picture ' | head -10)
[[ $(wc -l <<<"$pictures") -eq 10 ]] || fail "the first frame drew $(wc -l <<<"$pictures") pictures: $pictures"
rows=$(awk '{print $3}' <<<"$pictures" | sort -un | paste -sd, -)
[[ "$rows" == "10,210" ]] || fail "the dice stand at heights $rows, not in two rows"
while read -r _ x y w h; do
    (( x >= 0 && y >= 0 && x + w <= cw && y + h <= ch )) || fail "a die at $x,$y ${w}x$h is outside the ${cw}x$ch client area"
done <<<"$pictures"
import -window root -crop "${cw}x${ch}+$cx+$cy" +repage "$work/wrap.png"
lit=$(convert "$work/wrap.png" -crop 128x128+$((2 * 66 * 2 + 60))+210 +repage -threshold 5% -format '%[fx:round(mean*w*h)]' info:)
(( lit > 4000 )) || fail "the eighth die, on the second row, shows nothing on the screen"
[[ -z "${PLOMVEX_SHOTS:-}" ]] || cp "$work"/wrap.png "$PLOMVEX_SHOTS"/wine_wrap_ten_huge.png

close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
[[ $(od -An -c "$work/data/cfg.px" | tr -d ' \n') == '4\r\n10\r\n'* ]] || fail "cfg.px changed its form: $(od -c "$work/data/cfg.px")"
echo "ten Huge dice in two rows of five under Wine, the window within the ${sw}x$sh screen, every die drawn"
