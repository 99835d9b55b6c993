#!/usr/bin/env bash
# The capture follows what the X server really holds: a grab refused because another program
# holds the pointer is taken as soon as that program lets go, and a list of ours that opens over
# a captured strip has the pointer to itself; when it closes over the strip the capture is taken
# again, and when it closes elsewhere the pointer stays free where the user left it.
source "$(dirname "$0")/lib.sh"

start_program '0\r\n1\r\n100\r\n100\r\n'
client_origin
grabbed() { "$xprobe" grab; }
cursor() { "$xprobe" cursor; }
activate() { xdotool windowactivate --sync "$wid" 2>/dev/null || true; sleep 0.5; }

# Captured over the strip, then put away: the pointer is free. Another program then holds the
# pointer while the window comes back to the front, so our grab is refused.
activate
xdotool mousemove $((cx + 40)) $((cy + 40))
sleep 0.5
[[ $(grabbed) == grabbed ]] || fail "the pointer on the strip was not held"
xdotool windowminimize --sync "$wid"
sleep 0.5
"$xprobe" hold 1500 > "$work/hold" &
holder=$!
sleep 0.3
[[ $(cat "$work/hold") == held ]] || fail "the other program could not take the pointer"
activate
[[ $(cursor) == visible ]] || fail "the pointer is hidden although our grab was refused"
wait "$holder"
sleep 0.5
[[ $(grabbed) == grabbed ]] || fail "the grab was not taken once the other program let go"
[[ $(cursor) == hidden ]] || fail "the pointer shows while held on the strip"

# A list opened from the keyboard takes the pointer; Escape closes it over the strip.
xdotool key alt+Down
sleep 0.5
[[ $(cursor) == visible ]] || fail "the pointer is hidden while a list is open"
xdotool key Escape
sleep 0.5
[[ $(grabbed) == grabbed ]] || fail "the capture was not taken again when the list closed over the strip"
[[ $(cursor) == hidden ]] || fail "the pointer shows after the list closed over the strip"

# Opened again, and closed by picking an item away from the strip: the pointer stays there.
xdotool key alt+Down
sleep 0.5
xdotool mousemove $((cx + 30)) $((cy + 140))
sleep 0.3
xdotool click 1
sleep 0.5
eval "$(xdotool getmouselocation --shell)"
[[ $X -eq $((cx + 30)) && $Y -eq $((cy + 140)) ]] || fail "the pointer was pulled to $X,$Y after the list closed"
[[ $(grabbed) == free ]] || fail "the pointer is held after the list closed away from the strip"
[[ $(cursor) == visible ]] || fail "the pointer is hidden after the list closed away from the strip"

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "refused grab retried, lists keep their grab, capture taken again over the strip"
