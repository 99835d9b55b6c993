#!/usr/bin/env bash
# The dice size changed under Wine while the left button is held on the strip, by the keys and by
# the menu, then Return tapped and the button let go: the strip keeps its one window and takes
# each new size, the program stays up and ends with code 0, the choices saved.
source "$(dirname "$0")/lib.sh"
program_env=(PLOMVEX_TRACE=1)

alive() { kill -0 "$pid" 2>/dev/null || { wait_exit; fail "$1: the program died with code $rc"; }; }
# The strip's "WIDTH HEIGHT HANDLE" as the probe finds it among the main window's children.
strip_part() { probe_run parts | tr -d '\r' | awk '$1 == "PlomvexStrip" {print $4, $5, $6}'; }

# Four ordinary dice: the total shows beside the lists while the dice rest.
start_program '0\r\n3\r\n100\r\n100\r\n'
activate
read -r _ _ handle <<< "$(strip_part)"
[[ -n $handle ]] || fail "no strip among the window's parts"

# held_through WHAT "W H" SCALE KEYS...: the button held on the first die at the size shown now,
# SCALE tenths of the Normal one, while KEYS change the size to W x H.
held_through() {
    local what=$1 strip=$2 scale=$3 shown
    shift 3
    xdotool mousemove $((cx + 62 * scale / 10)) $((cy + 37 * scale / 10))
    sleep 0.4
    xdotool mousemove $((cx + 63 * scale / 10)) $((cy + 37 * scale / 10))
    sleep 0.4
    xdotool mousedown 1
    sleep 0.5
    for key in "$@"; do xdotool key "$key"; sleep 0.2; done
    sleep 1
    alive "$what, the button held"
    xdotool key Return
    sleep 0.5
    alive "$what, Return tapped with the button held"
    xdotool mouseup 1
    sleep 0.8
    alive "$what, the button let go"
    shown=$(strip_part)
    [[ $shown == "$strip $handle" ]] || fail "$what: the strip is $shown, not $strip with the handle $handle"
    client_origin
}

held_through "Ctrl+=" "1059 150" 10 ctrl+equal
held_through "Ctrl+-" "706 100" 15 ctrl+minus
# The menu's Roll, Roll…, Copy, History, Chances, Sound, Normal Dice, Large Dice, Huge Dice.
held_through "the menu's Huge Dice" "1412 200" 10 Menu Down Down Down Down Down Down Down Down Down Return
held_through "Ctrl+- from Huge" "1059 150" 20 ctrl+minus

close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
saved_is '0\r\n3\r\n100\r\n100\r\n'
grep -qx 'size=large' "$work/data/options.txt" || fail "data/options.txt holds $(cat "$work/data/options.txt")"
echo "four size changes under a held button, by the keys and the menu: one strip window, saved, exit code 0"
