#!/usr/bin/env bash
# The close button asks the window manager, which sends WM_DELETE_WINDOW: the program saves and
# ends with code 0.
source "$(dirname "$0")/lib.sh"

start_program
geometry=$(xwininfo -id "$wid" | awk '/Width|Height/ {printf "%s ", $2}')
[[ "$geometry" == "130 120 " ]] || fail "client area is $geometry, not 130 x 120"
wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc"
expected=$(printf '0\r\n1\r\n0\r\n0\r\n' | od -c)
actual=$(od -c < "$work/data/cfg.px")
[[ "$actual" == "$expected" ]] || fail "saved settings: $actual"
echo "closed with code 0 and saved"
