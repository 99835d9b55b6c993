#!/usr/bin/env bash
# Endurance: random pointer moves, presses and releases over the window and random changes of
# both lists for a given time, then a close. The program must stay up, end with code 0, grow by
# less than 2 MB, and save the kind and count it applied last.
# Usage: soak_test.sh program runtime xprobe [seconds [seed]]; the seed is printed so that a
# failing run can be replayed.
source "$(dirname "$0")/lib.sh"
seconds=${4:-20}
seed=${5:-$(( $(date +%s%N) % 32768 ))}
echo "soak for $seconds s, seed $seed (replay: $0 $1 $2 $3 $seconds $seed)"
RANDOM=$seed

kind=0
countIndex=0
start_program '0\r\n1\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true
sleep 1

# Warming up, so that the baseline is taken after the one-time costs: both list popups made,
# the window's backing store at its widest, every kind's labels drawn once, a roll played.
# Measured here, these alone come to about 2.3 MB and then stay flat for minutes.
pick() { xdotool mousemove $((cx + $1)) $((cy + 110)) click 1; sleep 0.4; xdotool key "${@:2}"; sleep 0.3; }
pick 100 End Return
for _ in $(seq 9); do pick 30 Down Return; done
pick 30 Home Return
xdotool mousemove $((cx + 40)) $((cy + 30)) mousedown 1; sleep 0.3; xdotool mouseup 1
free_pointer
kind=0
countIndex=9
sleep 1
rssStart=$(rss_kb)

pause() { sleep "0.$(( RANDOM % 25 + 5 ))"; }
width() { echo $((130 + 64 * countIndex)); }
alive() { kill -0 "$pid" 2>/dev/null || fail "the program died (seed $seed, after $actions actions)"; }

# choose_in_list X INDEX: opens the list at client x X and moves its choice by a random step.
# The list's own keys stop at its ends, so the expected position is clamped the same way.
choose_in_list() {
    local x=$1 index=$2 step=$(( RANDOM % 7 - 3 )) key=Down
    (( step < 0 )) && key=Up
    free_pointer
    xdotool mousemove $((cx + x)) $((cy + 110)) click 1
    sleep 0.4
    for _ in $(seq ${step#-}); do xdotool key "$key"; done
    xdotool key Return
    sleep 0.3
    chosen=$(( index + step ))
    (( chosen < 0 )) && chosen=0
    (( chosen > 9 )) && chosen=9
    return 0
}

actions=0
deadline=$((SECONDS + seconds))
nextReport=$((SECONDS + ${REPORT_S:-60}))
while (( SECONDS < deadline )); do
    alive
    # A growth that keeps climbing is a leak; one that levels off is warming up.
    if (( SECONDS >= nextReport )); then
        echo "after $((seconds - deadline + SECONDS)) s: $actions actions, RSS $(rss_kb) kB"
        nextReport=$((SECONDS + ${REPORT_S:-60}))
    fi
    client_origin
    case $(( RANDOM % 8 )) in
        0|1|2) xdotool mousemove $((cx + RANDOM % $(width))) $((cy + RANDOM % 120)) ;;
        3) xdotool mousemove $((cx + RANDOM % $(width))) $((cy + RANDOM % 100)) mousedown 1; pause; xdotool mouseup 1 ;;
        # Held on the first die: every die shakes until the release.
        4|5) xdotool mousemove $((cx + 30 + RANDOM % 64)) $((cy + 5 + RANDOM % 64)) mousedown 1; pause; xdotool mouseup 1 ;;
        6) choose_in_list 30 "$kind"; kind=$chosen ;;
        7)
            choose_in_list 100 "$countIndex"; countIndex=$chosen
            sleep 0.2
            client_origin
            shown=$(xwininfo -id "$wid" | awk '/Width:/ {print $2}')
            [[ $shown == $(width) ]] || fail "the window is $shown wide after choosing $((countIndex + 1)) dice (seed $seed)"
            ;;
    esac
    actions=$((actions + 1))
    pause
done
alive
free_pointer
sleep 0.5
rssEnd=$(rss_kb)
wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc (seed $seed)"
echo "$actions actions; RSS $rssStart kB -> $rssEnd kB; kind $kind, $((countIndex + 1)) dice"
(( rssEnd - rssStart < 2048 )) || fail "RSS grew by $((rssEnd - rssStart)) kB (seed $seed)"
mapfile -t lines < <(tr -d '\r' < "$work/data/cfg.px")
[[ ${lines[0]} == "$kind" && ${lines[1]} == $((countIndex + 1)) ]] ||
    fail "saved kind ${lines[0]} and ${lines[1]} dice, expected $kind and $((countIndex + 1)) (seed $seed)"
echo "soak passed"
