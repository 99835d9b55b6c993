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
    # A test that failed with a button held would leave it held on the shared display, and every
    # later press there would go unseen. The server ignores the release of a button that is up.
    xdotool mouseup 1 2>/dev/null || true
    xdotool mouseup 3 2>/dev/null || true
}
trap finish EXIT
# A command that fails outside any check ends the test through `set -e`; it says which.
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" ended with $?" >&2' ERR
ln -s "$runtime/image" "$work/image"
ln -s "$runtime/sound" "$work/sound"
mkdir "$work/data"

fail() { echo "FAIL: $*" >&2; exit 1; }
# The accessibility clients import a module beside them: no compiled copy is left in the tree.
export PYTHONDONTWRITEBYTECODE=1

# The main window's title, as a pattern, with the version the program itself tells.
kTitle="^Plomvex v$("$program" --version | cut -d' ' -f2) 2019\$"

# Extra environment for the program, as NAME=value words (the fault cases change the sound).
program_env=(SDL_AUDIODRIVER=dummy)
# A command the program runs under, such as one that drops root's rights; none by default.
program_as=()

# wait_window TITLE_REGEX [TENTHS [KNOWN]]: prints the first window with that title, waiting up to
# TENTHS tenths of a second (100 by default); prints nothing when none came. With KNOWN, a window
# of that title already found, it waits for another one of the title to show.
wait_window() {
    local w="" shown=()
    [[ -n "${3:-}" ]] && shown=(--onlyvisible)
    for _ in $(seq "${2:-100}"); do
        w=$(xdotool search "${shown[@]}" --name "$1" 2>/dev/null | grep -vx "${3:-}" | head -1 || true)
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
    wid=$(wait_window "$kTitle")
    [[ -n "$wid" ]] || fail "the window did not appear"
    sleep 0.5
}

# The main window takes the keyboard.
activate() { xdotool windowactivate --sync "$wid" 2>/dev/null || true; }
# The focused field emptied, as a player empties it; the typing's pace.
clear_field() { xdotool key ctrl+a BackSpace; }
kTypeDelay=40

# Client area origin on the screen: sets $cx $cy.
client_origin() {
    cx=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
    cy=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
}

# die_box I: where the program drew die I (0-based) in its first frame, as its trace tells it:
# "x y width height" on the strip, whose corner is the client area's. The strip's geometry is
# the program's own; the tests read it rather than know it.
die_box() {
    for _ in $(seq 50); do [[ $(grep -c '^picture ' "$work/stderr") -gt $1 ]] && break; sleep 0.1; done
    grep '^picture ' "$work/stderr" | sed -n "$(($1 + 1))p" | cut -d' ' -f2-
}

# strip_size: "width height" of the strip, as the program opened it.
strip_size() { grep -m1 '^strip ' "$work/stderr" | cut -d' ' -f2-; }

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

# start_accessibility_buses TOOL...: skips the test (77) without the named tools, at-spi2-core or
# pyatspi; otherwise starts a session bus and an accessibility bus of the test's own, which end
# with it, and has the program started with assistive technology on.
start_accessibility_buses() {
    local launcher=/usr/libexec/at-spi-bus-launcher tool
    for tool in dbus-daemon "$@"; do
        command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
    done
    [[ -x $launcher ]] || { echo "no at-spi-bus-launcher: skipped"; exit 77; }
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "no python3-pyatspi: skipped"; exit 77; }

    bus_pids=()
    trap stop_buses EXIT
    dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>>"$work/buses.log" &
    bus_pids+=($!)
    for _ in $(seq 50); do [[ -s "$work/bus" ]] && break; sleep 0.1; done
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
    [[ -n $DBUS_SESSION_BUS_ADDRESS ]] || fail "the session bus did not start"
    export DBUS_SESSION_BUS_ADDRESS
    "$launcher" --launch-immediately 2>>"$work/buses.log" &
    bus_pids+=($!)
    sleep 0.5
    program_env+=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
}
stop_buses() {
    local p
    for p in "${bus_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    finish
}
