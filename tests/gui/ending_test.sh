#!/usr/bin/env bash
# Endings that nobody need be there for: SIGTERM, SIGINT, SIGHUP and the X server going away end
# the program within 1 s with code 0, whatever is open (nothing, the menu, the About box, a list's
# popup, the History window, its question whether to clear, the save error box), closing it as
# dismissed: no menu entry runs, no other list item is taken, no question is answered yes. Where data/ can be written, the kind chosen just before is in data/cfg.px with the count
# and the place as they were. Where it cannot, the save error's words are on stderr, no window is
# left, and data/cfg.px is as it was. The display is lost on an X server of the case's own, which
# the case then stops. All cases run and each failing one is named.
# Usage: ending_test.sh program runtime xprobe [case... | --part I/N] (no case: all of them;
# --part: every Nth case from the Ith on, so that N tests run the table side by side)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../../tools/x-session.sh"
base=$work
# Cases run as another user reach their folders through this one.
chmod 755 "$base"
finish() {
    # SIGTERM would save into the folder about to go, and a failed save leaves an error box on
    # the shared display for the next test: a test's leftover program is simply killed.
    if [[ -n "$pid" ]]; then
        kill -9 "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
    chmod -R u+w "$base" 2>/dev/null || true
    rm -rf "$base"
}
started=()
# What a case started ends with it.
finish_case() {
    [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
}
kStart='7\r\n2\r\n40\r\n50\r\n'
kSaved='9\r\n2\r\n40\r\n50\r\n'
kSaveError='plomvex: Невозможно сохранить изменения в файл cfg.px'
kEndMs=1000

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

# The program's windows on the screen: the main window, and menus, boxes and popups.
shown_windows() { xdotool search --onlyvisible --classname plomvex 2>/dev/null | wc -l; }

# What is open when the ending comes. Each fails unless it really opened.
open_nothing() { :; }
# The menu, with "About Plomvex" under the keyboard: an ending that chose it would open the box.
open_menu() {
    free_pointer
    xdotool key Menu
    sleep 0.5
    xdotool key Up Up
    sleep 0.2
    (( $(shown_windows) > 1 )) || fail "no menu showed"
}
open_about() {
    free_pointer
    xdotool key Menu
    sleep 0.5
    xdotool key Up Up Return
    [[ -n $(wait_window '^About Plomvex$' 30) ]] || fail "About Plomvex did not open"
}
# The kind list's popup, moved two items up from the kind chosen: only Return would take one.
open_popup() {
    client_origin
    xdotool mousemove $((cx + 30)) $((cy + 110)) click 1
    sleep 0.4
    xdotool key Up Up
    sleep 0.2
    (( $(shown_windows) > 1 )) || fail "the list's popup did not open"
}
# The History window beside the main one (it waits for nobody, but must not keep the end waiting).
open_history() {
    free_pointer
    xdotool key ctrl+h
    history=$(wait_window '^Plomvex History$' 30)
    [[ -n $history ]] || fail "Ctrl+H opened no History window"
    sleep 0.3
}
# The History window's question whether to clear it, with Yes under the keyboard: an ending that
# answered it yes would empty data/history.txt.
open_clear_question() {
    open_history
    xdotool windowactivate --sync "$history" key Tab space
    [[ -n $(wait_window '^Clear History$' 30) ]] || fail "Clear asked nothing"
    xdotool key Left
    sleep 0.2
}
# The close button, whose save fails: the box waits for a person.
open_error_box() {
    wmctrl -i -c "$wid"
    [[ -n $(wait_window '^Error$' 30) ]] || fail "no save error box"
}

stop_x_server() { kill "${started[0]}"; }
# The case's ending, sent at once; sets $endMs, the time until the process was gone.
end_program() {
    local start
    start=$(date +%s%N)
    case $1 in
        X_gone) stop_x_server ;;
        *) kill -"$1" "$pid" ;;
    esac
    for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    endMs=$(( ($(date +%s%N) - start) / 1000000 ))
}

# data/ takes no file, for whoever runs the program: root writes through file modes, so then the
# program runs as nobody, in a home of its own.
readonly_data() {
    chmod a-w "$work/data/cfg.px" "$work/data"
    if [[ $(id -u) -eq 0 ]]; then
        mkdir -m 700 "$work/home" "$work/runtime"
        chown nobody "$work/home" "$work/runtime"
        program_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        program_env+=(HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime")
    fi
}

run_case() {
    local name=$1 open=$2 ending=$3 data=$4
    trap finish_case EXIT
    work=$base/$name
    mkdir -p "$work/data"
    chmod 755 "$work"
    ln -s "$runtime/image" "$work/image"
    ln -s "$runtime/sound" "$work/sound"
    printf '%b' "$kStart" > "$work/data/cfg.px"
    program_env=(SDL_AUDIODRIVER=dummy)
    program_as=()
    [[ $data == readonly ]] && readonly_data
    [[ $ending != X_gone ]] || start_x_session 170 199 1024x768x24 1

    # Kind 7 ("Suit D4"), 2 dice, at 40, 50: two steps down make kind 9 ("Elements").
    start_program
    choose_kind 2
    "open_$open"
    kill -0 "$pid" 2>/dev/null || fail "the program died"
    local rolls
    rolls=$(cat "$work/data/history.txt" 2>/dev/null || true)
    end_program "$ending"
    kill -0 "$pid" 2>/dev/null && fail "still running $endMs ms after $ending"
    wait_exit
    [[ $rc -eq 0 ]] || fail "exit code $rc"
    (( endMs <= kEndMs )) || fail "ended $endMs ms after $ending, more than $kEndMs ms"
    if [[ $data == writable ]]; then
        LC_ALL=C grep -qzP '\A9\r\n2\r\n40\r\n50\r\n\z' "$work/data/cfg.px" ||
            fail "data/cfg.px is not kind 9 with 2 dice at 40, 50: $(od -c "$work/data/cfg.px" | head -3)"
        ! grep -qF "$kSaveError" "$work/stderr" || fail "a save error on stderr after a save"
        [[ -n $rolls && $(cat "$work/data/history.txt") == "$rolls" ]] || fail "the history changed: $(cat "$work/data/history.txt")"
    else
        [[ $(od -c "$work/data/cfg.px") == "$(printf '%b' "$kStart" | od -c)" ]] || fail "data/cfg.px changed"
        grep -qxF "$kSaveError" "$work/stderr" || fail "no save error on stderr: $(cat "$work/stderr")"
        if [[ $ending != X_gone ]]; then
            [[ -z $(xdotool search --classname plomvex 2>/dev/null || true) ]] || fail "a window was left"
        fi
    fi
    echo "$name: ended in $endMs ms, code 0"
}

# The table: what is open, how the program is ended, whether data/ can be written. The save error
# box needs a save that fails.
cases=()
for open in nothing menu about popup history clear_question error_box; do
    for ending in TERM INT HUP X_gone; do
        for data in writable readonly; do
            [[ $open == error_box && $data == writable ]] && continue
            cases+=("${open}_${ending}_$data $open $ending $data")
        done
    done
done

wanted=("${@:4}")
part=1 parts=1
if [[ ${wanted[0]:-} == --part ]]; then
    [[ ${wanted[1]:-} =~ ^([1-9][0-9]*)/([1-9][0-9]*)$ ]] || fail "--part wants I/N, not '${wanted[1]:-}'"
    part=${BASH_REMATCH[1]} parts=${BASH_REMATCH[2]}
    wanted=()
fi
failed=()
index=0
for row in "${cases[@]}"; do
    read -r name open ending data <<< "$row"
    (( index++ % parts == part - 1 )) || continue
    if [[ ${#wanted[@]} -gt 0 && ! " ${wanted[*]} " == *" $name "* ]]; then continue; fi
    set +e
    ( set -e; started=(); run_case "$name" "$open" "$ending" "$data" )
    status=$?
    set -e
    [[ $status -eq 0 ]] || { echo "FAIL $name"; failed+=("$name"); }
done
[[ ${#failed[@]} -eq 0 ]] || fail "failed: ${failed[*]}"
echo "every ending ended within $kEndMs ms"
