#!/usr/bin/env bash
# The sound as the machine offers it: with neither a sound server nor a sound card the program
# rolls silently and prints one line of its own about it, however often it rolls; with a sound
# server it prints nothing. The sound libraries add nothing to stderr either way.
# Usage: sound_output_test.sh program runtime xprobe
source "$(dirname "$0")/lib.sh"
command -v pulseaudio >/dev/null || { echo "no pulseaudio: skipped"; exit 77; }
unset SDL_AUDIODRIVER
server=""
finish() {
    # SIGTERM would save into the folder about to go, and a failed save leaves an error box on
    # the shared display for the next test: a test's leftover program is simply killed.
    if [[ -n "$pid" ]]; then
        kill -9 "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}

# A private PulseAudio server with a sink that plays into nothing.
no_server() { program_env=(PULSE_SERVER="unix:$work/no-server" ALSA_CARD=no-such-card); }
server() {
    mkdir -m 700 "$work/pulse"
    HOME=$work/pulse XDG_RUNTIME_DIR=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
        -L module-null-sink >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 50); do [[ -S $work/pulse/native ]] && break; sleep 0.1; done
    [[ -S $work/pulse/native ]] || fail "the sound server did not start"
    program_env=(PULSE_SERVER="unix:$work/pulse/native" ALSA_CARD=no-such-card)
}

# roll: shakes the dice on the first die and lets go.
roll() {
    client_origin
    xdotool mousemove $((cx + 50)) $((cy + 30))
    sleep 0.5
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
    free_pointer
}

# The table: case, preparation, the lines expected on stderr besides the trace.
cases=(
    "no_server_no_card  no_server  1"
    "server             server     0"
)
failed=()
for row in "${cases[@]}"; do
    read -r name prepare lines <<< "$row"
    (
        set -e
        trap 'finish; exit' EXIT
        work=$(mktemp -d)
        ln -s "$runtime/image" "$work/image"
        ln -s "$runtime/sound" "$work/sound"
        mkdir "$work/data"
        "$prepare"
        start_program
        xdotool windowactivate --sync "$wid" 2>/dev/null || true
        roll
        roll
        kill -0 "$pid" 2>/dev/null || fail "the program died"
        wmctrl -i -c "$wid"
        wait_exit
        [[ $rc -eq 0 ]] || fail "exit code $rc"
        rolls=$(grep -c '^sound' "$work/stderr" || true)
        (( rolls >= 3 )) || fail "$rolls rolls sounded, expected the start's and two more"
        own=$(grep -v '^sound \|^first frame \|^flips \|^picture \|^strip ' "$work/stderr" || true)
        [[ $(grep -c . <<< "$own") -eq $lines ]] || fail "expected $lines lines, got: $own"
        [[ $lines -eq 0 ]] || [[ $own == "plomvex: no sound output, the dice roll silently ("*")" ]] ||
            fail "not the program's own line: $own"
        echo "$name: $lines line(s) on stderr"
    ) || failed+=("$name")
done
[[ ${#failed[@]} -eq 0 ]] || fail "failed: ${failed[*]}"
echo "sound output as the machine offers it"
