#!/usr/bin/env bash
# Typed and saved rolls as a player makes them: Ctrl+R opens the entry under the lists (the
# window grows to hold it), "2d6+3" and Return roll it into data/history.txt in the terminal's
# form, the screen reader hears the entry's name and the strip's dice, Up recalls the last typed
# roll, a bad expression rolls nothing and is told with its column, Escape gives the window its
# size back, Ctrl+C copies the typed roll's line, Alt+1 and the menu's Saved Rolls roll the saved
# rolls of a prepared data/rolls.txt under their names, and Ctrl+S saves one there.
source "$(dirname "$0")/lib.sh"
start_accessibility_buses xdotool xclip
printf '# the party'"'"'s rolls\nFireball = 8d6\nAttack=1d20+5\n' > "$work/data/rolls.txt"
start_program '4\r\n3\r\n100\r\n100\r\n'
xdotool windowactivate --sync "$wid" 2>/dev/null || true
free_pointer
size() { xwininfo -id "$wid" | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}'; }
lines() { [[ -e "$work/data/history.txt" ]] && wc -l < "$work/data/history.txt" || echo 0; }
last() { tail -1 "$work/data/history.txt"; }
parts() { /usr/bin/python3 "$(dirname "$0")/entry_client.py" > "$work/parts" || fail "the accessibility client (exit $?)"; }
time='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  '
before=$(size)

xdotool key ctrl+r
sleep 0.5
opened=$(size)
(( ${opened%x*} >= ${before%x*} && ${opened#*x} > ${before#*x} )) ||
    fail "with the entry open the window is $opened, not taller than $before alone"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/linux_entry.png"
xdotool type --delay 40 '2d6+3'
xdotool key Return
sleep 0.6
[[ $(lines) == 1 ]] || fail "Return in the entry wrote $(lines) history lines"
[[ $(last) =~ ^${time}2d6\+3:\ \[([1-6]),\ ([1-6])\]\ \+\ 3\ =\ ([0-9]+)$ ]] || fail "the history line: '$(last)'"
(( BASH_REMATCH[1] + BASH_REMATCH[2] + 3 == BASH_REMATCH[3] )) || fail "the total of '$(last)'"
rolled=${BASH_REMATCH[0]#*  }
parts
grep -qP '^(entry|text)\tRoll to type, such as 2d6\+3\t2d6\+3$' "$work/parts" ||
    fail "no text field named for typed rolls holding 2d6+3: $(cat "$work/parts")"
grep -qF "	$rolled" "$work/parts" || fail "the strip's name is not '$rolled': $(cat "$work/parts")"
# M is a letter of the field, not the sound's key.
xdotool key M
sleep 0.3
parts
grep -qP '\t2d6\+3M$' "$work/parts" || fail "M did not reach the field: $(grep -P '^(entry|text)\t' "$work/parts")"

# Up: the last typed roll back, after another one.
xdotool key ctrl+a BackSpace
xdotool type --delay 40 '1d4'
xdotool key Return
sleep 0.5
xdotool key ctrl+a BackSpace Up Up Return
sleep 0.5
[[ $(lines) == 3 ]] || fail "three typed rolls wrote $(lines) lines"
[[ $(last) =~ ^${time}2d6\+3:\  ]] || fail "Up Up did not roll 2d6+3 again: '$(last)'"
[[ $(cat "$work/data/recent-rolls.txt") == $'1d4\n2d6+3' ]] || fail "the recent rolls kept: $(cat "$work/data/recent-rolls.txt")"

# A bad expression: nothing rolled, the column told.
xdotool key ctrl+a BackSpace
xdotool type --delay 40 '2d6+x'
xdotool key Return
sleep 0.5
[[ $(lines) == 3 ]] || fail "a bad expression was rolled: '$(last)'"
parts
grep -qP "\tcolumn 5: unexpected 'x'" "$work/parts" || fail "the fault is not told at column 5: $(cat "$work/parts")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/linux_entry_fault.png"

xdotool key Escape
sleep 0.5
[[ $(size) == "$before" ]] || fail "closed, the entry left the window $(size), not $before"
xdotool key ctrl+c
sleep 0.3
[[ $(xclip -o -selection clipboard) =~ ^2d6\+3:\  ]] || fail "Ctrl+C copied '$(xclip -o -selection clipboard)'"

# Alt+1: the first saved roll, its name the label.
xdotool key alt+1
sleep 0.6
[[ $(lines) == 4 ]] || fail "Alt+1 wrote no history line"
[[ $(last) =~ ^${time}8d6\ \[Fireball\]:\ \[[1-6](,\ [1-6]){7}\]\ =\ [0-9]+$ ]] || fail "Alt+1 rolled '$(last)'"
[[ $(head -1 "$work/data/rolls.txt") == "# the party's rolls" ]] || fail "data/rolls.txt changed"

# The menu's Saved Rolls, after Roll and Roll…: its second entry.
xdotool key Menu
sleep 0.5
xdotool key Down Down Down Right
sleep 0.5
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/linux_saved_rolls.png"
xdotool key Down Return
sleep 0.6
[[ $(lines) == 5 ]] || fail "the menu's saved roll wrote no history line"
[[ $(last) =~ ^${time}1d20\+5\ \[Attack\]:\ \[[0-9]+\]\ \+\ 5\ =\ [0-9]+$ ]] || fail "the menu rolled '$(last)'"

# Ctrl+S in the entry: a small box asks for the name.
xdotool key ctrl+r
sleep 0.3
xdotool key ctrl+a BackSpace
xdotool type --delay 40 '3d8+1'
xdotool key ctrl+s
box=$(wait_window '^Save Roll$' 50)
[[ -n "$box" ]] || fail "Ctrl+S asked no name"
sleep 0.3
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/linux_save_roll.png"
xdotool type --delay 40 'Bolt'
xdotool key Return
sleep 0.5
[[ $(tail -1 "$work/data/rolls.txt") == "Bolt=3d8+1" ]] || fail "Ctrl+S saved: $(cat "$work/data/rolls.txt")"
[[ $(lines) == 5 ]] || fail "saving rolled"
xdotool key Escape

xdotool key ctrl+q
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
! grep -qx 'sound=off' "$work/data/options.txt" 2>/dev/null || fail "M in the entry turned the sound off"
echo "typed 2d6+3 and rolled it into the history, heard by name; Up recalled it; the bad column told; Alt+1 and the menu rolled saved rolls; Ctrl+S saved one"
