# Shared by the Windows window tests: plomvex.exe under Wine in a private folder, on the X server
# and window manager that ./test provides, in the Wine prefix that tools/test-windows makes.
# Arguments of every test: plomvex.exe, runtime folder with image/ and sound/, wine_probe.exe.
# The X probe of the Linux window tests (grab, cursor) comes as $PLOMVEX_XPROBE.
set -euo pipefail
program=$(realpath "$1")
runtime=$(realpath "$2")
probe=$(realpath "$3")
[[ -n "${DISPLAY:-}" ]] || { echo "no DISPLAY: skipped"; exit 77; }
[[ -n "${WINEPREFIX:-}" ]] || { echo "no WINEPREFIX (tools/test-windows makes one): skipped"; exit 77; }
[[ -e "$runtime/image" ]] || { echo "no pictures in $runtime (tools/build-windows puts them there): skipped"; exit 77; }
xprobe=${PLOMVEX_XPROBE:-}

work=$(mktemp -d)
pid=""
finish() {
    # A leftover program is killed, never asked to end: a failed save would leave a box behind.
    if [[ -n "$pid" ]]; then
        kill -9 "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A copy, not links: Windows opens a link's target only where Wine maps it, and a test may
# change the pictures.
cp -r "$runtime/image" "$runtime/sound" "$work/"
mkdir "$work/data"

version=$("$(dirname "${BASH_SOURCE[0]}")/../../tools/project-version")
kTitle="^Plomvex v${version//./\\.} 2019\$"
program_env=()

# The probe through Wine. Now and then Wine ends a program at its start, a code other than 0 and
# nothing printed: such a start is made once more and listed, as under_wine.sh does for the test
# programs, so that Wine's hiccup does not pass for the program's failure.
probe_run() {
    local out rc=0
    out=$(wine "$probe" "$@") || rc=$?
    if [[ $rc -ne 0 && -z $out ]]; then
        if [[ -n "${PLOMVEX_WINE_RESTARTS:-}" ]]; then
            echo "$(date -u +%H:%M:%S) exit code $rc with no output, started again: wine_probe $*" >>"$PLOMVEX_WINE_RESTARTS"
        fi
        rc=0
        out=$(wine "$probe" "$@") || rc=$?
    fi
    printf '%s\n' "$out"
    return "$rc"
}

wait_window() {
    local w=""
    for _ in $(seq "${2:-200}"); do
        w=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
        [[ -n "$w" ]] && break
        sleep 0.1
    done
    echo "$w"
}

# start_program [cfg text]: starts the program in the work folder and sets $pid and $wid.
start_program() {
    [[ $# -gt 0 ]] && printf '%b' "$1" > "$work/data/cfg.px"
    (cd "$work" && exec env "${program_env[@]}" wine "$program" >"$work/stdout" 2>"$work/stderr") &
    pid=$!
    wid=$(wait_window "$kTitle")
    [[ -n "$wid" ]] || fail "the window did not appear"
    sleep 1
    client_origin
}

# Client area origin on the screen: sets $cx $cy.
client_origin() {
    cx=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
    cy=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
}

activate() { xdotool windowactivate --sync "$wid" 2>/dev/null || true; sleep 0.5; }
# The focused field emptied, as a player empties it in an EDIT control; the typing's pace.
clear_field() { xdotool key End shift+Home BackSpace; }
kTypeDelay=60

# tip_reads X TEXT: resting on the lists' row at x X of the client area, the pointer brings up a
# tooltip that reads TEXT.
tip_reads() {
    local tip
    xdotool mousemove $((cx + $1)) $((cy + 110))
    sleep 1
    tip=$(probe_run tip | tr -d '\r')
    [[ "$tip" == "$2" ]] || fail "over the list at x $1 the tooltip reads '$tip', not '$2'"
}

# wait_exit: waits up to 10 s for the program and sets $rc.
wait_exit() {
    rc=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || rc=$?
    pid=""
}

close_window() {
    xdotool mousemove $((cx + 60)) $((cy + 400))
    wmctrl -i -c "$wid"
    wait_exit
}

saved_is() {
    local expected actual
    expected=$(printf '%b' "$1" | od -c)
    actual=$(od -c <"$work/data/cfg.px")
    [[ "$actual" == "$expected" ]] || fail "data/cfg.px holds $actual, not $expected"
}
