#!/usr/bin/env bash
# The rattle comes back when the sound server restarts under the program: rolls that keep coming
# after the restart are heard (recorded from the server's sink), not played into the lost device
# until it has been silent long enough to close.
# Usage: sound_restart_test.sh program runtime xprobe
source "$(dirname "$0")/lib.sh"
command -v pulseaudio >/dev/null && command -v parec >/dev/null || { echo "no pulseaudio or parec: skipped"; exit 77; }
unset SDL_AUDIODRIVER
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; finish' EXIT

# A private PulseAudio server with a sink that plays into nothing, whose monitor can be recorded.
mkdir -m 700 "$work/pulse"
socket=$work/pulse/native
start_server() {
    HOME=$work/pulse XDG_RUNTIME_DIR=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
        -L "module-null-sink sink_name=out" >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 50); do [[ -S $socket ]] && break; sleep 0.1; done
    [[ -S $socket ]] || fail "the sound server did not start"
    sleep 0.3
}
stop_server() {
    kill "$server"
    wait "$server" 2>/dev/null || true
    server=""
    rm -f "$socket"
}
program_env=(PULSE_SERVER="unix:$socket" ALSA_CARD=no-such-card)

sounds() { grep -c '^sound' "$work/stderr" || true; }
roll() { xdotool keydown Return; sleep 0.3; xdotool keyup Return; sleep 0.7; }
# record FILE ROLLS: records the sink while the dice roll that many times, one roll a second.
record() {
    PULSE_SERVER="unix:$socket" parec -d out.monitor --raw --format=s16le --rate=44100 --channels=1 > "$work/$1" &
    local recorder=$!
    sleep 0.3
    for _ in $(seq "$2"); do roll; done
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
}
# The loudest sample of a recording.
peak() { od -An -v -t d2 -w2 "$work/$1" | awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {print m + 0}'; }

start_server
start_program '4\r\n3\r\n100\r\n100\r\n'
client_origin
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool mousemove $((cx + 60)) $((cy + 400))
sleep 0.3

# Heard before the restart: the recording itself works.
record before.raw 2
(( $(peak before.raw) > 1000 )) || fail "no rattle recorded before the restart (peak $(peak before.raw))"

# The server goes away while the device is open and comes back; the rolls go on at once.
stop_server
start_server
rolls=$(sounds)
record after.raw 3
(( $(sounds) == rolls + 3 )) || fail "expected three rolls after the restart, got $(( $(sounds) - rolls ))"
(( $(peak after.raw) > 1000 )) || fail "no rattle recorded after the restart (peak $(peak after.raw))"
kill -0 "$pid" 2>/dev/null || fail "the program died"

wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "the rattle came back after the sound server restarted: peak $(peak before.raw) before, $(peak after.raw) after"
