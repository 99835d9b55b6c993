#!/usr/bin/env bash
# The letter keys work by their key whatever the keyboard layout: with the Russian layout active
# (ru,us, the Latin letters in the second group), the M key turns the rattle off and on and
# Ctrl+C copies, as with the US layout.
source "$(dirname "$0")/lib.sh"
command -v setxkbmap >/dev/null || { echo "no setxkbmap: skipped"; exit 77; }
command -v xclip >/dev/null || { echo "no xclip: skipped"; exit 77; }

# The display is shared with the other window tests: its layout is put back however this ends.
layout=$(setxkbmap -query | awk '/^layout:/ {print $2}')
trap 'setxkbmap -layout "${layout:-us}" 2>/dev/null || true; finish' EXIT
setxkbmap -layout ru,us
# The M key and the C key give Cyrillic letters now.
[[ $(setxkbmap -query | awk '/^layout:/ {print $2}') == ru,us ]] || fail "the layout did not change"

start_program '4\r\n3\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true
for _ in $(seq 50); do [[ $(xdotool getactivewindow 2>/dev/null) == "$wid" ]] && break; sleep 0.1; done
xdotool mousemove $((cx + 60)) $((cy + 400))
sleep 0.3

sounds() { grep -c '^sound' "$work/stderr" || true; }
roll() { xdotool keydown Return; sleep 0.3; xdotool keyup Return; sleep 0.6; }

# The key that carries M in the US layout is the soft sign in the Russian one.
xdotool key Cyrillic_softsign
sleep 0.3
before=$(sounds)
roll
[[ $(sounds) == "$before" ]] || fail "M in the Russian layout did not turn the rattle off"
xdotool key Cyrillic_softsign
sleep 0.3
roll
[[ $(sounds) == $((before + 1)) ]] || fail "M again in the Russian layout did not turn the rattle on"

# Ctrl with the key that carries C: the Cyrillic es.
printf '' | xclip -selection clipboard
xdotool key ctrl+Cyrillic_es
sleep 0.3
line=$(xclip -o -selection clipboard)
[[ $line =~ ^Dice\ D20:\ [0-9]+,\ [0-9]+,\ [0-9]+\ =\ [0-9]+$ ]] || fail "Ctrl+C in the Russian layout copied '$line'"

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "M and Ctrl+C work in the Russian layout"
