# Shared by the window tests: a private runtime folder and a started program.
# Arguments of every test: program, runtime folder with image/ and sound/, xprobe.
set -euo pipefail
program=$(realpath "$1")
runtime=$(realpath "$2")
xprobe=$(realpath "$3")
[[ -n "${DISPLAY:-}" ]] || { echo "no DISPLAY: skipped"; exit 77; }

work=$(mktemp -d)
pid=""
finish() {
    # SIGTERM would save into the folder about to go, and a failed save leaves an error box on
    # the shared display for the next test: a test's leftover program is simply killed.
    if [[ -n "$pid" ]]; then
        kill -9 "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -rf "$work"
}
trap finish EXIT
ln -s "$runtime/image" "$work/image"
ln -s "$runtime/sound" "$work/sound"
mkdir "$work/data"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Extra environment for the program, as NAME=value words (the fault cases change the sound).
program_env=(SDL_AUDIODRIVER=dummy)
# A command the program runs under, such as one that drops root's rights; none by default.
program_as=()

# wait_window TITLE_REGEX [TENTHS]: prints the first window with that title, waiting up to TENTHS
# tenths of a second (100 by default); prints nothing when none came.
wait_window() {
    local w=""
    for _ in $(seq "${2:-100}"); do
        w=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
        [[ -n "$w" ]] && break
        sleep 0.1
    done
    echo "$w"
}

# start_program [cfg text]: starts the program in the work folder and sets $pid and $wid.
start_program() {
    [[ $# -gt 0 ]] && printf '%b' "$1" > "$work/data/cfg.px"
    (cd "$work" && exec "${program_as[@]}" env PLOMVEX_TRACE=1 "${program_env[@]}" "$program" 2>"$work/stderr") &
    pid=$!
    wid=$(wait_window '^Plomvex v0.81 2019$')
    [[ -n "$wid" ]] || fail "the window did not appear"
    sleep 0.5
}

# Client area origin on the screen: sets $cx $cy.
client_origin() {
    cx=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
    cy=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
}

# wait_exit: waits for the program and sets $rc.
wait_exit() {
    rc=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || rc=$?
    pid=""
}

# Resident and peak resident memory of the running program, in kB.
rss_kb() { awk '/^VmRSS/ {print $2}' /proc/"$pid"/status; }

# free_pointer: takes the pointer off the strip; a captured pointer first stops at the strip's
# edge, which ends the capture, and the second move then goes where it is sent.
free_pointer() {
    client_origin
    xdotool mousemove $((cx + 60)) $((cy + 400))
    sleep 0.2
    xdotool mousemove $((cx + 60)) $((cy + 400))
    sleep 0.2
}
