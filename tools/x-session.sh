# Sourced by ./test, tools/measure and tools/screenshot: a private X server with a window manager.
# start_x_session FIRST LAST SIZE [SETTLE]: takes the first free display number in FIRST..LAST,
# starts Xvfb with a SIZE screen (e.g. 1280x800x24) and openbox on it, waits SETTLE seconds
# (0.5 by default) for the window manager, exports DISPLAY, and adds both processes to the array
# `started`, which the caller stops when it ends.
start_x_session() {
    local n server display=""
    for n in $(seq "$1" "$2"); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 "$3" -nolisten tcp >/dev/null 2>&1 &
        server=$!
        for _ in $(seq 100); do
            [[ -e /tmp/.X11-unix/X$n ]] && break
            kill -0 "$server" 2>/dev/null || break
            sleep 0.1
        done
        # Another run on the machine may have found the same number free at the same moment: the
        # display is the one of the server whose number is in its lock file, and the other one
        # ends (or is ended) and tries the next number.
        if [[ -e /tmp/.X11-unix/X$n && $(tr -d ' \n' 2>/dev/null </tmp/.X$n-lock) == "$server" ]]; then
            display=:$n
            break
        fi
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    done
    [[ -n "$display" ]] || { echo "no free X display number" >&2; return 1; }
    started+=("$server")
    export DISPLAY=$display
    openbox >/dev/null 2>&1 &
    started+=($!)
    sleep "${4:-0.5}"
    # The first key sent through XTEST tells every client that the keyboard changed (its keys now
    # come from another device), and openbox answers by taking all its key bindings away and back:
    # Alt+Tab pressed meanwhile reaches the focused window instead. One key sent now, with time for
    # openbox to bind its keys again, leaves no test to send the first.
    if command -v xdotool >/dev/null; then
        xdotool key shift
        sleep 0.3
    fi
}

# start_x_sessions COUNT FIRST LAST SIZE: starts COUNT such sessions, on free numbers in
# FIRST..LAST, and sets the array `displays` to their names (:N). DISPLAY is left as it was.
# For tests that run side by side, each on a display of its own (tests/on_display.sh).
start_x_sessions() {
    local i keep=${DISPLAY-} had=${DISPLAY+set}
    displays=()
    for ((i = 0; i < $1; i++)); do
        start_x_session "$2" "$3" "$4" || return 1
        displays+=("$DISPLAY")
    done
    if [[ -n $had ]]; then export DISPLAY=$keep; else unset DISPLAY; fi
}

# write_display_spec FILE DISPLAY...: CTest's resource spec file that hands out these displays,
# one test at a time on each, as the resource "displays" with the ids dN for :N.
write_display_spec() {
    local file=$1 d sep=""
    shift
    {
        printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": ['
        for d in "$@"; do printf '%s{"id": "d%s", "slots": 1}' "$sep" "${d#:}"; sep=", "; done
        printf ']}]}\n'
    } >"$file"
}
