#!/usr/bin/env bash
# Under Wayland, with no X display: the window opens with its lists and the dice, and SIGTERM
# ends the program as the close button does, with code 0, the kind and count as chosen and the
# window's place written back as it was read (a Wayland window cannot learn where it is). Runs on
# a private weston with its headless backend; a screenshot through weston-screenshooter must show
# the strip: its black ground and the ivory faces of the dice.
# Usage: wayland_test.sh program runtime
set -euo pipefail
program=$(realpath "$1")
runtime=$(realpath "$2")
command -v weston >/dev/null || { echo "no weston: skipped"; exit 77; }

work=$(mktemp -d)
compositor=""
pid=""
finish() {
    [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
    [[ -n "$compositor" ]] && kill "$compositor" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; [[ -f $work/stderr ]] && cat "$work/stderr" >&2; exit 1; }

export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
# --debug lets a client take screenshots.
weston --backend=headless-backend.so --use-pixman --debug --socket=plomvex --width=1024 --height=768 \
    --idle-time=0 > "$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/plomvex ]] && break; sleep 0.1; done
[[ -S $XDG_RUNTIME_DIR/plomvex ]] || { cat "$work/weston.log" >&2; fail "weston did not start"; }

mkdir "$work/run" "$work/run/data"
ln -s "$runtime/image" "$work/run/image"
ln -s "$runtime/sound" "$work/run/sound"
# Kind 0 ("Classic", ivory dice), 4 dice, at 300, 200.
kSettings='0\r\n4\r\n300\r\n200\r\n'
printf '%b' "$kSettings" > "$work/run/data/cfg.px"
(cd "$work/run" && exec env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=plomvex SDL_AUDIODRIVER=dummy \
    PLOMVEX_TRACE=1 "$program" 2>"$work/stderr") &
pid=$!
for _ in $(seq 100); do grep -q '^first frame' "$work/stderr" && break; sleep 0.1; done
grep -q '^first frame' "$work/stderr" || fail "no frame was shown"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program died"

(cd "$work" && WAYLAND_DISPLAY=plomvex weston-screenshooter >/dev/null 2>&1) || fail "weston-screenshooter failed"
shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -1)
[[ -n "$shot" ]] || fail "no screenshot"
# The strip of four dice is about 322 x 100 pixels: most of it black ground, a large part ivory
# faces. Weston's own background and panel have neither.
count() { convert "$shot" -alpha off -fx "$1" -format '%[fx:mean*w*h]' info:; }
black=$(count 'r == 0 && g == 0 && b == 0 ? 1 : 0')
ivory=$(count 'r > 0.8 && g > 0.8 && b > 0.7 && r - b > 0.03 ? 1 : 0')
(( ${black%.*} > 10000 )) || fail "the screenshot shows no strip ($black black pixels)"
(( ${ivory%.*} > 4000 )) || fail "the screenshot shows no dice ($ivory ivory pixels)"

kill -TERM "$pid"
rc=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || rc=$?
pid=""
[[ $rc -eq 0 ]] || fail "exit code $rc"
[[ $(od -c "$work/run/data/cfg.px") == "$(printf "%b" "$kSettings" | od -c)" ]] ||
    fail "saved settings: $(od -c "$work/run/data/cfg.px")"
echo "window and dice on Wayland ($black black, $ivory ivory pixels); SIGTERM saved, code 0"
