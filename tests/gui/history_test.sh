#!/usr/bin/env bash
# The roll history with real input: a roll by the mouse, one by Return and one from the menu
# appear in the History window that Ctrl+H opens beside the main window (read through the
# accessibility bus), newest first, with the fairness sentence; Ctrl+C there copies the
# selected line; after the close button data/history.txt holds the three lines.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/window_steps.sh"
# The session bus and the accessibility bus are ours alone and end with the test.
start_accessibility_buses xdotool xclip wmctrl
# Three twenty-sided dice, the window's frame at (100, 100).
start_program '4\r\n3\r\n100\r\n100\r\n'
client_origin
activate
sounds() { grep -c '^sound' "$work/stderr" || true; }
[[ ! -e "$work/data/history.txt" ]] || fail "the start-up roll went into the history"

# The mouse: pressed on the first die, held, let go.
xdotool mousemove $((cx + 50)) $((cy + 30))
sleep 0.5
xdotool mousedown 1
sleep 0.6
[[ ! -e "$work/data/history.txt" ]] || fail "a line was written while the dice shook"
xdotool mouseup 1
sleep 0.5
free_pointer
# Return.
activate
xdotool key Return
sleep 0.6
# The menu beside the lists, its first entry.
xdotool mousemove $((cx + 200)) $((cy + 110)) click 3
sleep 0.5
xdotool key Down Return
sleep 0.6
[[ $(sounds) == 4 ]] || fail "expected the start-up roll and three more, heard $(sounds)"

xdotool mousemove $((cx + 60)) $((cy + 400))
open_side_window History 50
history=$side_window
# Beside the main window, not over it.
hx=$(xwininfo -id "$history" | awk '/Absolute upper-left X/ {print $4}')
(( hx >= cx + 258 )) || fail "the History window is over the main window (x $hx)"

/usr/bin/python3 "$(dirname "$0")/history_client.py" 3 > "$work/shown" || fail "the accessibility client (exit $?)"
line='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  Dice D20: [0-9]+, [0-9]+, [0-9]+ = [0-9]+$'
head -3 "$work/shown" | while read -r l; do [[ $l =~ $line ]] || fail "the window shows '$l'"; done
[[ $(sed -n 4p "$work/shown") == "Not enough rolls to judge yet: 91 more rolls of this kind needed." ]] ||
    fail "the fairness sentence: '$(sed -n 4p "$work/shown")'"
[[ $(sed -n 5p "$work/shown") == "Until then no die is called unusual; about 2258 rolls find a face that comes up 1.5 times as often as it should 8 times in 10 (called unusual below p = 0.01)." ]] ||
    fail "what the rolls can find: '$(sed -n 5p "$work/shown")'"

# The list has the keyboard, its newest line selected: Ctrl+C copies it as shown.
xdotool windowactivate --sync "$history" 2>/dev/null || true
xdotool key ctrl+c
sleep 0.3
[[ $(xclip -o -selection clipboard) == "$(head -1 "$work/shown")" ]] ||
    fail "Ctrl+C in the History window copied '$(xclip -o -selection clipboard)'"

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
[[ $(wc -l < "$work/data/history.txt") == 3 ]] || fail "data/history.txt: $(cat "$work/data/history.txt")"
[[ "$(tac "$work/data/history.txt")" == "$(head -3 "$work/shown")" ]] ||
    fail "the file and the window differ: $(cat "$work/data/history.txt")"
[[ $(od -An -c "$work/data/cfg.px" | tr -d ' \n') == '4\r\n3\r\n'* ]] || fail "cfg.px: $(od -c "$work/data/cfg.px")"
echo "three rolls kept, shown newest first and copied"
