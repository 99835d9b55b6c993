#!/usr/bin/env bash
# Shaking the dice with the real pointer: capture over the strip hides and holds the pointer,
# holding the left button on the first die shakes every die, letting go shows the faces with
# their labels and sounds once, leaving frees the pointer, and no click escapes meanwhile. A click
# delivered in one piece rolls once; a shake ended by Alt+Tab to another window rolls once.
source "$(dirname "$0")/lib.sh"

# Three dice, the window's frame at (100, 100).
start_program '0\r\n3\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true

sounds() { grep -c '^sound' "$work/stderr" || true; }
# White label pixels in the strip's label row, from a screenshot of the client area.
label_pixels() {
    import -window root -crop 200x20+$((cx + 20))+$((cy + 70)) "$work/row.png"
    convert "$work/row.png" -threshold 90% -format '%[fx:mean*w*h]' info:
}
grabbed() { "$xprobe" grab; }
# The pointer's height on the screen, read at once: the program puts a pointer that got past the
# strip back on it by its next pass, so a later read would not see it leave.
pointer_y() {
    local y
    y=$(xdotool getmouselocation --shell | awk -F= '/^Y=/ {print $2}')
    [[ -n "$y" ]] || fail "xdotool could not tell where the pointer is"
    echo "$y"
}
cursor() { "$xprobe" cursor; }

# A catcher on top of the strip's second die and one away from the window.
"$xprobe" catch $((cx + 110)) $((cy + 10)) 40 40 24000 > "$work/over" &
over=$!
"$xprobe" catch 900 600 40 40 24000 > "$work/away" &
away=$!
sleep 0.5

xdotool mousemove $((cx + 50)) $((cy + 30))
sleep 0.5
[[ $(grabbed) == grabbed ]] || fail "the pointer was not captured over the first die"
[[ $(cursor) == hidden ]] || fail "the system pointer shows while captured"

# The pointer picture follows the captured mouse, also after it rested: it leaves the first die
# and shows on the third.
changed() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
crop() { import -window root -crop 40x40+$((cx + $1 - 20))+$((cy + $2 - 20)) "$work/$3.png"; }
sleep 1
crop 50 30 first_before
crop 180 30 third_before
xdotool mousemove $((cx + 180)) $((cy + 30))
sleep 0.5
crop 50 30 first_after
crop 180 30 third_after
(( $(changed first_before first_after) > 0 )) || fail "the pointer picture stayed on the first die"
(( $(changed third_before third_after) > 0 )) || fail "the pointer picture did not come to the third die"
xdotool mousemove $((cx + 50)) $((cy + 30))

# A move beyond the strip stays on it while captured.
xdotool mousemove $((cx + 50)) $((cy + 400))
y=$(pointer_y)
(( y <= cy + 99 )) || fail "the pointer left the strip while captured (y=$y, strip ends at $((cy + 99)))"
sleep 0.5
[[ $(grabbed) == free ]] || fail "leaving the hover area did not free the pointer"

# Another program asking for the pointer while the strip holds it is refused, yet the X server
# lifts the strip's confinement as it answers (it does so before it looks whose grab it is); the
# program takes the grab again once the pointer moves. The probe's check is that refused request.
for round in 1 2 3; do
    xdotool mousemove $((cx + 50)) $((cy + 30))
    sleep 0.5
    [[ $(grabbed) == grabbed ]] || fail "round $round: not captured over the first die"
    xdotool mousemove $((cx + 180)) $((cy + 30))
    sleep 0.3
    xdotool mousemove $((cx + 50)) $((cy + 30))
    xdotool mousemove $((cx + 50)) $((cy + 400))
    y=$(pointer_y)
    (( y <= cy + 99 )) || fail "round $round: after another program's refused grab the pointer left the strip (y=$y)"
    sleep 0.5
done

# Back on the first die: press and hold, every die shakes and shows no label.
xdotool mousemove $((cx + 50)) $((cy + 30))
sleep 0.5
before=$(sounds)
xdotool mousedown 1
sleep 0.8
[[ $(label_pixels) == 0 ]] || fail "labels show while the dice shake"
[[ $(sounds) == "$before" ]] || fail "sound played while shaking"
xdotool mouseup 1
sleep 0.5
(( $(label_pixels) > 0 )) || fail "no labels after letting go"
[[ $(sounds) == $((before + 1)) ]] || fail "expected one roll sound after letting go, got $(( $(sounds) - before ))"

# A click on a window over the strip does not reach it while the pointer is captured.
xdotool mousemove $((cx + 130)) $((cy + 30))
sleep 0.3
[[ $(grabbed) == grabbed ]] || fail "not captured over the second die"
xdotool click 1
sleep 0.3

# Off the strip: the pointer is free and shown again.
xdotool mousemove $((cx + 50)) $((cy + 400))
sleep 0.3
xdotool mousemove $((cx + 50)) $((cy + 110))
sleep 0.5
[[ $(grabbed) == free ]] || fail "the pointer is still held off the strip"
[[ $(cursor) == visible ]] || fail "the system pointer stays hidden off the strip"

# The free pointer's click does reach the other window.
xdotool mousemove 910 610 click 1
wait "$over" "$away"
[[ $(tail -1 "$work/over") == 0 ]] || fail "a click escaped to another program while captured"
[[ $(tail -1 "$work/away") == 1 ]] || fail "the control window missed its click"

# A click that comes as one piece, its press and release together as a touchpad's tap, a dwell
# click or xdotool sends them, rolls once.
xdotool mousemove $((cx + 50)) $((cy + 30))
sleep 0.5
for n in 1 2 3; do
    before=$(sounds)
    xdotool click 1
    sleep 0.6
    (( $(label_pixels) > 0 )) || fail "no labels after click $n on the first die"
    [[ $(sounds) == $((before + 1)) ]] || fail "click $n on the first die rolled $(( $(sounds) - before )) times, not once"
done

# Held on the first die, the window loses the keyboard to another one (Alt+Tab), the button is let
# go there, and the window comes back: the dice have stopped shaking and rolled once, and Ctrl+C
# copies the roll.
mkdir -p "$work/other/data"
ln -s "$runtime/image" "$work/other/image"
ln -s "$runtime/sound" "$work/other/sound"
printf '0\r\n1\r\n700\r\n500\r\n' > "$work/other/data/cfg.px"
(cd "$work/other" && exec env SDL_AUDIODRIVER=dummy "$program" 2>/dev/null) &
other=$!
trap 'kill -9 "$other" 2>/dev/null || true; finish' EXIT
# Alt+Tab goes nowhere until the other window is up, which a busy machine can take seconds for.
[[ -n $(wait_window "$kTitle" 150 "$wid") ]] || fail "the other program's window did not appear"
sleep 0.5
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool mousemove $((cx + 50)) $((cy + 30))
sleep 0.5
[[ $(grabbed) == grabbed ]] || fail "not captured over the first die before Alt+Tab"
before=$(sounds)
xdotool mousedown 1
sleep 0.5
[[ $(label_pixels) == 0 ]] || fail "the dice do not shake before Alt+Tab"
xdotool keydown alt key Tab
sleep 0.3
xdotool keyup alt
for _ in $(seq 30); do [[ $(xdotool getactivewindow 2>/dev/null) != "$wid" ]] && break; sleep 0.1; done
[[ $(xdotool getactivewindow 2>/dev/null) != "$wid" ]] || fail "Alt+Tab did not take the keyboard away"
# Let go only once the program has freed the pointer: the release is not its to see.
for _ in $(seq 30); do [[ $(grabbed) == free ]] && break; sleep 0.1; done
[[ $(grabbed) == free ]] || fail "the pointer stayed held after Alt+Tab"
xdotool mouseup 1
sleep 1
xdotool windowactivate --sync "$wid" 2>/dev/null || true
sleep 0.8
(( $(label_pixels) > 0 )) || fail "the dice still shake after the button was let go in another window"
[[ $(sounds) == $((before + 1)) ]] || fail "expected one roll for the shake Alt+Tab ended, got $(( $(sounds) - before ))"
if command -v xclip >/dev/null; then
    printf '' | xclip -selection clipboard
    xdotool key ctrl+c
    sleep 0.3
    [[ $(xclip -o -selection clipboard) =~ ^Classic:\ [1-6],\ [1-6],\ [1-6]\ =\ [0-9]+$ ]] ||
        fail "Ctrl+C after coming back copied '$(xclip -o -selection clipboard)'"
fi
kill -9 "$other" 2>/dev/null || true

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "captured, confined, shaken, released"
