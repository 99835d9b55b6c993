# Shared by the Linux and the Wine window tests: the steps both take through the menu, the typed
# rolls' entry and the secondary windows (History, Chances), with their checks. How long a step
# waits is the test's own, given as arguments. Needs lib.sh's $wid, $pid, $work, start_program,
# wait_window and fail(), and the system's own activate (the main window takes the keyboard),
# clear_field (the focused field emptied by the keys) and $kTypeDelay (ms between typed keys).

# type_text TEXT: typed as a player types it.
type_text() { xdotool type --delay "$kTypeDelay" "$1"; }

# kill_program: the running program ends at once, saving nothing.
kill_program() {
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

# ---- The menu

# visible_boxes: "left top right bottom" of each shown window that was not there before the menu
# opened; the system's shown_windows lists them, $before holds those shown before.
visible_boxes() {
    local w
    for w in $(comm -13 <(echo "$before") <(shown_windows)); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        echo "$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
    done | sort -n
}

# language_submenu_steps WAIT SETTLE SHOT: the Menu key opens the menu, Down reaches Language and
# Right opens its submenu beside it (a screenshot SHOT.png where PLOMVEX_SHOTS asks); Return picks
# Deutsch there and closes both. Then the pointer going down the menu opens the submenu on
# Language, and Escape twice closes both. WAIT seconds after a key that opens, SETTLE after one
# that closes.
language_submenu_steps() {
    local wait=$1 settle=$2 shot=$3 boxes menu_left menu_top menu_right menu_bottom sub_left sub_top y
    xdotool key Menu
    sleep "$wait"
    (( $(visible_boxes | wc -l) == 1 )) || fail "the Menu key opened $(visible_boxes | wc -l) menus"
    # Roll, Roll…, Copy, History, Chances, Sound, the three sizes, then Language; Right opens it.
    xdotool key Down Down Down Down Down Down Down Down Down Down Right
    sleep "$wait"
    mapfile -t boxes < <(visible_boxes)
    (( ${#boxes[@]} == 2 )) || fail "Right on Language left ${#boxes[@]} menus open, not the menu and its submenu"
    read -r _ menu_top menu_right menu_bottom <<<"${boxes[0]}"
    read -r sub_left sub_top _ _ <<<"${boxes[1]}"
    # Beside its entry: right of the menu, level with a row of it.
    (( sub_left >= menu_right - 8 )) || fail "the submenu at $sub_left overlaps the menu ending at $menu_right"
    (( sub_top >= menu_top - 8 && sub_top < menu_bottom )) || fail "the submenu at y $sub_top is not beside the menu"
    [[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/$shot.png"
    # System, English, Deutsch.
    xdotool key Down Down Return
    sleep "$settle"
    (( $(visible_boxes | wc -l) == 0 )) || fail "a menu stayed open after the pick"

    # On hover: the pointer going down the menu opens the submenu when it comes onto Language.
    xdotool key Menu
    sleep "$wait"
    read -r menu_left menu_top menu_right menu_bottom < <(visible_boxes)
    for y in $(seq $((menu_top + 4)) 6 $((menu_bottom - 4))); do
        xdotool mousemove $((menu_left + 30)) "$y"
        sleep 0.2
        (( $(visible_boxes | wc -l) == 2 )) && break
    done
    mapfile -t boxes < <(visible_boxes)
    (( ${#boxes[@]} == 2 )) || fail "no submenu opened on hover down the menu"
    read -r sub_left _ _ _ <<<"${boxes[1]}"
    (( sub_left >= menu_right - 8 )) || fail "on hover the submenu at $sub_left overlaps the menu ending at $menu_right"
    xdotool key Escape
    sleep 0.3
    xdotool key Escape
    sleep "$settle"
    (( $(visible_boxes | wc -l) == 0 )) || fail "Escape twice left a menu open"
}

# ---- The typed rolls' entry

# The main window's client size, the lines of data/history.txt, its last line, and the time at
# the head of a line.
size() { xwininfo -id "$wid" | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}'; }
lines() { [[ -e "$work/data/history.txt" ]] && wc -l < "$work/data/history.txt" || echo 0; }
last() { tail -1 "$work/data/history.txt" | tr -d '\r'; }
time='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  '

# open_entry WAIT: Ctrl+R opens the entry under the lists, the window growing to hold it; sets
# $before to the size before.
open_entry() {
    local opened
    before=$(size)
    xdotool key ctrl+r
    sleep "$1"
    opened=$(size)
    (( ${opened%x*} >= ${before%x*} && ${opened#*x} > ${before#*x} )) ||
        fail "with the entry open the window is $opened, not taller than $before alone"
}

# roll_typed_2d6_plus_3 WAIT: "2d6+3" and Return roll it into the history in the terminal's form;
# sets $rolled to the line without its time.
roll_typed_2d6_plus_3() {
    type_text '2d6+3'
    xdotool key Return
    sleep "$1"
    [[ $(lines) == 1 ]] || fail "Return in the entry wrote $(lines) history lines"
    [[ $(last) =~ ^${time}2d6\+3:\ \[([1-6]),\ ([1-6])\]\ \+\ 3\ =\ ([0-9]+)$ ]] || fail "the history line: '$(last)'"
    (( BASH_REMATCH[1] + BASH_REMATCH[2] + 3 == BASH_REMATCH[3] )) || fail "the total of '$(last)'"
    rolled=${BASH_REMATCH[0]#*  }
}

# recall_by_up ROLLED WAIT: after another typed roll (1d4, ROLLED seconds to roll), Up Up brings
# 2d6+3 back and Return rolls it again.
recall_by_up() {
    clear_field
    type_text '1d4'
    xdotool key Return
    sleep "$1"
    clear_field
    xdotool key Up Up Return
    sleep "$2"
    [[ $(lines) == 3 ]] || fail "three typed rolls wrote $(lines) lines"
    [[ $(last) =~ ^${time}2d6\+3:\  ]] || fail "Up Up did not roll 2d6+3 again: '$(last)'"
}

# roll_bad_expression WAIT: "2d6+x" and Return roll nothing.
roll_bad_expression() {
    clear_field
    type_text '2d6+x'
    xdotool key Return
    sleep "$1"
    [[ $(lines) == 3 ]] || fail "a bad expression was rolled: '$(last)'"
}

# close_entry WAIT: Escape closes the entry and its row goes; the strip still shows the typed
# roll's two dice (2d6+3).
close_entry() {
    xdotool key Escape
    sleep "$1"
    [[ $(size) == "194x120" ]] || fail "closed, the entry left the window $(size), not the 194x120 of two dice (before: $before)"
}

# close_entry_after_saving WAIT: the name asked and the box closed, the keys are the field's again:
# Escape closes the entry (the window as high as without it, whatever the dice on the strip).
close_entry_after_saving() {
    xdotool key Escape
    sleep "$1"
    [[ $(size) == *x120 ]] || fail "Escape after saving a roll left the entry open: the window $(size)"
}

# roll_saved_by_alt_1 WAIT: Alt+1 rolls the first saved roll, Fireball = 8d6, its name the label.
roll_saved_by_alt_1() {
    xdotool key alt+1
    sleep "$1"
    [[ $(lines) == 4 ]] || fail "Alt+1 wrote no history line"
    [[ $(last) =~ ^${time}8d6\ \[Fireball\]:\ \[[1-6](,\ [1-6]){7}\]\ =\ [0-9]+$ ]] || fail "Alt+1 rolled '$(last)'"
}

# save_roll_as_bolt OPENED ASKED SAVED SHOT LINES: Ctrl+R, "3d8+1" and Ctrl+S ask for a name in a
# small box (a screenshot SHOT.png where PLOMVEX_SHOTS asks); "Bolt" and Return save the roll at
# the end of data/rolls.txt and roll nothing: the history keeps its LINES lines. The waits: after
# the entry opened, the box asked, the roll saved.
save_roll_as_bolt() {
    local box
    xdotool key ctrl+r
    sleep "$1"
    clear_field
    type_text '3d8+1'
    xdotool key ctrl+s
    box=$(wait_window '^Save Roll$' 50)
    [[ -n "$box" ]] || fail "Ctrl+S asked no name"
    sleep "$2"
    [[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/$4.png"
    type_text 'Bolt'
    xdotool key Return
    sleep "$3"
    [[ $(tail -1 "$work/data/rolls.txt" | tr -d '\r') == "Bolt=3d8+1" ]] || fail "Ctrl+S saved: $(cat "$work/data/rolls.txt")"
    [[ $(lines) == "$5" ]] || fail "saving rolled"
}

# ---- The secondary windows

# open_side_window SIDE TENTHS: its key (Ctrl+H for the History, Ctrl+P for the Chances) opens the
# window "Plomvex SIDE" within TENTHS tenths of a second; sets $side_window to it (the window
# frames.sh reads).
open_side_window() {
    local key=ctrl+h name=Ctrl+H
    [[ $1 == Chances ]] && { key=ctrl+p; name=Ctrl+P; }
    xdotool key "$key"
    side_window=$(wait_window "^Plomvex $1\$" "$2")
    [[ -n "$side_window" ]] || fail "$name opened no $1 window"
}

# opened_beside_the_dice SIDE: the window $side_window stands right of the main window, not over it,
# and the dice kept the keyboard. Needs $cx, the main window's client area's left.
opened_beside_the_dice() {
    local hx main_width
    hx=$(xwininfo -id "$side_window" | awk '/Absolute upper-left X/ {print $4}')
    main_width=$(xwininfo -id "$wid" | awk '/ Width:/ {print $2}')
    (( hx >= cx + main_width )) || fail "the $1 window is over the main window (x $hx)"
    [[ $(xdotool getactivewindow) == "$wid" ]] ||
        fail "the $1 window took the keyboard from the dice: $(xdotool getactivewindow getwindowname)"
}

# roll_by_return ROLL: Return rolls the dice and the roll's line comes into data/history.txt;
# sets $total to its total.
roll_by_return() {
    local before
    before=$(grep -c . "$work/data/history.txt" 2>/dev/null || true)
    xdotool key Return
    for _ in $(seq 30); do (( $(grep -c . "$work/data/history.txt" 2>/dev/null || echo 0) > before )) && break; sleep 0.1; done
    total=$(last | sed 's/.* = //')
    [[ $total =~ ^[0-9]+$ ]] || fail "roll $1: the history reads '$(tail -1 "$work/data/history.txt")'"
}

# ctrl_p_in_the_chances_window: the Chances window $side_window, clicked for, takes the keyboard, and
# Ctrl+P goes to it (where it closes the window as in the main window).
ctrl_p_in_the_chances_window() {
    xdotool windowactivate --sync "$side_window" 2>/dev/null || true
    sleep 0.3
    [[ $(xdotool getactivewindow) == "$side_window" ]] || fail "the Chances window did not take the keyboard when clicked for"
    xdotool key ctrl+p
}

# side_window_steps OPENED TENTHS GROWN: the History window, then the Chances window, opened by its
# key beside a main window at the left of the screen and at its right (OPENED seconds after it
# showed, within TENTHS tenths): on the side with room, inside the screen and clear of the main
# window; still clear after more dice are chosen and after the dice grow twice (GROWN seconds
# each). The test's opened_beside SIDE checks the window just opened as its system alone does;
# its choose_seven_dice chooses seven dice in the main window.
side_window_steps() {
    local opened=$1 tenths=$2 grown=$3 side corner mx hx step
    for side in History Chances; do
        # The side the window opens on: right of a main window at the left, left of one at the
        # right of the screen.
        for corner in 100 $((screen_width - 300)); do
            start_program "4\r\n3\r\n$corner\r\n100\r\n"
            activate
            open_side_window "$side" "$tenths"
            sleep "$opened"
            apart "opened beside a main window at x $corner"
            read -r mx _ _ _ <<<"$(frame "$wid")"
            read -r hx _ _ _ <<<"$(frame "$side_window")"
            if ((corner < screen_width / 2)); then
                ((hx > mx)) || fail "with room on the right the $side window opened at x $hx, left of the main one"
            else
                ((hx < mx)) || fail "with no room on the right the $side window opened at x $hx, not left of the main one"
            fi
            opened_beside "$side"
            # More dice, then larger dice twice: the main window grows over where the window stood.
            activate
            choose_seven_dice
            apart "after choosing seven dice"
            for step in Large Huge; do
                activate
                xdotool key ctrl+equal
                sleep "$grown"
                apart "after growing to $step"
            done
            kill_program
        done
    done
}

# both_side_windows_steps OPENED TENTHS GROWN: with the main window at the screen's corner, where
# the work area has room for the three windows, the History and the Chances window opened one
# after the other, in either order: the second clear of the first as well as of the main window;
# both clear of the main window as it grows twice, each watching it for itself.
both_side_windows_steps() {
    local opened=$1 tenths=$2 grown=$3 first side step windows
    for first in History Chances; do
        start_program "4\r\n3\r\n0\r\n0\r\n"
        windows=()
        for side in $first $([[ $first == History ]] && echo Chances || echo History); do
            activate
            open_side_window "$side" "$tenths"
            sleep "$opened"
            apart "the $side window opened with ${#windows[@]} other open"
            windows+=("$side_window")
        done
        clear_of "${windows[0]}" "${windows[1]}" "$first opened first, then the other"
        for step in Large Huge; do
            activate
            xdotool key ctrl+equal
            sleep "$grown"
            for side_window in "${windows[@]}"; do apart "both open, after growing to $step"; done
        done
        kill_program
    done
}
