#!/usr/bin/env bash
# A screen reader's view: on a private session bus with at-spi2-core's accessibility bus, and Qt
# told that assistive technology is on, a client reads the strip and the total and hears the
# strip's name change when Return rolls the dice.
source "$(dirname "$0")/lib.sh"
# The session bus and the accessibility bus are ours alone and end with the test.
start_accessibility_buses xdotool
# Three twenty-sided dice.
start_program '4\r\n3\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool mousemove $((cx + 60)) $((cy + 400))

/usr/bin/python3 "$(dirname "$0")/accessibility_client.py" || fail "the accessibility client (exit $?)"

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "read through the accessibility bus"
