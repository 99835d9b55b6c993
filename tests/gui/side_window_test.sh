#!/usr/bin/env bash
# The History window, and the Chances window too, opens beside the main window, inside the screen,
# and moves out of its way when the dice grow (more of them chosen, then Ctrl+= twice): the two
# frames never overlap. Once with the main window on the left of the screen, once on its right;
# the History window has no empty bar along its foot. With both open, the one opened second keeps
# clear of the first as well, whichever it is, and both keep out of the way of the growing main
# window.
source "$(dirname "$0")/lib.sh"

source "$(dirname "$0")/frames.sh"

# The side the History window opens on: right of a main window at the left, left of one at the
# right of the screen.
for side in History Chances; do
for corner in 100 $((screen_width - 300)); do
    start_program "4\r\n3\r\n$corner\r\n100\r\n"
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    if [[ $side == History ]]; then xdotool key ctrl+h; else xdotool key ctrl+p; fi
    history=$(wait_window "^Plomvex $side\$" 50)
    [[ -n "$history" ]] || fail "no $side window opened"
    sleep 0.5
    apart "opened beside a main window at x $corner"
    read -r mx _ _ _ <<<"$(frame "$wid")"
    read -r hx _ _ _ <<<"$(frame "$history")"
    if ((corner < screen_width / 2)); then
        ((hx > mx)) || fail "with room on the right the $side window opened at x $hx, left of the main one"
    else
        ((hx < mx)) || fail "with no room on the right the $side window opened at x $hx, not left of the main one"
    fi
    if [[ $side == History ]]; then
    # No empty bar: the foot of the frame is as thin as its sides.
    extents=$(xprop -id "$history" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    read -r left _ _ bottom <<<"$extents"
    [[ "$bottom" == "$left" ]] || fail "the History window's frame has a bar of $bottom pixels along its foot, $left at its sides"
    fi

    # More dice (seven, chosen in the count list with the keys), then larger dice twice: the main
    # window grows over where the History window stood.
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    xdotool key Tab Down Down Down Down
    sleep 1
    apart "after choosing seven dice"

    for step in Large Huge; do
        xdotool windowactivate --sync "$wid" 2>/dev/null || true
        xdotool key ctrl+equal
        sleep 1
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
        xdotool windowactivate --sync "$wid" 2>/dev/null || true
        if [[ $side == History ]]; then xdotool key ctrl+h; else xdotool key ctrl+p; fi
        history=$(wait_window "^Plomvex $side\$" 50)
        [[ -n "$history" ]] || fail "no $side window opened"
        sleep 0.5
        apart "the $side window opened with ${#opened[@]} other open"
        opened+=("$history")
    done
    clear_of "${opened[0]}" "${opened[1]}" "$first opened first, then the other"
    # Both move out of the way of the growing main window: each watches it for itself.
    for step in Large Huge; do
        xdotool windowactivate --sync "$wid" 2>/dev/null || true
        xdotool key ctrl+equal
        sleep 1
        for history in "${opened[@]}"; do apart "both open, after growing to $step"; done
    done
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
done
echo "beside the main window and kept apart as the dice grew, on both sides; the second clear of the first"
