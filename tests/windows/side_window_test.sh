#!/usr/bin/env bash
# The History window, and the Chances window too, under Wine opens beside the main window, inside the screen, and moves out of
# its way when the dice grow (more of them chosen, then Ctrl+= twice), with the main window on
# the left of the screen and on its right. With both open, the one opened second keeps clear of
# the first as well, whichever it is, and both keep out of the way of the growing main
# window. The frames are read from the window manager that Wine's windows are managed by.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../gui/frames.sh"
source "$(dirname "$0")/../gui/window_steps.sh"

opened_beside() { :; }
# Seven, the count list opened by a click and worked by the keys.
choose_seven_dice() {
    xdotool mousemove $((cx + 100)) $((cy + 110)) click 1
    sleep 0.8
    xdotool key Down Down Down Down Return
    sleep 1.5
}

side_window_steps 1 100 1.5
both_side_windows_steps 1 100 1.5
echo "beside the main window and kept apart as the dice grew, on both sides; the second clear of the first"
