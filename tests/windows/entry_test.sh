#!/usr/bin/env bash
# Typed and saved rolls under Wine, by the keys as a player makes them: Ctrl+R opens the entry,
# an EDIT control the window grows to hold, named for screen readers; "2d6+3" and Return roll it
# into data/history.txt in the terminal's form, which the strip's accessible name reads; Up recalls it; a bad expression rolls nothing and
# is told with its column; Escape gives the window its size back; Alt+1 rolls the first saved
# roll of a prepared data/rolls.txt under its name, and Ctrl+S saves one there. Fourth argument: accessibility_probe.exe.
source "$(dirname "$0")/lib.sh"
reader=$(realpath "$4")
printf 'Fireball=8d6\r\n' > "$work/data/rolls.txt"
start_program '4\r\n3\r\n100\r\n100\r\n'
activate
xdotool mousemove $((cx + 60)) $((cy + 400))
size() { xwininfo -id "$wid" | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}'; }
lines() { [[ -e "$work/data/history.txt" ]] && wc -l < "$work/data/history.txt" || echo 0; }
last() { tail -1 "$work/data/history.txt" | tr -d '\r'; }
entry() { wine "$reader" entry 2>"$work/reader.err" | tr -d '\r' > "$work/entry" || fail "the reader: $(cat "$work/reader.err")"; }
time='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  '
before=$(size)

xdotool key ctrl+r
sleep 1
opened=$(size)
(( ${opened%x*} >= ${before%x*} && ${opened#*x} > ${before#*x} )) ||
    fail "with the entry open the window is $opened, not taller than $before alone"
xdotool type --delay 60 '2d6+3'
xdotool key Return
sleep 1
[[ $(lines) == 1 ]] || fail "Return in the entry wrote $(lines) history lines"
[[ $(last) =~ ^${time}2d6\+3:\ \[([1-6]),\ ([1-6])\]\ \+\ 3\ =\ ([0-9]+)$ ]] || fail "the history line: '$(last)'"
(( BASH_REMATCH[1] + BASH_REMATCH[2] + 3 == BASH_REMATCH[3] )) || fail "the total of '$(last)'"
rolled=${BASH_REMATCH[0]#*  }
# The strip's name is the roll's line, every die in it.
strip=$(wine "$reader" 2>"$work/reader.err" | tr -d '\r' | sed -n 's/^name //p')
[[ $strip == "$rolled" ]] || fail "the strip's accessible name is '$strip', not '$rolled'"
entry
grep -qx 'entry name Roll to type, such as 2d6+3' "$work/entry" || fail "the field's accessible name: $(cat "$work/entry")"
grep -qx 'entry value 2d6+3' "$work/entry" || fail "the field's text: $(cat "$work/entry")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/wine_entry.png"

# Up: the roll typed before, after another one.
xdotool key ctrl+a BackSpace End shift+Home BackSpace
xdotool type --delay 60 '1d4'
xdotool key Return
sleep 0.8
xdotool key End shift+Home BackSpace Up Up Return
sleep 1
[[ $(lines) == 3 ]] || fail "three typed rolls wrote $(lines) lines"
[[ $(last) =~ ^${time}2d6\+3:\  ]] || fail "Up Up did not roll 2d6+3 again: '$(last)'"

# A bad expression: nothing rolled, the column told.
xdotool key End shift+Home BackSpace
xdotool type --delay 60 '2d6+x'
xdotool key Return
sleep 1
[[ $(lines) == 3 ]] || fail "a bad expression was rolled: '$(last)'"
entry
grep -qx "static column 5: unexpected 'x'" "$work/entry" || fail "the fault is not told at column 5: $(cat "$work/entry")"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/wine_entry_fault.png"

xdotool key Escape
sleep 1
[[ $(size) == "$before" ]] || fail "closed, the entry left the window $(size), not $before"

xdotool key alt+1
sleep 1
[[ $(lines) == 4 ]] || fail "Alt+1 wrote no history line"
[[ $(last) =~ ^${time}8d6\ \[Fireball\]:\ \[[1-6](,\ [1-6]){7}\]\ =\ [0-9]+$ ]] || fail "Alt+1 rolled '$(last)'"

# Ctrl+S in the entry: a small box asks for the name.
xdotool key ctrl+r
sleep 0.8
xdotool key End shift+Home BackSpace
xdotool type --delay 60 '3d8+1'
xdotool key ctrl+s
box=$(wait_window '^Save Roll$' 50)
[[ -n "$box" ]] || fail "Ctrl+S asked no name"
sleep 0.8
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/wine_save_roll.png"
xdotool type --delay 60 'Bolt'
xdotool key Return
sleep 1
[[ $(tail -1 "$work/data/rolls.txt" | tr -d '\r') == "Bolt=3d8+1" ]] || fail "Ctrl+S saved: $(cat "$work/data/rolls.txt")"
[[ $(lines) == 4 ]] || fail "saving rolled"
xdotool key Escape
sleep 0.5

close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "under Wine: typed 2d6+3 into the EDIT control and rolled it, named for screen readers; Up recalled it; the bad column told; Alt+1 rolled Fireball; Ctrl+S saved one"
