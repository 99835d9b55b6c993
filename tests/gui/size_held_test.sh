#!/usr/bin/env bash
# The dice size changed while the left button is held on the strip, by the keys and by the menu,
# then Return tapped (the total hides while the dice shake) and the button let go: the strip
# takes each new size, the program stays up, and it ends with code 0 having saved the choices.
# A native window that went away under the held button was still known to Qt's X11 plugin, and
# the next window hidden read it; with freed memory filled with a pattern at once, that read fails
# at once instead of minutes later.
source "$(dirname "$0")/lib.sh"
program_env+=(MALLOC_PERTURB_=85 GLIBC_TUNABLES=glibc.malloc.tcache_count=0)

last_strip() { grep '^strip ' "$work/stderr" | tail -1 | cut -d' ' -f2-; }
alive() { kill -0 "$pid" 2>/dev/null || { wait_exit; fail "$1: the program died with code $rc"; }; }

# Four ordinary dice: the total shows beside the lists.
start_program '0\r\n3\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true
read -r die_x die_y die_w die_h <<< "$(die_box 0)"
[[ -n $die_h ]] || fail "the first frame drew no die"

# held_through WHAT STRIP KEYS...: the button held on the first die while KEYS change the size.
held_through() {
    local what=$1 strip=$2 now at_x at_y
    shift 2
    # The first die's middle at the size shown now: Large and Huge scale the Normal strip.
    now=$(last_strip)
    at_x=$((cx + (die_x + die_w / 2) * ${now%% *} / 706))
    at_y=$((cy + (die_y + die_h / 2) * ${now%% *} / 706))
    xdotool mousemove "$at_x" "$at_y"
    sleep 0.3
    xdotool mousemove $((at_x + 1)) "$at_y"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.4
    for key in "$@"; do xdotool key "$key"; sleep 0.15; done
    sleep 0.5
    alive "$what, the button held"
    xdotool key Return
    sleep 0.4
    alive "$what, Return tapped with the button held"
    xdotool mouseup 1
    sleep 0.4
    alive "$what, the button let go"
    [[ $(last_strip) == "$strip" ]] || fail "$what: the strip is $(last_strip), not $strip"
    client_origin
}

held_through "Ctrl+=" "1059 150" ctrl+equal
held_through "Ctrl++" "1412 200" ctrl+plus
held_through "Ctrl+-" "1059 150" ctrl+minus
# The menu's Roll, Roll…, Copy, History, Chances, Sound, Normal Dice, Large Dice, Huge Dice.
held_through "the menu's Huge Dice" "1412 200" Menu Down Down Down Down Down Down Down Down Down Return
held_through "the menu's Normal Dice" "706 100" Menu Down Down Down Down Down Down Down Return
held_through "Ctrl+= again" "1059 150" ctrl+equal

free_pointer
wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
[[ $(tr -d '\r' < "$work/data/cfg.px" | head -2 | tr '\n' ' ') == "0 3 " ]] || fail "cfg.px: $(od -c "$work/data/cfg.px")"
grep -qx 'size=large' "$work/data/options.txt" || fail "the size was not kept: $(cat "$work/data/options.txt")"
echo "the size changed six times under a held button, by the keys and the menu; saved, exit code 0"
