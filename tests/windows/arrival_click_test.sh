#!/usr/bin/env bash
# Under Wine, a right click made the moment the pointer comes onto the second die from outside
# the window holds that die, from the left, the right, above and below; each arrival's click
# frees it again. The roll after each arrival tells whether the die is held.
source "$(dirname "$0")/lib.sh"

start_program '0\r\n3\r\n100\r\n100\r\n'
activate
client_origin
target="$((cx + 150)) $((cy + 40))"
held=0
for side in left right above below; do
    case $side in
        left) from="60 $((cy + 40))" ;;
        right) from="$((cx + 258 + 40)) $((cy + 40))" ;;
        above) from="$((cx + 150)) 50" ;;
        below) from="$((cx + 150)) $((cy + 200))" ;;
    esac
    # Off the strip twice: a held pointer first stops at the strip's edge.
    xdotool mousemove $((cx + 150)) $((cy + 300))
    sleep 0.5
    xdotool mousemove $((cx + 150)) $((cy + 300))
    sleep 0.5
    xdotool mousemove $from
    sleep 0.6
    xdotool mousemove $target click 3
    sleep 0.8
    held=$((1 - held))
    xdotool key Return
    sleep 0.8
    last=$(tail -1 "$work/data/history.txt")
    if ((held)); then
        grep -q 'Classic: [1-6], [1-6] (held), [1-6] = ' <<< "$last" ||
            fail "a right click on arrival from the $side did not hold the second die: $last"
    else
        grep -q 'Classic: [1-6], [1-6], [1-6] = ' <<< "$last" ||
            fail "a right click on arrival from the $side did not free the second die: $last"
    fi
done
echo "a right click on arrival from each side holds and frees the die"
