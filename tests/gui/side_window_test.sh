#!/usr/bin/env bash
# The History window, and the Chances window too, opens beside the main window, inside the screen,
# and moves out of its way when the dice grow (more of them chosen, then Ctrl+= twice): the two
# frames never overlap. Once with the main window on the left of the screen, once on its right;
# the History window has no empty bar along its foot. With both open, the one opened second keeps
# clear of the first as well, whichever it is, and both keep out of the way of the growing main
# window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/frames.sh"
source "$(dirname "$0")/window_steps.sh"

opened_beside() {
    [[ $1 == History ]] || return 0
    # No empty bar: the foot of the frame is as thin as its sides.
    local extents left bottom
    extents=$(xprop -id "$side_window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    read -r left _ _ bottom <<<"$extents"
    [[ "$bottom" == "$left" ]] || fail "the History window's frame has a bar of $bottom pixels along its foot, $left at its sides"
}
# Seven, chosen in the count list with the keys.
choose_seven_dice() {
    xdotool key Tab Down Down Down Down
    sleep 1
}

side_window_steps 0.5 50 1
both_side_windows_steps 0.5 50 1
echo "beside the main window and kept apart as the dice grew, on both sides; the second clear of the first"
