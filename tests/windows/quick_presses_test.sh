#!/usr/bin/env bash
# Quick presses of Return and quick clicks on the first die under Wine: every press and its release is one roll, one line in
# data/history.txt, however short the press and however soon the next one comes; a held key's
# repeats are no presses of their own, also when the key is pressed again right after.
source "$(dirname "$0")/lib.sh"

rolls() { [[ -f $work/data/history.txt ]] && grep -c . "$work/data/history.txt" || echo 0; }
# wait_rolls N WHAT: the history grows to N lines, and no further.
wait_rolls() {
    for _ in $(seq 60); do (( $(rolls) >= $1 )) && break; sleep 0.1; done
    sleep 0.8
    [[ $(rolls) == "$1" ]] || fail "$2: $(rolls) lines in the history, not $1"
}
# taps N DOWN_S UP_S: N presses of DOWN_S seconds with UP_S between, timed by one xdotool.
taps() {
    local chain=() i
    for ((i = 0; i < $1; i++)); do chain+=(keydown Return sleep "$2" keyup Return sleep "$3"); done
    xdotool "${chain[@]}"
}

start_program '4\r\n3\r\n100\r\n100\r\n'
activate
xdotool mousemove $((cx + 60)) $((cy + 400))
sleep 1
[[ $(rolls) == 0 ]] || fail "the start wrote $(rolls) lines"

taps 20 0.02 0.02
wait_rolls 20 "20 taps of 20 ms, 20 ms apart"
taps 10 0.005 0.005
wait_rolls 30 "10 taps of 5 ms, 5 ms apart"
xdotool keydown Return sleep 1.2 keyup Return
wait_rolls 31 "Return held with repeats"
xdotool keydown Return sleep 1.2 keyup Return sleep 0.02 keydown Return sleep 0.02 keyup Return
wait_rolls 33 "held, let go and tapped 20 ms later"

# The same for the left button on the first die: 20 clicks 5 ms apart are 20 rolls.
xdotool mousemove $((cx + 40)) $((cy + 40))
sleep 0.8
xdotool click --repeat 20 --delay 5 1
wait_rolls 53 "20 clicks on the first die, 5 ms apart"
xdotool mousemove $((cx + 60)) $((cy + 400))
sleep 0.5
xdotool mousemove $((cx + 60)) $((cy + 400))
sleep 0.5

close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "each of 33 presses of Return and 20 clicks on the first die rolled once, short or quick or held"
