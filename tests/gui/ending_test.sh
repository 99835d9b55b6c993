#!/usr/bin/env bash
# Other endings than the close button end the program as it does: SIGTERM, SIGINT and SIGHUP,
# and the X server going away. The kind chosen just before is in data/cfg.px, the count and the
# place as they were, and the exit code is 0. The display is lost on an X server of the case's
# own, which the case then stops.
# Usage: ending_test.sh program runtime xprobe
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../../tools/x-session.sh"
started=()
finish() {
    # SIGTERM would save into the folder about to go, and a failed save leaves an error box on
    # the shared display for the next test: a test's leftover program is simply killed.
    if [[ -n "$pid" ]]; then
        kill -9 "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
# What a case started ends with it.
finish_case() {
    [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
}

# choose_kind STEPS: moves the kind list's choice down by STEPS with the list's own keys.
choose_kind() {
    client_origin
    xdotool mousemove $((cx + 30)) $((cy + 110)) click 1
    sleep 0.4
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
    # The next pass applies the choice.
    sleep 0.3
}

# The table: case, how the program is ended.
cases=(
    "TERM      kill -TERM"
    "INT       kill -INT"
    "HUP       kill -HUP"
    "X_gone    stop_x_server"
)
stop_x_server() { kill "${started[0]}"; }

failed=()
for row in "${cases[@]}"; do
    read -r name how <<< "$row"
    (
        set -e
        started=()
        trap finish_case EXIT
        [[ $name != X_gone ]] || start_x_session 170 199 1024x768x24 1

        # Kind 7 ("Suit D4"), 2 dice, at 40, 50: two steps down make kind 9 ("Elements").
        start_program '7\r\n2\r\n40\r\n50\r\n'
        choose_kind 2
        kill -0 "$pid" 2>/dev/null || fail "the program died"
        $how "$pid"
        wait_exit
        [[ $rc -eq 0 ]] || fail "exit code $rc"
        LC_ALL=C grep -qzP '\A9\r\n2\r\n40\r\n50\r\n\z' "$work/data/cfg.px" ||
            fail "data/cfg.px is not kind 9 with 2 dice at 40, 50: $(od -c "$work/data/cfg.px" | head -3)"
        echo "$name: saved kind 9 with 2 dice at 40, 50, code 0"
    ) || failed+=("$name")
done
[[ ${#failed[@]} -eq 0 ]] || fail "failed: ${failed[*]}"
echo "every ending saved"
