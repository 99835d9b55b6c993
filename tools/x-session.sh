# Sourced by ./test, tools/measure and tools/screenshot: a private X server with a window manager.
# start_x_session FIRST LAST SIZE [SETTLE]: takes the first free display number in FIRST..LAST,
# starts Xvfb with a SIZE screen (e.g. 1280x800x24) and openbox on it, waits SETTLE seconds
# (0.5 by default) for the window manager, exports DISPLAY, and adds both processes to the array
# `started`, which the caller stops when it ends.
start_x_session() {
    local n display=""
    for n in $(seq "$1" "$2"); do
        if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=":$n"; break; fi
    done
    [[ -n "$display" ]] || { echo "no free X display number" >&2; return 1; }
    Xvfb "$display" -screen 0 "$3" -nolisten tcp >/dev/null 2>&1 &
    started+=($!)
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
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
