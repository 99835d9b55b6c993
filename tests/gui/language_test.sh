#!/usr/bin/env bash
# The player's language: started under LANG=de_DE.UTF-8 the kind list and the dice speak German;
# under LANG=C the same start shows the program's own texts, as before there were catalogues.
source "$(dirname "$0")/lib.sh"
launcher=/usr/libexec/at-spi-bus-launcher
for tool in dbus-daemon xdotool; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
[[ -x $launcher ]] || { echo "no at-spi-bus-launcher: skipped"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "no python3-pyatspi: skipped"; exit 77; }
ln -s "$runtime/locale" "$work/locale"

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

base_env=(SDL_AUDIODRIVER=dummy QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
          LANGUAGE= LC_ALL= LC_MESSAGES=)

# run_in LANG KIND KINDS FACES: three compass dice under that locale, read, closed, code 0.
run_in() {
    program_env=("${base_env[@]}" LANG="$1")
    start_program '5\r\n3\r\n100\r\n100\r\n'
    /usr/bin/python3 "$(dirname "$0")/language_client.py" "$2" "$3" "$4" || fail "under LANG=$1 (exit $?)"
    wmctrl -i -c "$wid"
    wait_exit
    [[ $rc -eq 0 ]] || fail "exit code $rc under LANG=$1"
    # Following the system is no choice of the player's: nothing is written.
    [[ ! -e "$work/data/options.txt" ]] || fail "options.txt written under LANG=$1"
}

run_in de_DE.UTF-8 Kompass 'Klassisch|Münze|Würfel W8|Würfel W12|Würfel W20|Kompass|Tierkreis|Farben W4|Gänge W5|Elemente' \
    'Nord|Süd|West|Ost|SO|SW|NW|NO'
run_in C Compass 'Classic|Coin|Dice D8|Dice D12|Dice D20|Compass|Zodiac|Suit D4|Patch D5|Elements' \
    'Север|Юг|Запад|Восток|ЮВ|ЮЗ|СЗ|СВ'
echo "German under de_DE.UTF-8, the program's own texts under C"
