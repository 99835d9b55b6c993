#!/usr/bin/env bash
# Hold to shake, let go to roll, under Wine: held on the first die the dice shake (the strip
# changes from frame to frame), let go they roll once (one line in data/history.txt) with one
# rattle, recorded from a private PulseAudio server's sink that Wine plays into.
source "$(dirname "$0")/lib.sh"
command -v pulseaudio >/dev/null && command -v parec >/dev/null || { echo "no pulseaudio or parec: skipped"; exit 77; }
server=""
trap 'if [[ -n "$server" ]]; then kill "$server" 2>/dev/null || true; fi; finish' EXIT

mkdir -m 700 "$work/pulse"
socket=$work/pulse/native
HOME=$work/pulse XDG_RUNTIME_DIR=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    -L "module-null-sink sink_name=out" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do [[ -S $socket ]] && break; sleep 0.1; done
[[ -S $socket ]] || fail "the sound server did not start"
program_env=(PULSE_SERVER="unix:$socket")

start_program '0\r\n1\r\n100\r\n100\r\n'
activate
# The start's own roll has sounded and settled by now.
sleep 1.5
strip() { import -window root -crop 130x100+"$cx"+"$cy" +repage "$work/$1.png"; }
differ() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }

PULSE_SERVER="unix:$socket" parec -d out.monitor --raw --format=s16le --rate=44100 --channels=1 >"$work/rec.raw" &
recorder=$!
sleep 0.5
xdotool mousemove $((cx + 50)) $((cy + 30))
sleep 0.8
strip still
xdotool mousedown 1
sleep 0.4
strip shaking1
sleep 0.15
strip shaking2
xdotool mouseup 1
sleep 1.5
kill "$recorder"
wait "$recorder" 2>/dev/null || true
strip rolled

(( $(differ still shaking1) > 100 )) || fail "the strip did not change when the dice were held"
(( $(differ shaking1 shaking2) > 100 )) || fail "the held dice did not move"
(( $(differ shaking2 rolled) > 100 )) || fail "the strip did not change when the dice were let go"
rolls=$(grep -c . "$work/data/history.txt" 2>/dev/null || true)
[[ $rolls -eq 1 ]] || fail "$rolls rolls in data/history.txt, not 1"

# One rattle: loud, and all of it within one sound's length (0.4 to 0.8 s).
read -r peak span < <(od -An -v -t d2 -w2 "$work/rec.raw" | awk '
    { v = $1 < 0 ? -$1 : $1; if (v > m) m = v; if (v > 300) { if (!first) first = NR; last = NR } }
    END { printf "%d %.3f\n", m, first ? (last - first) / 44100 : 0 }')
(( peak > 1000 )) || fail "no rattle recorded (peak $peak)"
awk -v s="$span" 'BEGIN { exit !(s > 0.2 && s < 0.95) }' || fail "the sound lasted $span s: not one rattle"

free() { xdotool mousemove $((cx + 60)) $((cy + 400)); sleep 0.3; }
free
free
close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "held dice shook, let go they rolled once with one rattle (peak $peak, $span s)"
