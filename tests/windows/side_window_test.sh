#!/usr/bin/env bash
# The History window, and the Chances window too, under Wine opens beside the main window, inside the screen, and moves out of
# its way when the dice grow (more of them chosen, then Ctrl+= twice), with the main window on
# the left of the screen and on its right. With both open, the one opened second keeps clear of
# the first as well, whichever it is, and both keep out of the way of the growing main window. The frames are read from the window manager that Wine's windows are managed by.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../gui/frames.sh"

for side in History Chances; do
for corner in 100 $((screen_width - 300)); do
    start_program "4\r\n3\r\n$corner\r\n100\r\n"
    activate
    if [[ $side == History ]]; then xdotool key ctrl+h; else xdotool key ctrl+p; fi
    history=$(wait_window "^Plomvex $side\$" 100)
    [[ -n "$history" ]] || fail "no $side window opened"
    sleep 1
    apart "opened beside a main window at x $corner"
    read -r mx _ _ _ <<<"$(frame "$wid")"
    read -r hx _ _ _ <<<"$(frame "$history")"
    if ((corner < screen_width / 2)); then
        ((hx > mx)) || fail "with room on the right the $side window opened at x $hx, left of the main one"
    else
        ((hx < mx)) || fail "with no room on the right the $side window opened at x $hx, not left of the main one"
    fi
    # More dice (seven, the count list opened by a click and worked by the keys), then larger
    # dice twice.
    activate
    xdotool mousemove $((cx + 100)) $((cy + 110)) click 1
    sleep 0.8
    xdotool key Down Down Down Down Return
    sleep 1.5
    apart "after choosing seven dice"
    for step in Large Huge; do
        activate
        xdotool key ctrl+equal
        sleep 1.5
        apart "after growing to $step"
    done
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
done
done

# At the screen's corner the work area has room for the three windows, the second side window
# under the first.
for first in History Chances; do
    start_program "4\r\n3\r\n0\r\n0\r\n"
    opened=()
    for side in $first $([[ $first == History ]] && echo Chances || echo History); do
        activate
        if [[ $side == History ]]; then xdotool key ctrl+h; else xdotool key ctrl+p; fi
        history=$(wait_window "^Plomvex $side\$" 100)
        [[ -n "$history" ]] || fail "no $side window opened"
        sleep 1
        apart "the $side window opened with ${#opened[@]} other open"
        opened+=("$history")
    done
    clear_of "${opened[0]}" "${opened[1]}" "$first opened first, then the other"
    # Both move out of the way of the growing main window: each watches it for itself.
    for step in Large Huge; do
        activate
        xdotool key ctrl+equal
        sleep 1.5
        for history in "${opened[@]}"; do apart "both open, after growing to $step"; done
    done
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
done
echo "beside the main window and kept apart as the dice grew, on both sides; the second clear of the first"
