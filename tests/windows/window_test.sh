#!/usr/bin/env bash
# The Windows program under Wine as a player meets it: the window with its title and size and
# the dice on the strip; each list's tooltip; the kind picked by the mouse and the count by the
# keys, and the close button leaving the choices in data/cfg.px byte for byte; over the strip the
# pointer hidden and held in it, off the strip free again; Ctrl+1 holding the first die; Ctrl+H
# opening the History window with the rolls; a stored place on no screen kept while the window,
# opened where it can be grabbed, is not moved.
source "$(dirname "$0")/lib.sh"

start_program '0\r\n3\r\n100\r\n100\r\n'
geometry=$(xwininfo -id "$wid" | awk '/Width|Height/ {printf "%s ", $2}')
[[ "$geometry" == "258 120 " ]] || fail "client area is $geometry, not 258 x 120 for three dice"
import -window root -crop 258x100+"$cx"+"$cy" +repage "$work/strip.png"
colours=$(convert "$work/strip.png" -format '%k' info:)
(( colours > 4 )) || fail "the strip shows $colours colours: no dice on it"

# Resting on a list, the pointer brings up that list's tooltip; moved to the other, the other's
# (in the program's own words: like the History's below, the tests run in the C locale).
tip_reads 30 "Выбор кубиков"
tip_reads 100 "Количество кубиков"

# The kind list opened by a click and the third kind picked by a click in it (13 pixels an item).
xdotool mousemove $((cx + 30)) $((cy + 110)) click 1
sleep 0.8
xdotool mousemove $((cx + 30)) $((cy + 154)) click 1
sleep 0.8
# The count list opened by a click and five picked by the keys.
xdotool mousemove $((cx + 100)) $((cy + 110)) click 1
sleep 0.8
xdotool key Down Down Return
sleep 1
geometry=$(xwininfo -id "$wid" | awk '/Width|Height/ {printf "%s ", $2}')
[[ "$geometry" == "386 120 " ]] || fail "client area is $geometry after picking five dice"

if [[ -n "$xprobe" ]]; then
    # Over the strip the pointer is held in it and hidden; a move far below stops at its edge.
    activate
    xdotool mousemove $((cx + 40)) $((cy + 40))
    sleep 0.8
    [[ $("$xprobe" cursor) == hidden ]] || fail "the system pointer shows over the strip"
    xdotool mousemove $((cx + 40)) $((cy + 300))
    sleep 0.5
    eval "$(xdotool getmouselocation --shell)"
    (( Y >= cy && Y < cy + 100 && X >= cx && X < cx + 386 )) || fail "the pointer left the strip to $X,$Y"
    # Once it rests at the edge the capture ends: the next move goes where it is sent.
    xdotool mousemove $((cx + 40)) $((cy + 300))
    sleep 0.8
    eval "$(xdotool getmouselocation --shell)"
    [[ $X -eq $((cx + 40)) && $Y -eq $((cy + 300)) ]] || fail "the pointer is held at $X,$Y off the strip"
    [[ $("$xprobe" cursor) == visible ]] || fail "the system pointer stays hidden off the strip"
fi

# Three rolls from the keyboard, then the History window lists every roll newest first.
activate
before=$(grep -c . "$work/data/history.txt" || true)
for _ in 1 2 3; do xdotool key Return; sleep 0.6; done
# Ctrl+1 holds the first die, kept from the list that has the keyboard: it keeps its face.
xdotool key ctrl+1
sleep 0.3
xdotool key Return
sleep 0.8
tail -1 "$work/data/history.txt" | grep -q '^[-0-9 :]*Dice D8: [1-8] (held), ' ||
    fail "Ctrl+1 held no die: $(tail -1 "$work/data/history.txt")"
before=$((before + 1))
xdotool key ctrl+h
history=$(wait_window '^Plomvex History$' 50)
[[ -n "$history" ]] || fail "Ctrl+H opened no History window"
lines=$(grep -c 'Dice D8: ' "$work/data/history.txt" || true)
[[ $lines -eq $((before + 3)) ]] || fail "data/history.txt holds $lines rolls, not $before and 3 more"
# The list draws its lines itself; another program asking it for a line, as a screen reader
# does, is still told the line: the newest at the top, the oldest at the bottom.
newest=$(probe_run historyline 0 | tr -d '\r')
[[ "$newest" == "$(tail -1 "$work/data/history.txt" | tr -d '\r')" ]] || fail "the list's top line reads '$newest'"
oldest=$(probe_run historyline $(($(grep -c . "$work/data/history.txt") - 1)) | tr -d '\r')
[[ "$oldest" == "$(head -1 "$work/data/history.txt" | tr -d '\r')" ]] || fail "the list's bottom line reads '$oldest'"
# Every line selected and copied from the list comes back from the clipboard in the same order,
# newest first.
sleep 0.5
xdotool key ctrl+a ctrl+c
sleep 0.5
copied=$(xclip -selection clipboard -o 2>/dev/null || true)
expected=$(tac "$work/data/history.txt")
[[ "$copied" == "$expected" ]] || fail "the History window copied '$copied', not '$expected'"
xdotool key Escape
sleep 0.5

client_origin
close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
saved_is '2\r\n5\r\n100\r\n100\r\n'

# A place on no screen (a screen that is gone): the window opens where it can be grabbed, grows
# there when a die is added, and the stored place is kept, since the player never moved it.
start_program '0\r\n1\r\n5000\r\n5000\r\n'
(( cx >= 0 && cx < 1280 && cy >= 0 && cy < 800 )) || fail "the window for 5000,5000 opened at $cx,$cy, off the screen"
xdotool mousemove $((cx + 100)) $((cy + 110)) click 1
sleep 0.8
xdotool key Down Return
sleep 1
client_origin
geometry=$(xwininfo -id "$wid" | awk '/Width|Height/ {printf "%s ", $2}')
[[ "$geometry" == "194 120 " ]] || fail "client area is $geometry after picking two dice"
(( cx >= 0 && cx < 1280 && cy >= 0 && cy < 800 )) || fail "the window went to $cx,$cy, off the screen, as it grew"
close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
saved_is '0\r\n2\r\n5000\r\n5000\r\n'
echo "window, lists by mouse and keys, their tooltips, pointer held over the strip, History with the rolls, saved on close; a stored place on no screen kept"
