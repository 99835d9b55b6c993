#!/usr/bin/env bash
# The two Windows packages as players use them, under Wine. The zip: one folder Plomvex/ with the
# program, its pictures and sounds, the licences, a README in CR LF and an empty data/; unpacked, the
# program keeps its choices in that folder's data\cfg.px. The installer, silently: the files in
# the per-user programs folder, the Start-menu shortcut, the Apps & features entry; the program
# started through the shortcut saves into the installed folder; the silent uninstall removes every
# installed file, the shortcut and the entry, and keeps data\.
# Arguments: the zip, the installer.
set -euo pipefail
zip=$(realpath "$1")
setup=$(realpath "$2")
[[ -n "${DISPLAY:-}" ]] || { echo "no DISPLAY: skipped"; exit 77; }
[[ -n "${WINEPREFIX:-}" ]] || { echo "no WINEPREFIX (tools/test-windows makes one): skipped"; exit 77; }
[[ -e $zip && -e $setup ]] || { echo "no packages (tools/package-windows makes them): skipped"; exit 77; }
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"

work=$(mktemp -d)
pids=()
finish() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$("$(dirname "$0")/../../tools/project-version")
kTitle="^Plomvex v${version//./\\.} 2019\$"

# wait_for TENTHS COMMAND...: true as soon as the command is, false after TENTHS tenths of a second.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    return 1
}
window_shown() { [[ -n $(xdotool search --name "$kTitle" 2>/dev/null || true) ]]; }
window_gone() { ! window_shown; }
# close_window: the close button of the one Plomvex window, and its end.
close_window() {
    wait_for 300 window_shown || fail "the window did not appear ($1)"
    sleep 1
    wmctrl -i -c "$(xdotool search --name "$kTitle" | head -1)"
    wait_for 100 window_gone || fail "the window stayed after its close button ($1)"
}
# saved_defaults FILE: one Classic die, whatever the place.
saved_defaults() { [[ -f $1 ]] && LC_ALL=C grep -qzP '\A0\r\n1\r\n-?[0-9]+\r\n-?[0-9]+\r\n\z' "$1"; }
win_path() { wine cmd /c echo "$1" 2>/dev/null | tr -d '\r'; }

# The zip's list: everything in Plomvex/, the parts a player needs, nothing of a test run.
listing=$(unzip -Z1 "$zip")
grep -qv '^Plomvex/' <<<"$listing" && fail "the zip has files outside Plomvex/: $(grep -v '^Plomvex/' <<<"$listing" | head -3)"
for needed in Plomvex/plomvex.exe Plomvex/LICENSE.txt Plomvex/README.txt Plomvex/image/ Plomvex/sound/ \
              Plomvex/licences/; do
    grep -qxF "$needed" <<<"$listing" || fail "the zip lacks $needed"
done
for kind in image sound licences; do
    [[ $(grep -c "^Plomvex/$kind/." <<<"$listing") -gt 0 ]] || fail "the zip's $kind/ is empty"
done
# The folder the program saves into comes empty: a test run's choices are nobody's.
[[ $(grep '^Plomvex/data' <<<"$listing" | xargs) == Plomvex/data/ ]] ||
    fail "the zip's data folder is missing or not empty: $(grep '^Plomvex/data' <<<"$listing" | xargs)"
unzip -q "$zip" -d "$work/unpacked"
for text in README.txt LICENSE.txt; do
    [[ $(grep -c $'\r$' "$work/unpacked/Plomvex/$text") -eq $(wc -l <"$work/unpacked/Plomvex/$text") ]] ||
        fail "$text has lines without CR LF"
done

# Unpacked anywhere writable, it keeps its choices there.
(cd "$work/unpacked/Plomvex" && exec wine plomvex.exe >/dev/null 2>&1) &
pids+=($!)
close_window "from the zip"
wait_for 100 saved_defaults "$work/unpacked/Plomvex/data/cfg.px" || fail "no data\\cfg.px in the unpacked folder"

# The installer, silently, for this user.
wine "$setup" /S >/dev/null 2>&1 || fail "the silent install failed ($?)"
installed=$(winepath -u "$(win_path '%LOCALAPPDATA%')\\Programs\\Plomvex")
shortcut=$(winepath -u "$(win_path '%APPDATA%')\\Microsoft\\Windows\\Start Menu\\Programs\\Plomvex.lnk")
for file in plomvex.exe uninstall.exe LICENSE.txt README.txt; do
    [[ -f $installed/$file ]] || fail "$file is not installed in $installed"
done
[[ -n $(ls "$installed/image") && -n $(ls "$installed/sound") ]] || fail "the pictures or sounds are not installed"
cmp -s "$installed/plomvex.exe" "$work/unpacked/Plomvex/plomvex.exe" || fail "the installed program differs from the zip's"
[[ -f $shortcut ]] || fail "no Start-menu shortcut at $shortcut"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Plomvex'
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
for value in 'DisplayName.*Plomvex$' 'DisplayVersion.*0\.81$' 'Publisher.*the Plomvex developers$' \
             'UninstallString.*uninstall\.exe' 'DisplayIcon.*plomvex\.exe'; do
    grep -qE "$value" <<<"$entry" || fail "the Apps & features entry lacks $value: $entry"
done

# Started the way the Start menu starts it: through the shortcut, in the installed folder.
wine start /unix "$shortcut" >/dev/null 2>&1
close_window "from the shortcut"
wait_for 100 saved_defaults "$installed/data/cfg.px" || fail "no data\\cfg.px in the installed folder"

# The silent uninstall copies itself away and returns at once: its work is waited for.
wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || fail "the silent uninstall failed ($?)"
uninstalled() { [[ ! -e $installed/uninstall.exe && ! -e $installed/plomvex.exe ]]; }
wait_for 600 uninstalled || fail "the uninstall left the program in place"
sleep 1
left=$(cd "$installed" && find . -mindepth 1 | LC_ALL=C sort | xargs)
[[ $left == "./data ./data/cfg.px" ]] || fail "the uninstall left '$left', not only the player's data/cfg.px"
[[ ! -e $shortcut ]] || fail "the uninstall left the shortcut"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall left the Apps & features entry"
echo "zip: $(wc -l <<<"$listing") entries; installed, started from the shortcut, uninstalled keeping data\\cfg.px"
