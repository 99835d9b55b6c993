#!/usr/bin/env bash
# Under Wine, what the player cannot fix from the program: without its pictures and sound, or
# with every one of them cut short, the program still opens, rolls and saves, naming on stderr
# what it could not use; with a data folder where nothing can be written, closing shows the box
# titled "Error" with its Cyrillic text, as Windows holds it (not question marks), and the
# program ends with 0 once the box is dismissed, data/cfg.px unchanged.
source "$(dirname "$0")/lib.sh"
kSaved='4\r\n3\r\n100\r\n100\r\n'
kSaveError='Невозможно сохранить изменения в файл cfg.px'
mounted=""
trap 'if [[ -n "$mounted" ]]; then umount "$mounted" 2>/dev/null || true; fi; finish' EXIT

no_assets() { rm -rf "$work/image" "$work/sound"; }
truncated_assets() {
    find "$work/image" "$work/sound" -type f | while read -r f; do
        head -c $(( $(stat -c %s "$f") / 2 )) "$f" > "$f.part" && mv "$f.part" "$f"
    done
}
# Root writes through file modes: for root, data/ is a read-only mount.
readonly_data() {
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

cases=(
    "no_assets         saves"
    "truncated_assets  saves"
    "readonly_data     box"
)
for row in "${cases[@]}"; do
    read -r prepare expect <<< "$row"
    rm -rf "$work/data" "$work/image" "$work/sound" "$work/stdout" "$work/stderr"
    cp -r "$runtime/image" "$runtime/sound" "$work/"
    mkdir "$work/data"
    code=0
    "$prepare" || code=$?
    if [[ $code -eq 77 ]]; then echo "$prepare: cannot be set up here, skipped"; continue; fi
    [[ $code -eq 0 ]] || fail "$prepare: could not be set up"
    if [[ $expect == box ]]; then start_program; else start_program "$kSaved"; fi
    activate
    xdotool key Return
    sleep 1.5
    kill -0 "$pid" 2>/dev/null || fail "$prepare: the program ended after a roll"
    if [[ $expect == box ]]; then
        xdotool mousemove $((cx + 60)) $((cy + 400))
        wmctrl -i -c "$wid"
        text=$(probe_run box Error | tr -d '\r')
        [[ "$text" == "$kSaveError" ]] || fail "$prepare: the box says '$text'"
        wait_exit
        [[ $(od -c < "$work/data/cfg.px") == "$(printf '%b' "$kSaved" | od -c)" ]] || fail "$prepare: data/cfg.px changed"
        umount "$mounted" 2>/dev/null || true
        mounted=""
    else
        close_window
        saved_is "$kSaved"
        [[ $prepare != no_assets ]] || grep -q '^plomvex: image/.* is missing or unreadable' "$work/stderr" ||
            fail "$prepare: stderr names no missing picture: $(cat "$work/stderr")"
    fi
    [[ $rc -eq 0 ]] || fail "$prepare: exit code $rc"
    echo "$prepare: ran, rolled and ended with 0 ($expect)"
done
echo "missing and broken pictures and sound keep it running; an unwritable data folder shows the box"
