#!/usr/bin/env bash
# A right click made the moment the pointer comes onto the strip from outside the window holds
# the die under it, from the left, the right, above and below: the click comes before the strip
# has taken the pointer, and must not be lost. Each arrival's click frees the die again.
source "$(dirname "$0")/lib.sh"

# Six twenty-sided dice, the window's frame at (100, 100).
start_program '4\r\n6\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true
[[ -n $(die_box 5) ]] || fail "the first frame did not draw six dice"
read -r wx wy ww wh <<< "$(xdotool getwindowgeometry --shell "$wid" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ {printf "%s ", $2}')"

# Pixels of the hold marker's amber edge along the bottom of die i, in a fresh shot.
amber() {
    local x y w h
    read -r x y w h <<< "$(die_box "$1")"
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop $((w - 4))x2+$((cx + x + 2))+$((cy + y + h - 3)) +repage \
        -fx 'r>0.85 && g>0.55 && g<0.8 && b<0.3' -format '%[fx:mean*w*h]' info:
}
read -r x y w h <<< "$(die_box 1)"
target="$((cx + x + w / 2)) $((cy + y + h / 2))"

held=0
for side in left right above below; do
    case $side in
        left) from="$((wx - 40)) $((cy + y + h / 2))" ;;
        right) from="$((wx + ww + 40)) $((cy + y + h / 2))" ;;
        above) from="$((cx + x + w / 2)) $((wy - 60))" ;;
        below) from="$((cx + x + w / 2)) $((wy + wh + 60))" ;;
    esac
    free_pointer
    xdotool mousemove $from
    sleep 0.4
    [[ $("$xprobe" grab) != grabbed ]] || fail "the strip still holds the pointer before the arrival from the $side"
    xdotool mousemove $target click 3
    sleep 0.6
    held=$((1 - held))
    marked=$(amber 1)
    if ((held)); then
        ((marked > 40)) || fail "a right click on arrival from the $side did not hold the die"
    else
        [[ $marked == 0 ]] || fail "a right click on arrival from the $side did not free the die"
    fi
    [[ $(amber 2) == 0 ]] || fail "a die that was not clicked is marked (from the $side)"
done
echo "pass"
