#!/usr/bin/env bash
# Faults the program must live through: it keeps running and ends with code 0 when its asset files
# are missing, empty, cut short, of another format, endless or far too large to decode, when
# data/cfg.px is a FIFO (which the save leaves a FIFO, showing the error box), when data/ is missing, read-only, a file or on a full disk, without sound,
# and across a restart of the window manager; it answers the close button within kAnswerMs; the
# save error box takes clicks even when the pointer was held on the strip; kill -9 during saves
# never leaves data/cfg.px short or corrupt. Every picture and sound that cannot be used is named
# once on stderr. Every case runs in a fresh folder; all cases run and each failing one is named.
# Usage: fault_test.sh program runtime xprobe [case...] (no case: all of them)
source "$(dirname "$0")/lib.sh"
base=$work
mounted=""
finish() {
    [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
    [[ -n "$mounted" ]] && umount "$mounted" 2>/dev/null || true
    # The read-only cases took the write right away from folders and files.
    chmod -R u+w "$base" 2>/dev/null || true
    rm -rf "$base"
}
# A case runs in a subshell of its own; what it started ends with it.
finish_case() {
    [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
    [[ -n "$mounted" ]] && umount "$mounted" 2>/dev/null || true
}
unset SDL_AUDIODRIVER
kSaved='4\r\n3\r\n100\r\n100\r\n'
# From the close request to the program's end, or to the save error box.
kAnswerMs=3000
hugegif=$(dirname "$xprobe")/plomvex_hugegif

# Real copies of the asset files, to be spoiled by the case.
copy_assets() {
    rm "$work/image" "$work/sound"
    cp -r "$runtime/image" "$runtime/sound" "$work/"
}
asset_files() { find "$work/image" "$work/sound" -type f | sort; }

no_assets() { rm "$work/image" "$work/sound"; }
empty_assets() { copy_assets; asset_files | while read -r f; do : > "$f"; done; }
truncated_assets() {
    copy_assets
    asset_files | while read -r f; do
        head -c $(( $(stat -c %s "$f") / 2 )) "$f" > "$f.part" && mv "$f.part" "$f"
    done
}
# Each picture holds a file of another format, and the sound holds a picture.
swapped_assets() {
    copy_assets
    local png=$runtime/image/curs.png gif=$runtime/image/sprite/dice_a.gif ogg=$runtime/sound/001.ogg
    asset_files | while read -r f; do
        case $f in
            *.png) cp "$gif" "$f" ;;
            *.gif) cp "$ogg" "$f" ;;
            *.ogg) cp "$png" "$f" ;;
        esac
    done
}
# The face picture reads as endless zeros, or is a GIF whose two 65535 x 65535 frames lie
# outside its 1 x 1 screen.
endless_picture() { copy_assets; ln -sf /dev/zero "$work/image/dice1/dice.gif"; }
huge_frames_picture() { copy_assets; "$hugegif" "$work/image/dice1/dice.gif"; }
# Nothing ever writes to it: opening it for reading the usual way waits for ever.
fifo_settings() { mkfifo "$work/data/cfg.px"; }
no_data() { rmdir "$work/data"; }
# The pointer rests on the strip, held there, when the window is closed.
pointer_on_strip() { no_data; }
after_start_pointer_on_strip() {
    client_origin
    xdotool mousemove $((cx + 40)) $((cy + 40))
    sleep 0.5
    [[ $("$xprobe" grab) == grabbed ]] || fail "the pointer on the strip was not held"
}
data_is_file() { rmdir "$work/data"; printf 'not a folder' > "$work/data"; }
# data/ takes no new file, but data/cfg.px can be written: no temporary file can be made, so the
# save writes over data/cfg.px in place. Root writes through file modes, so for root data/ is a
# small mount with no free inode; without the right to mount, the case is skipped.
readonly_data() {
    printf '%b' "$kSaved" > "$work/data/cfg.px"
    if [[ $(id -u) -ne 0 ]]; then
        chmod a-w "$work/data"
    elif mount -t tmpfs -o size=64k,nr_inodes=2 tmpfs "$work/data" 2>/dev/null; then
        mounted=$work/data
        printf '%b' "$kSaved" > "$work/data/cfg.px"
    else
        return 77
    fi
    # The setup must really refuse new files, or this case tests the usual save.
    ! touch "$work/data/probe" 2>/dev/null
}
# Nothing in data/ can be written at all: a read-only mount for root, modes for anyone else.
readonly_fs() {
    printf '%b' "$kSaved" > "$work/data/cfg.px"
    if [[ $(id -u) -ne 0 ]]; then
        chmod a-w "$work/data/cfg.px" "$work/data"
    elif mount -t tmpfs -o size=64k tmpfs "$work/data" 2>/dev/null; then
        mounted=$work/data
        printf '%b' "$kSaved" > "$work/data/cfg.px"
        mount -o remount,ro "$work/data" || return 77
    else
        return 77
    fi
}
# The temporary file of the save is a link to /dev/full: every write fails as on a full disk.
full_disk() { printf '%b' "$kSaved" > "$work/data/cfg.px"; }
after_start_full_disk() { ln -s /dev/full "$work/data/cfg.px.tmp-$pid"; }
no_sound_server() { program_env=(SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$work/no-server"); }
no_audio_driver() { program_env=(SDL_AUDIODRIVER=no-such-driver); }
wm_restart() { :; }
after_start_wm_restart() {
    openbox --restart
    sleep 2
    kill -0 "$pid" 2>/dev/null || fail "the program died when the window manager restarted"
    wid=$(xdotool search --name "$kTitle" | head -1)
    [[ -n "$wid" ]] || fail "the window is gone after the window manager restarted"
}

# saved_ok [kind count]: data/cfg.px is exactly the four lines of that kind and count (kind 4 and
# 3 dice unless told) at some position.
saved_ok() {
    local kind=${1:-4} count=${2:-3}
    [[ -f $work/data/cfg.px ]] || fail "data/cfg.px is no regular file"
    LC_ALL=C grep -qzP "\\A$kind\\r\\n$count\\r\\n-?[0-9]+\\r\\n-?[0-9]+\\r\\n\\z" "$work/data/cfg.px" ||
        fail "data/cfg.px is not kind $kind with $count dice: $(od -c "$work/data/cfg.px" | head -3)"
}

# answer_close: asks the window to close and waits at most kAnswerMs for the program to end (or
# for the save error box when $expect is a box); sets $answerMs.
answer_close() {
    local start=$(date +%s%N)
    wmctrl -i -c "$wid"
    for _ in $(seq $((kAnswerMs / 20))); do
        kill -0 "$pid" 2>/dev/null || break
        [[ $expect == box* ]] && xdotool search --name '^Error$' >/dev/null 2>&1 && break
        sleep 0.02
    done
    answerMs=$(( ($(date +%s%N) - start) / 1000000 ))
    (( answerMs <= kAnswerMs )) || fail "the close button took more than $kAnswerMs ms to answer"
}

# dismiss_error_box: the save failed; the box titled Error is closed with Return.
dismiss_error_box() {
    local box=""
    for _ in $(seq 100); do
        box=$(xdotool search --name '^Error$' 2>/dev/null | head -1 || true)
        [[ -n "$box" ]] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended without showing the save error"
        sleep 0.1
    done
    [[ -n "$box" ]] || fail "no message box after a failed save"
    # The box waits for the user: it must still be there a moment later.
    sleep 0.5
    xdotool search --name '^Error$' >/dev/null 2>&1 || fail "the error box closed by itself"
    # Plain keys go through XTEST to the focused box; "key --window" can leave Return held down
    # in the server when the box goes away between press and release, and every later box then
    # closes at once.
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$box" 2>/dev/null || true
        sleep 0.2
        xdotool key Return
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || return 0
    done
    return 0
}

# click_error_box: the save failed while the pointer was held on the strip. The pointer must be
# free and shown while the box is up, go wherever it is sent, and a click on OK closes the box.
click_error_box() {
    local box x y w h
    box=$(wait_window '^Error$')
    [[ -n "$box" ]] || fail "no message box after a failed save"
    sleep 0.3
    [[ $("$xprobe" grab) == free ]] || fail "the pointer is still held while the error box is up"
    [[ $("$xprobe" cursor) == visible ]] || fail "the pointer is hidden while the error box is up"
    local away_x=900 away_y=700
    xdotool mousemove "$away_x" "$away_y"
    sleep 0.2
    eval "$(xdotool getmouselocation --shell)"
    [[ $X -eq $away_x && $Y -eq $away_y ]] || fail "the pointer went to $X,$Y, not $away_x,$away_y"
    # The box's only button sits in its lower right corner.
    local info
    info=$(xwininfo -id "$box")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<< "$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<< "$info")
    w=$(awk '/Width:/ {print $2}' <<< "$info")
    h=$(awk '/Height:/ {print $2}' <<< "$info")
    xdotool mousemove $((x + w - 50)) $((y + h - 22))
    sleep 0.2
    xdotool click 1
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
    fail "a click on OK did not close the error box"
}

# The table: case, preparation, what closing must give.
#   saves: code 0 and the settings saved; fresh: code 0 and the defaults saved; box: the error
#   box, dismissed with the keyboard, then code 0, and data/ as the case left it; box_click: the
#   same, but the pointer moves freely and a click dismisses the box.
cases=(
    "assets_missing      no_assets           saves"
    "assets_empty        empty_assets        saves"
    "assets_truncated    truncated_assets    saves"
    "assets_swapped      swapped_assets      saves"
    "picture_endless     endless_picture     saves"
    "picture_huge_frames huge_frames_picture saves"
    "settings_fifo       fifo_settings       box"
    "no_sound_server     no_sound_server     saves"
    "no_audio_driver     no_audio_driver     saves"
    "wm_restart          wm_restart          saves"
    "data_missing        no_data             box"
    "pointer_on_strip    pointer_on_strip    box_click"
    "data_is_file        data_is_file        box"
    "data_readonly       readonly_data       saves"
    "data_readonly_fs    readonly_fs         box"
    "disk_full           full_disk           box"
)

run_case() {
    local name=$1 prepare=$2 expect=$3
    trap finish_case EXIT
    work=$base/$name
    mkdir -p "$work/data"
    ln -s "$runtime/image" "$work/image"
    ln -s "$runtime/sound" "$work/sound"
    program_env=(SDL_AUDIODRIVER=dummy)
    local prepared=0
    "$prepare" || prepared=$?
    [[ $prepared -eq 77 ]] && { echo "SKIP $name: cannot be set up here"; return 0; }
    [[ $prepared -eq 0 ]] || fail "$name could not be set up"
    local before=""
    [[ -f $work/data/cfg.px ]] && before=$(od -c "$work/data/cfg.px")
    if [[ -d $work/data && ! -e $work/data/cfg.px ]]; then start_program "$kSaved"; else start_program; fi
    declare -F "after_start_$prepare" >/dev/null && "after_start_$prepare"
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "the program died"
    answer_close
    [[ $expect == box ]] && dismiss_error_box
    [[ $expect == box_click ]] && click_error_box
    wait_exit
    [[ $rc -eq 0 ]] || fail "exit code $rc"
    if [[ $expect == saves ]]; then
        saved_ok
    elif [[ -n "$before" ]]; then
        [[ $(od -c "$work/data/cfg.px") == "$before" ]] || fail "a failed save changed data/cfg.px"
    fi
    # Each picture and sound it cannot use is named in one line on stderr at the start.
    local named="" all="image/0.png image/curs.png image/hold.png image/dice1/dice.gif image/sprite/dice_a.gif"
    all+=" sound/001.ogg image/icon.png"
    case $prepare in
        no_assets|empty_assets) named=$all ;;
        endless_picture) named=image/dice1/dice.gif ;;
        truncated_assets|swapped_assets|huge_frames_picture) named=- ;;
    esac
    if [[ $named != - ]]; then
        local told
        told=$(grep -o '^plomvex: [^ ]* is missing or unreadable: ' "$work/stderr" | cut -d' ' -f2 | sort | xargs || true)
        [[ $told == "$(tr ' ' '\n' <<< "$named" | sort | xargs)" ]] || fail "named on stderr: '$told', expected '$named'"
    fi
    [[ $prepare != no_data ]] || [[ ! -e $work/data ]] || fail "the program made data/"
    [[ $prepare != data_is_file ]] || [[ $(cat "$work/data") == "not a folder" ]] || fail "data was changed"
    [[ $prepare != fifo_settings ]] || [[ -p $work/data/cfg.px ]] || fail "the FIFO was replaced"
    [[ -n "$mounted" ]] && { umount "$mounted"; mounted=""; }
    return 0
}

# kill -9 at random moments around the save at closing, many times over; the seed is printed.
killed_during_saves() {
    local rounds=${KILL_ROUNDS:-15} seed=${KILL_SEED:-$(( $(date +%s%N) % 32768 ))}
    trap finish_case EXIT
    echo "killed_during_saves: $rounds rounds, seed $seed (replay: KILL_SEED=$seed)"
    RANDOM=$seed
    work=$base/killed
    mkdir -p "$work/data"
    ln -s "$runtime/image" "$work/image"
    ln -s "$runtime/sound" "$work/sound"
    program_env=(SDL_AUDIODRIVER=dummy)
    printf '%b' "$kSaved" > "$work/data/cfg.px"
    local killed=0
    for _ in $(seq "$rounds"); do
        start_program
        wmctrl -i -c "$wid"
        sleep "$(printf '0.%03d' $(( RANDOM % 150 )))"
        kill -0 "$pid" 2>/dev/null && killed=$((killed + 1))
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
        saved_ok
    done
    echo "killed_during_saves: killed before the end in $killed of $rounds rounds;" \
         "temporary files left by them: $(find "$work/data" -name 'cfg.px.tmp-*' | wc -l)"
    # One save that runs to its end clears what the killed ones left behind.
    start_program
    wmctrl -i -c "$wid"
    wait_exit
    saved_ok
    local left
    left=$(find "$work/data" -name 'cfg.px.tmp-*')
    [[ -z "$left" ]] || fail "temporary files left after a complete save: $left"
}

wanted=("${@:4}")
failed=()
for row in "${cases[@]}" "killed_during_saves killed_during_saves -"; do
    read -r name prepare expect <<< "$row"
    if [[ ${#wanted[@]} -gt 0 && ! " ${wanted[*]} " == *" $name "* ]]; then continue; fi
    # Each case in a subshell, so that a failure names the case and the others still run.
    set +e
    if [[ $name == killed_during_saves ]]; then
        ( set -e; killed_during_saves )
    else
        ( set -e; run_case "$name" "$prepare" "$expect" )
    fi
    status=$?
    set -e
    if [[ $status -eq 0 ]]; then echo "ok   $name"; else echo "FAIL $name"; failed+=("$name"); fi
done
[[ ${#failed[@]} -eq 0 ]] || { echo "FAILED: ${failed[*]}" >&2; exit 1; }
echo "all fault cases passed"
