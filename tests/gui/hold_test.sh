#!/usr/bin/env bash
# Holding a die with the real pointer and keyboard: a right click on the second die marks it
# held, rolls from the keyboard and from the first die keep its face while the other dice
# change, each with one rattle, and a second right click frees it. Ctrl+1 and Ctrl+2 do the same
# from the keyboard and leave the lists alone.
source "$(dirname "$0")/lib.sh"

# Six twenty-sided dice, the window's frame at (100, 100).
start_program '4\r\n6\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true

sounds() { grep -c '^sound' "$work/stderr" || true; }
shoot() { import -window root "$work/shot.png"; }
[[ -n $(die_box 5) ]] || fail "the first frame did not draw six dice"
box() { die_box "$1"; }
# A fingerprint of die i of the last shot: its picture and the label band under it.
die() {
    local x y w h
    read -r x y w h <<< "$(box "$1")"
    convert "$work/shot.png" -crop ${w}x$((h + 21))+$((cx + x))+$((cy + y)) +repage rgb:- | md5sum | cut -c1-32
}
# Pixels of the hold marker's amber edge along the bottom of die i.
amber() {
    local x y w h
    read -r x y w h <<< "$(box "$1")"
    convert "$work/shot.png" -crop $((w - 4))x2+$((cx + x + 2))+$((cy + y + h - 3)) +repage \
        -fx 'r>0.85 && g>0.55 && g<0.8 && b<0.3' -format '%[fx:mean*w*h]' info:
}
# A point on die i, left of its middle and above it.
on_die() {
    local x y w h
    read -r x y w h <<< "$(box "$1")"
    echo $((cx + x + w / 4 + ${2:-0})) $((cy + y + h / 3))
}
# The program's pointer rests on the first die, away from the dice the test looks at.
rest() { xdotool mousemove $(on_die 0); sleep 0.4; }
right_click_die2() {
    xdotool mousemove $(on_die 1 16)
    sleep 0.4
    [[ $("$xprobe" grab) == grabbed ]] || fail "the pointer is not captured over the second die"
    xdotool click 3
    sleep 0.3
    rest
}
# roll mouse|keyboard: shakes the dice from the first die or with Return, lets go, and expects
# one rattle.
roll() {
    local before
    before=$(sounds)
    if [[ $1 == mouse ]]; then
        xdotool mousedown 1
        sleep 0.4
        xdotool mouseup 1
    else
        xdotool keydown Return
        sleep 0.4
        xdotool keyup Return
    fi
    sleep 0.5
    [[ $(sounds) == $((before + 1)) ]] || fail "expected one rattle for the $1 roll, got $(( $(sounds) - before ))"
}

rest
shoot
free_face=$(die 1)
[[ $(amber 1) == 0 ]] || fail "a die is marked before any right click"

right_click_die2
shoot
held_face=$(die 1)
[[ "$held_face" != "$free_face" ]] || fail "the held die looks as it did before"
(( $(amber 1) > 40 )) || fail "no marker on the held die"
[[ $(amber 2) == 0 ]] || fail "a die that is not held is marked"

others=$(for i in 2 3 4 5; do die "$i"; done)
for way in keyboard keyboard keyboard keyboard keyboard keyboard mouse mouse; do
    roll $way
    shoot
    [[ $(die 1) == "$held_face" ]] || fail "a $way roll changed the held die"
    now=$(for i in 2 3 4 5; do die "$i"; done)
    [[ "$now" != "$others" ]] || fail "a $way roll left every free die as it was"
    others=$now
done

right_click_die2
shoot
[[ $(die 1) == "$free_face" ]] || fail "the second right click did not take the marker off"
changed=0
for n in 1 2 3; do
    roll keyboard
    shoot
    [[ $(die 1) != "$free_face" ]] && { changed=1; break; }
done
[[ $changed == 1 ]] || fail "the freed die kept its face through three rolls"

# From the keyboard, whichever list has the focus: Ctrl+1 and Ctrl+2 hold the first and second
# dice and free them again, and neither list moves, though the count list offers "1" to "10".
width() { xwininfo -id "$wid" | awk '/Width:/ {print $2}'; }
six_wide=$(width)
for list in $((cx + 37)) $((cx + 105)); do
    free_pointer
    xdotool mousemove "$list" $((cy + 110)) click 1
    sleep 0.3
    xdotool key Escape
    sleep 0.3
    for n in 1 2; do
        xdotool key ctrl+$n
        sleep 0.4
        shoot
        (( $(amber $((n - 1))) > 40 )) || fail "Ctrl+$n did not hold die $n"
        [[ $(amber 2) == 0 ]] || fail "Ctrl+$n marked the third die"
        xdotool key ctrl+$n
        sleep 0.4
        shoot
        [[ $(amber $((n - 1))) == 0 ]] || fail "the second Ctrl+$n did not free die $n"
    done
    [[ $(width) == "$six_wide" ]] || fail "Ctrl with a digit changed the number of dice"
done
wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "held through six rolls, freed again"
