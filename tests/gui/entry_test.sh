#!/usr/bin/env bash
# Typed and saved rolls as a player makes them: Ctrl+R opens the entry under the lists (the
# window grows to hold it), "2d6+3" and Return roll it into data/history.txt in the terminal's
# form, the screen reader hears the entry's name and the strip's dice, Up recalls the last typed
# roll, a bad expression rolls nothing and is told with its column, Escape gives the window its
# size back, Ctrl+C copies the typed roll's line, Alt+1 and the menu's Saved Rolls roll the saved
# rolls of a prepared data/rolls.txt under their names, and Ctrl+S saves one there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/window_steps.sh"
start_accessibility_buses xdotool xclip
printf '# the party'"'"'s rolls\nFireball = 8d6\nAttack=1d20+5\n' > "$work/data/rolls.txt"
start_program '4\r\n3\r\n100\r\n100\r\n'
activate
free_pointer
parts() { /usr/bin/python3 "$(dirname "$0")/entry_client.py" > "$work/parts" || fail "the accessibility client (exit $?)"; }

open_entry 0.5
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/linux_entry.png"
roll_typed_2d6_plus_3 0.6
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
recall_by_up 0.5 0.5
[[ $(cat "$work/data/recent-rolls.txt") == $'1d4\n2d6+3' ]] || fail "the recent rolls kept: $(cat "$work/data/recent-rolls.txt")"

# A bad expression: nothing rolled, the column told.
roll_bad_expression 0.5
parts
grep -qP "\tcolumn 5: unexpected 'x'" "$work/parts" || fail "the fault is not told at column 5: $(cat "$work/parts")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/linux_entry_fault.png"

close_entry 0.5
xdotool key ctrl+c
sleep 0.3
[[ $(xclip -o -selection clipboard) =~ ^2d6\+3:\  ]] || fail "Ctrl+C copied '$(xclip -o -selection clipboard)'"

# Alt+1: the first saved roll, its name the label.
roll_saved_by_alt_1 0.6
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
save_roll_as_bolt 0.3 0.3 0.5 linux_save_roll 5
close_entry_after_saving 0.5

xdotool key ctrl+q
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
! grep -qx 'sound=off' "$work/data/options.txt" 2>/dev/null || fail "M in the entry turned the sound off"
echo "typed 2d6+3 and rolled it into the history, heard by name; Up recalled it; the bad column told; Alt+1 and the menu rolled saved rolls; Ctrl+S saved one"
