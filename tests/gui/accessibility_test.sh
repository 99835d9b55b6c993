#!/usr/bin/env bash
# A screen reader's view: on a private session bus with at-spi2-core's accessibility bus, and Qt
# told that assistive technology is on, a client reads the strip and the total and hears the
# strip's name change when Return rolls the dice.
source "$(dirname "$0")/lib.sh"
launcher=/usr/libexec/at-spi-bus-launcher
for tool in dbus-daemon xdotool; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
[[ -x $launcher ]] || { echo "no at-spi-bus-launcher: skipped"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "no python3-pyatspi: skipped"; exit 77; }

# The session bus and the accessibility bus are ours alone and end with the test.
bus_pids=()
stop_buses() {
    local p
    for p in "${bus_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    finish
}
trap stop_buses EXIT
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>>"$work/buses.log" &
bus_pids+=($!)
for _ in $(seq 50); do [[ -s "$work/bus" ]] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
[[ -n $DBUS_SESSION_BUS_ADDRESS ]] || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS
"$launcher" --launch-immediately 2>>"$work/buses.log" &
bus_pids+=($!)
sleep 0.5

program_env+=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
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
