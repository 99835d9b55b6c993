#!/usr/bin/env bash
# The loop's pace under Wine, and the lists' tooltips in the chosen language. Left alone the
# program runs a pass about every 50 ms: it neither stops (a wake timer not started again) nor
# spins (a wait that returns at once). While the menu is open the loop is away; closing it runs
# no burst of the passes missed, which the timer's ticks queued meanwhile would bring. A tooltip
# made when the pointer first comes over a list shows the text the list was given before.
source "$(dirname "$0")/lib.sh"
program_env=(PLOMVEX_TRACE=1)
cp -r "$runtime/locale" "$work/"
printf 'language=de\n' > "$work/data/options.txt"

now() { date +%s.%N; }
launched=$(now)
start_program '0\r\n3\r\n100\r\n100\r\n'
for _ in $(seq 100); do grep -q '^first frame' "$work/stderr" && break; sleep 0.05; done
grep -q '^first frame' "$work/stderr" || fail "no first frame: $(cat "$work/stderr")"
shown=$(now)
activate

tip_reads 30 "Würfelart"
tip_reads 100 "Anzahl der Würfel"
xdotool mousemove $((cx + 60)) $((cy + 400))
sleep 1

xdotool key Menu
opened=$(now)
sleep 5
xdotool key Escape
closed=$(now)
sleep 2
ended=$(now)
close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
flips=$(awk '/^flips/ {print $2}' "$work/stderr" | tr -d '\r')
[[ -n "$flips" ]] || fail "no count of flips: $(cat "$work/stderr")"

# The passes due at 50 ms each outside the menu, counted from the first frame at the latest and
# from the launch at the earliest, with room for the passes the pointer and the keys bring. A
# burst after the menu's 5 s would add 100.
read -r expected low high < <(awk -v l="$launched" -v a="$shown" -v b="$opened" -v c="$closed" -v d="$ended" \
    'BEGIN {e = ((b - a) + (d - c)) / 0.05; f = ((b - l) + (d - c)) / 0.05; printf "%d %d %d\n", e, e * 0.6, f * 1.1 + 15}')
(( flips >= low )) || fail "$flips passes where about $expected were due: the loop stalls"
(( flips <= high )) || fail "$flips passes where about $expected were due: the loop spins or bursts"
echo "tooltips in German; $flips passes where $expected to $high were due, with the menu open 5 s between"
