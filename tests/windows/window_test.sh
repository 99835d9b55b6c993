#!/usr/bin/env bash
# The Windows program under Wine as a player meets it: the window with its title and size, the
# strip with its dice, the kind picked from the keyboard in the open list, and the close button
# leaving the choices in data/cfg.px byte for byte. Arguments: plomvex.exe, runtime folder.
set -euo pipefail
program=$(realpath "$1")
runtime=$(realpath "$2")
[[ -n "${DISPLAY:-}" ]] || { echo "no DISPLAY: skipped"; exit 77; }
[[ -n "${WINEPREFIX:-}" ]] || { echo "no WINEPREFIX (tools/test-windows makes one): skipped"; exit 77; }
[[ -e "$runtime/image" ]] || { echo "no pictures in $runtime (tools/build-windows puts them there): skipped"; exit 77; }

work=$(mktemp -d)
pid=""
finish() {
    [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cp -r "$runtime/image" "$runtime/sound" "$work/"
mkdir "$work/data"

(cd "$work" && exec wine "$program" >"$work/stdout" 2>"$work/stderr") &
pid=$!
wid=""
for _ in $(seq 300); do
    wid=$(xdotool search --name '^Plomvex v0.81 2019$' 2>/dev/null | head -1 || true)
    [[ -n "$wid" ]] && break
    sleep 0.1
done
[[ -n "$wid" ]] || fail "the window did not appear"
sleep 1
geometry=$(xwininfo -id "$wid" | awk '/Width|Height/ {printf "%s ", $2}')
[[ "$geometry" == "130 120 " ]] || fail "client area is $geometry, not 130 x 120"
cx=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
cy=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')

# The die is drawn: the strip is not one colour.
import -window root -crop 130x100+"$cx"+"$cy" +repage "$work/strip.png"
colours=$(convert "$work/strip.png" -format '%k' info:)
(( colours > 4 )) || fail "the strip shows $colours colours: no die on it"

# The kind list opened by a click and the second kind picked by the keys.
xdotool mousemove $((cx + 30)) $((cy + 110)) click 1
sleep 0.8
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.8

xdotool mousemove $((cx + 60)) $((cy + 300))
wmctrl -i -c "$wid"
rc=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || rc=$?
pid=""
[[ $rc -eq 0 ]] || fail "exit code $rc"
expected=$(printf '1\r\n1\r\n0\r\n0\r\n' | od -c)
actual=$(od -c <"$work/data/cfg.px")
[[ "$actual" == "$expected" ]] || fail "saved settings: $actual"
echo "opened, showed the die, picked the kind by keys, closed with code 0 and saved"
