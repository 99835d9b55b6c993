#!/usr/bin/env bash
# Under Wayland, with no X display, on a private weston with its headless backend: the window
# opens with its lists and the dice (a screenshot through weston-screenshooter shows the strip: its
# black ground and the ivory faces of the dice), and SIGTERM ends the program as the close button
# does, with code 0, the kind and count as they were and the window's place written back as it
# was read (a Wayland window cannot learn where it is). The headless backend has no input devices
# and Debian's weston no test plugin to make some, so the pointer and the keys are tried on
# weston's X11 backend inside a private Xvfb, driven by xdotool: holding the left button on the
# first die shakes the dice, letting go rolls them with one sound, the kind list takes keys, and
# SIGTERM saves the kind chosen; so does the compositor going away (a logout).
# Usage: wayland_test.sh program runtime
set -euo pipefail
program=$(realpath "$1")
runtime=$(realpath "$2")
command -v weston >/dev/null || { echo "no weston: skipped"; exit 77; }
source "$(dirname "$0")/../../tools/x-session.sh"

work=$(mktemp -d)
started=()
pid=""
finish() {
    [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
    local p
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; [[ -f $work/stderr ]] && cat "$work/stderr" >&2; exit 1; }

export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$work/run" "$work/run/data"
ln -s "$runtime/image" "$work/run/image"
ln -s "$runtime/sound" "$work/run/sound"

# start_weston SOCKET BACKEND: --debug lets a client take screenshots.
start_weston() {
    weston --backend="$2" --use-pixman --debug --socket="$1" --width=1024 --height=700 --idle-time=0 \
        > "$work/weston-$1.log" 2>&1 &
    started+=($!)
    for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/$1 ]] && break; sleep 0.1; done
    [[ -S $XDG_RUNTIME_DIR/$1 ]] || { cat "$work/weston-$1.log" >&2; fail "weston did not start"; }
    export WAYLAND_DISPLAY=$1
    # The desktop shell's panel and background come a moment after the socket.
    sleep 1
}

# start_program SETTINGS: the program on $WAYLAND_DISPLAY, with no X display.
start_program() {
    printf '%b' "$1" > "$work/run/data/cfg.px"
    (cd "$work/run" && exec env -u DISPLAY -u QT_QPA_PLATFORM SDL_AUDIODRIVER=dummy PLOMVEX_TRACE=1 \
        "$program" 2>"$work/stderr") &
    pid=$!
    for _ in $(seq 100); do grep -q '^first frame' "$work/stderr" && break; sleep 0.1; done
    grep -q '^first frame' "$work/stderr" || fail "no frame was shown"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the program died"
}

# screenshot NAME: sets $shot to a picture of weston's whole output.
screenshot() {
    rm -f "$work"/wayland-screenshot-*.png
    (cd "$work" && weston-screenshooter >/dev/null 2>&1) || fail "weston-screenshooter failed"
    shot=$work/$1.png
    mv "$(ls "$work"/wayland-screenshot-*.png | head -1)" "$shot" || fail "no screenshot"
}

# count EXPRESSION [CROP]: how many pixels of $shot (or of its CROP) the expression holds for.
count() {
    local crop=()
    [[ $# -gt 1 ]] && crop=(-crop "$2")
    local n
    n=$(convert "$shot" -alpha off "${crop[@]}" -fx "$1" -format '%[fx:mean*w*h]' info:)
    echo "${n%.*}"
}

# find_strip: sets $sx $sy, the strip's place in weston's output: the one black area 100 high.
find_strip() {
    read -r sx sy < <(convert "$shot" -alpha off -fill white +opaque black -negate \
        -define connected-components:verbose=true -define connected-components:area-threshold=2000 \
        -connected-components 4 null: |
        awk '$5 == "srgb(255,255,255)" && $2 ~ /x100\+/ {split($2, g, /[x+]/); print g[3], g[4]; exit}') || true
    [[ -n "${sx:-}" ]] || fail "no strip in the screenshot"
}

# end_with_sigterm SETTINGS: SIGTERM ends the program with code 0 and SETTINGS in data/cfg.px.
end_with_sigterm() {
    kill -TERM "$pid"
    local rc=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || rc=$?
    pid=""
    [[ $rc -eq 0 ]] || fail "exit code $rc"
    [[ $(od -c "$work/run/data/cfg.px") == "$(printf '%b' "$1" | od -c)" ]] ||
        fail "saved settings: $(od -c "$work/run/data/cfg.px")"
}

headless() {
    start_weston plomvex-headless headless-backend.so
    # Kind 0 ("Classic", ivory dice), 4 dice, at 300, 200.
    start_program '0\r\n4\r\n300\r\n200\r\n'
    screenshot headless
    # The strip of four dice is 322 x 100 pixels: most of it black ground, a large part ivory
    # faces. Weston's own background and panel have neither.
    local black ivory
    black=$(count 'r == 0 && g == 0 && b == 0 ? 1 : 0')
    ivory=$(count 'r > 0.8 && g > 0.8 && b > 0.7 && r - b > 0.03 ? 1 : 0')
    (( black > 10000 )) || fail "the screenshot shows no strip ($black black pixels)"
    (( ivory > 4000 )) || fail "the screenshot shows no dice ($ivory ivory pixels)"
    find_strip
    end_with_sigterm '0\r\n4\r\n300\r\n200\r\n'
    echo "headless: window and dice ($black black, $ivory ivory pixels), SIGTERM saved, code 0"
}

with_input() {
    command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "input: no Xvfb or xdotool, skipped"; return 0; }
    start_x_session 240 269 1280x800x24 1
    start_weston plomvex-input x11-backend.so
    local output ox oy
    output=$(awk '/window id/ {print $NF; exit}' "$work/weston-plomvex-input.log")
    ox=$(xwininfo -id "$output" | awk '/Absolute upper-left X/ {print $4}')
    oy=$(xwininfo -id "$output" | awk '/Absolute upper-left Y/ {print $4}')
    # Kind 0, 3 dice, at 300, 200.
    start_program '0\r\n3\r\n300\r\n200\r\n'
    screenshot before
    find_strip
    # White label pixels under the dice.
    local labels="190x16+$((sx + 10))+$((sy + 68))"
    (( $(count 'r > 0.9 && g > 0.9 && b > 0.9 ? 1 : 0' "$labels") > 0 )) || fail "no labels before shaking"
    local sounds
    sounds=$(grep -c '^sound' "$work/stderr" || true)

    # Weston follows the X pointer once it has come in from outside its window.
    xdotool mousemove 5 5
    sleep 0.3
    xdotool mousemove $((ox + sx + 40)) $((oy + sy + 20))
    sleep 0.3
    xdotool mousemove $((ox + sx + 50)) $((oy + sy + 30))
    sleep 0.5
    xdotool mousedown 1
    sleep 0.8
    screenshot shaking
    (( $(count 'r > 0.9 && g > 0.9 && b > 0.9 ? 1 : 0' "$labels") == 0 )) || fail "the dice did not shake"
    xdotool mouseup 1
    sleep 0.5
    screenshot rolled
    (( $(count 'r > 0.9 && g > 0.9 && b > 0.9 ? 1 : 0' "$labels") > 0 )) || fail "no labels after letting go"
    [[ $(grep -c '^sound' "$work/stderr") -eq $((sounds + 1)) ]] || fail "letting go did not sound once"

    # The kind list by its keys: two down from "Classic" is "Dice D8".
    xdotool mousemove $((ox + sx + 30)) $((oy + sy + 110)) click 1
    sleep 0.5
    xdotool key Down Down Return
    sleep 0.5
    end_with_sigterm '2\r\n3\r\n300\r\n200\r\n'
    echo "input: shaken, rolled with one sound, kind chosen by keys, SIGTERM saved, code 0"

    # The compositor goes away (a logout): the kind chosen just before is saved, code 0.
    start_program '2\r\n3\r\n300\r\n200\r\n'
    xdotool mousemove $((ox + sx + 30)) $((oy + sy + 110)) click 1
    sleep 0.5
    xdotool key Down Return
    sleep 0.5
    kill "${started[-1]}"
    local rc=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || rc=$?
    pid=""
    [[ $rc -eq 0 ]] || fail "exit code $rc when the compositor went away"
    [[ $(od -c "$work/run/data/cfg.px") == "$(printf '3\r\n3\r\n300\r\n200\r\n' | od -c)" ]] ||
        fail "saved when the compositor went away: $(od -c "$work/run/data/cfg.px")"
    [[ $(grep -c 'Wayland connection broke' "$work/stderr") -eq 1 ]] || fail "the broken connection not told once"
    echo "compositor gone: the kind chosen saved, code 0"
}


headless
with_input
