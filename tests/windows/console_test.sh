#!/usr/bin/env bash
# The console and the endings under Wine. --help, --version, a wrong option and --roll write the
# same bytes with the same exit codes as the Linux program ($PLOMVEX_LINUX_PROGRAM), also
# through a pipe. Ctrl+C and Ctrl+Break in the console it was started from, and the session
# ending (also with the menu open), save the choices and end the program with 0.
source "$(dirname "$0")/lib.sh"
linux=${PLOMVEX_LINUX_PROGRAM:-}

# answer WORD...: the Windows program's stdout, stderr and exit code, through pipes.
answer() {
    local rc=0
    wine "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
    echo "$rc"
}
cases=(
    "--help"
    "--version"
    "--no-such-option"
    "--roll 3d6+2;2d20kh1 --seed 7"
    "--roll 4dF --json --seed 11"
    "--roll 2d --seed 1"
)
for row in "${cases[@]}"; do
    read -r -a words <<< "$row"
    rc=$(answer "${words[@]}")
    if [[ -n "$linux" ]]; then
        expected_rc=0
        "$linux" "${words[@]}" >"$work/linux_out" 2>"$work/linux_err" </dev/null || expected_rc=$?
        [[ $rc -eq $expected_rc ]] || fail "$row: exit code $rc, on Linux $expected_rc"
        cmp -s "$work/out" "$work/linux_out" || fail "$row: printed $(head -c 300 "$work/out"), on Linux $(head -c 300 "$work/linux_out")"
        cmp -s "$work/err" "$work/linux_err" || fail "$row: told $(head -c 300 "$work/err"), on Linux $(head -c 300 "$work/linux_err")"
    else
        [[ -s "$work/out" || -s "$work/err" ]] || fail "$row: printed nothing"
    fi
    echo "$row: exit code $rc"
done
grep -q '^Usage: plomvex' <<< "$(wine "$program" --help)" || fail "--help printed no usage"

# Endings from the console: the program shares a console with the probe, which sends the key.
for key in c break; do
    rm -f "$work/data/cfg.px"
    printf '%b' '1\r\n2\r\n100\r\n100\r\n' > "$work/data/cfg.px"
    sent=0
    code=$(cd "$work" && wine "$probe" ctrl "$key" "$program" 2>"$work/probe_err" | tr -d '\r') || sent=$?
    # Wine 8's console sends Ctrl+C but refuses Ctrl+Break (the program takes both the same way).
    if [[ $sent -eq 3 && $key == break ]]; then
        echo "Ctrl+$key: Wine does not send it ($(tr -d '\r' <"$work/probe_err")), skipped"
        continue
    fi
    [[ $sent -eq 0 ]] || fail "Ctrl+$key: the probe failed: $(cat "$work/probe_err")"
    [[ "$code" == 0 ]] || fail "Ctrl+$key: the program ended with '$code'"
    saved_is '1\r\n2\r\n100\r\n100\r\n'
    echo "Ctrl+$key: saved and ended with 0"
done

# The session ends while the menu is open: no entry runs, the choices are saved, the exit code is 0.
start_program '3\r\n2\r\n100\r\n100\r\n'
activate
xdotool key Menu
sleep 1
wine "$probe" endsession
wait_exit
[[ $rc -eq 0 ]] || fail "the session's end with the menu open gave exit code $rc"
saved_is '3\r\n2\r\n100\r\n100\r\n'
# And with the About box open.
start_program '3\r\n4\r\n100\r\n100\r\n'
activate
xdotool key Menu
sleep 1
xdotool key Up Return
sleep 1
wine "$probe" endsession
wait_exit
[[ $rc -eq 0 ]] || fail "the session's end with the About box open gave exit code $rc"
saved_is '3\r\n4\r\n100\r\n100\r\n'
echo "the session's end with the menu or the About box open saved and ended with 0"
