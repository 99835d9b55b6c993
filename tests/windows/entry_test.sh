#!/usr/bin/env bash
# Typed and saved rolls under Wine, by the keys as a player makes them: Ctrl+R opens the entry,
# an EDIT control the window grows to hold, named for screen readers; "2d6+3" and Return roll it
# into data/history.txt in the terminal's form, which the strip's accessible name reads; Up recalls it; a bad expression rolls nothing and
# is told with its column; Escape gives the window its size back; Alt+1 rolls the first saved
# roll of a prepared data/rolls.txt under its name, and Ctrl+S saves one there. Fourth argument: accessibility_probe.exe.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../gui/window_steps.sh"
reader=$(realpath "$4")
printf 'Fireball=8d6\r\n' > "$work/data/rolls.txt"
start_program '4\r\n3\r\n100\r\n100\r\n'
activate
xdotool mousemove $((cx + 60)) $((cy + 400))
entry() { wine "$reader" entry 2>"$work/reader.err" | tr -d '\r' > "$work/entry" || fail "the reader: $(cat "$work/reader.err")"; }

open_entry 1
roll_typed_2d6_plus_3 1
# The strip's name is the roll's line, every die in it.
strip=$(wine "$reader" 2>"$work/reader.err" | tr -d '\r' | sed -n 's/^name //p')
[[ $strip == "$rolled" ]] || fail "the strip's accessible name is '$strip', not '$rolled'"
entry
grep -qx 'entry name Roll to type, such as 2d6+3' "$work/entry" || fail "the field's accessible name: $(cat "$work/entry")"
grep -qx 'entry value 2d6+3' "$work/entry" || fail "the field's text: $(cat "$work/entry")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/wine_entry.png"

# Up: the roll typed before, after another one.
xdotool key ctrl+a BackSpace
recall_by_up 0.8 1

# A bad expression: nothing rolled, the column told.
roll_bad_expression 1
entry
grep -qx "static column 5: unexpected 'x'" "$work/entry" || fail "the fault is not told at column 5: $(cat "$work/entry")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/wine_entry_fault.png"

close_entry 1

roll_saved_by_alt_1 1

# Ctrl+S in the entry: a small box asks for the name.
save_roll_as_bolt 0.8 0.8 1 wine_save_roll 4
close_entry_after_saving 0.8

close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "under Wine: typed 2d6+3 into the EDIT control and rolled it, named for screen readers; Up recalled it; the bad column told; Alt+1 rolled Fireball; Ctrl+S saved one"
