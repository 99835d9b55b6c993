#!/usr/bin/env bash
# Rolling from the keyboard with real keys: Return held shakes every die with no labels and no
# sound, letting go rolls once with the rattle, whichever list has the focus and without
# changing either; in an open list Return picks the item, and held there, or in the menu or the
# About box, rolls nothing when let go; Ctrl+C copies the roll; M silences;
# the menu rolls and shows the About box, and opens with the pointer free when it rests on the strip.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || { echo "no xclip: skipped"; exit 77; }

# Three twenty-sided dice, the window's frame at (100, 100).
start_program '4\r\n3\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true
for _ in $(seq 50); do [[ $(xdotool getactivewindow 2>/dev/null) == "$wid" ]] && break; sleep 0.1; done
[[ $(xdotool getactivewindow 2>/dev/null) == "$wid" ]] || fail "the window did not become active"
# The pointer well away from the strip, so that only the keys move the dice.
xdotool mousemove $((cx + 60)) $((cy + 400))
sleep 0.3

sounds() { grep -c '^sound' "$work/stderr" || true; }
read -r strip_w strip_h <<< "$(strip_size)"
[[ -n $strip_h ]] || fail "the program did not tell its strip's size"
read -r die0_x die0_y die0_w die0_h <<< "$(die_box 0)"
read -r die2_x _ die2_w _ <<< "$(die_box 2)"
[[ -n $die2_w ]] || fail "the first frame did not draw three dice"
shot() { import -window root -crop ${strip_w}x${strip_h}+"$cx"+"$cy" +repage "$work/$1.png"; }
# White label pixels in the label row under the three dice of a strip picture.
label_pixels() {
    convert "$work/$1.png" -crop $((die2_x + die2_w - die0_x + 20))x20+$((die0_x - 10))+$((die0_y + die0_h + 1)) +repage \
        -threshold 90% -format '%[fx:mean*w*h]' info:
}
# The picture in the slot of die $2 (0-based).
die() {
    local x y w h
    read -r x y w h <<< "$(die_box "$2")"
    convert "$work/$1.png" -crop ${w}x${h}+${x}+${y} +repage "$work/$1_die$2.png"
}
same() { [[ $(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true) == 0 ]]; }

# hold_and_roll WHAT: Return held shakes all three dice, letting go rolls once.
hold_and_roll() {
    local before
    before=$(sounds)
    shot before
    xdotool keydown Return
    sleep 0.8
    shot held
    sleep 0.2
    shot held2
    [[ $(label_pixels held) == 0 ]] || fail "$1: labels show while Return is held"
    [[ $(sounds) == "$before" ]] || fail "$1: sound played while Return is held"
    for i in 0 1 2; do die before "$i"; die held "$i"; die held2 "$i"; done
    same held_die0 held_die1 && same held_die0 held_die2 || fail "$1: the dice do not all show the shaker"
    same held_die0 before_die0 && same held2_die0 before_die0 && fail "$1: the first die does not shake"
    xdotool keyup Return
    sleep 0.6
    shot after
    (( $(label_pixels after) > 0 )) || fail "$1: no labels after letting go"
    [[ $(sounds) == $((before + 1)) ]] || fail "$1: expected one sound after letting go, got $(( $(sounds) - before ))"
}

hold_and_roll "kind list focused"
xdotool key Tab
sleep 0.2
hold_and_roll "count list focused"

# Ctrl+C: one line, the labels of the three dice and their sum.
xdotool key ctrl+c
sleep 0.3
line=$(xclip -o -selection clipboard)
[[ $line =~ ^Dice\ D20:\ ([0-9]+),\ ([0-9]+),\ ([0-9]+)\ =\ ([0-9]+)$ ]] || fail "copied '$line'"
(( BASH_REMATCH[1] + BASH_REMATCH[2] + BASH_REMATCH[3] == BASH_REMATCH[4] )) || fail "wrong total in '$line'"

# An open list keeps Return: it picks the item and nothing shakes or sounds.
before=$(sounds)
xdotool key space
sleep 0.4
xdotool key Return
sleep 0.6
[[ $(sounds) == "$before" ]] || fail "Return in an open list rolled"
shot picked
(( $(label_pixels picked) > 0 )) || fail "no labels after picking in the list"

# Return held past the key-repeat delay to pick in an open list, to choose a menu entry or to close
# the About box: the repeats that come after it closed are no new press, and letting go rolls
# nothing.
long_return() {
    xdotool keydown Return
    sleep 1.5
    xdotool keyup Return
    sleep 0.8
}
for popup in list menu about; do
    before=$(sounds)
    case $popup in
        list) xdotool key space; sleep 0.4; long_return ;;
        menu) xdotool key Menu; sleep 0.5; xdotool key Down Down Down; sleep 0.2; long_return ;;
        about)
            xdotool key Menu
            sleep 0.5
            xdotool key Up Up Return
            [[ -n $(wait_window '^About Plomvex$' 30) ]] || fail "About Plomvex did not open from the menu"
            sleep 0.3
            long_return
            [[ -z $(xdotool search --name '^About Plomvex$' 2>/dev/null || true) ]] || fail "the About box stayed" ;;
    esac
    [[ $(sounds) == "$before" ]] || fail "a long Return in the $popup rolled $(( $(sounds) - before )) times"
    shot "long_$popup"
    (( $(label_pixels "long_$popup") > 0 )) || fail "the dice shake after a long Return in the $popup"
done

# M: the next roll is silent; M again: heard again.
xdotool key m
sleep 0.2
before=$(sounds)
xdotool key Return
sleep 0.6
[[ $(sounds) == "$before" ]] || fail "a roll sounded after M"
shot quiet
same quiet picked && fail "the silent roll did not roll"
xdotool key m
sleep 0.2
xdotool key KP_Enter
sleep 0.6
[[ $(sounds) == $((before + 1)) ]] || fail "keypad Enter after M again was not heard"

# The menu: the right button beside the lists, its first entry rolls; the Menu key, the one
# above Quit shows the About box.
before=$(sounds)
xdotool mousemove $((cx + 200)) $((cy + 110)) click 3
sleep 0.5
xdotool key Down Return
sleep 0.6
[[ $(sounds) == $((before + 1)) ]] || fail "Roll from the menu did not roll once"
xdotool mousemove $((cx + 60)) $((cy + 400))
xdotool key Menu
sleep 0.5
xdotool key Up Up Return
about=$(wait_window '^About Plomvex$' 30)
[[ -n "$about" ]] || fail "About Plomvex did not open from the menu"
xdotool windowactivate --sync "$about" key Return 2>/dev/null || true
sleep 0.5
[[ -z $(xdotool search --name '^About Plomvex$' 2>/dev/null || true) ]] || fail "the About box stayed"

# The Menu key with the pointer resting on the strip, where the strip holds it: the menu gets the
# pointer free, and a click outside closes it.
shown_windows() { xdotool search --onlyvisible --classname plomvex 2>/dev/null | wc -l; }
windows=$(shown_windows)
xdotool mousemove $((cx + 40)) $((cy + 30))
sleep 0.5
xdotool key Menu
sleep 0.5
(( $(shown_windows) > windows )) || fail "no menu showed"
xdotool mousemove $((cx + 400)) $((cy + 300))
sleep 0.3
eval "$(xdotool getmouselocation --shell)"
[[ $X == $((cx + 400)) && $Y == $((cy + 300)) ]] || fail "the pointer stayed held under the menu, at $X,$Y"
xdotool click 1
sleep 0.5
(( $(shown_windows) == windows )) || fail "a click outside did not close the menu"

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
[[ $(od -An -c "$work/data/cfg.px" | tr -d ' \n') == '4\r\n3\r\n'* ]] || fail "the keys changed the lists: $(od -c "$work/data/cfg.px")"
echo "held, shaken, rolled, copied, silenced; the menu rolled and showed About"
