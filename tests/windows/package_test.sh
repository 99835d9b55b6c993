#!/usr/bin/env bash
# The two Windows packages as players use them, under Wine. The zip: one folder Plomvex/ with the
# program, its pictures and sounds, the licences, a README in CR LF and an empty data/; unpacked, the
# program keeps its choices in that folder's data\cfg.px. The installer, silently: the files in
# the per-user programs folder, the Start-menu shortcut, the Apps & features entry; the program
# started through the shortcut saves into the installed folder; the silent uninstall removes every
# installed file, the shortcut and the entry, and keeps data\. Every file of both is dated by the
# commit (to the two seconds a zip and NSIS keep), the installer makes no desktop shortcut unless asked and
# speaks the user's language, and packing again at another time and in another zone gives the
# same bytes.
# Arguments: the zip, the installer.
set -euo pipefail
zip=$(realpath "$1")
setup=$(realpath "$2")
source_dir=$(realpath "$(dirname "$0")/../..")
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
for needed in Plomvex/plomvex.exe Plomvex/LICENSE.txt Plomvex/README.txt Plomvex/image/ Plomvex/sound/ Plomvex/dice/Fate.txt \
              Plomvex/licences/; do
    grep -qxF "$needed" <<<"$listing" || fail "the zip lacks $needed"
done
for kind in image sound licences; do
    [[ $(grep -c "^Plomvex/$kind/." <<<"$listing") -gt 0 ]] || fail "the zip's $kind/ is empty"
done
# The folder the program saves into comes empty: a test run's choices are nobody's.
[[ $(grep '^Plomvex/data' <<<"$listing" | xargs) == Plomvex/data/ ]] ||
    fail "the zip's data folder is missing or not empty: $(grep '^Plomvex/data' <<<"$listing" | xargs)"
# Dated by the commit, not by the packing nor 1970.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
while read -r stamp name; do
    when=$(TZ=UTC date -d "${stamp:0:4}-${stamp:4:2}-${stamp:6:2} ${stamp:9:2}:${stamp:11:2}:${stamp:13:2}" +%s)
    (( when - epoch <= 2 && epoch - when <= 2 )) ||
        fail "$name in the zip is dated $stamp, not by the commit ($(TZ=UTC date -d "@$epoch" '+%Y%m%d.%H%M%S'))"
done < <(unzip -Z -T "$zip" | awk '$1 ~ /^[-d]/ {print $7, $8}')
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
desktop=$(winepath -u "$(win_path '%USERPROFILE%')\\Desktop")
[[ ! -e $desktop/Plomvex.lnk ]] || fail "a silent install made a desktop shortcut, which is off unless ticked"
while IFS= read -r file; do
    when=$(stat -c %Y "$file")
    (( when - epoch <= 2 && epoch - when <= 2 )) || fail "$file is installed dated $(stat -c %y "$file"), not by the commit"
done < <(find "$installed" -type f ! -name uninstall.exe ! -path '*/data/*')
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
# The installer speaks the user's language: German under a German locale (made here, as the machine
# may have none), English under C, whose language it has no catalogue for.
if command -v localedef >/dev/null && [[ -e /usr/share/i18n/locales/de_DE ]]; then
    localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" 2>/dev/null || true
    # NSIS's captions end in a space.
    for row in "de_DE.UTF-8:^Installation von Plomvex 0\.81 ?$" "C.UTF-8:^Plomvex 0\.81 Setup ?$"; do
        env LOCPATH="$work/locales" LC_ALL="${row%%:*}" wine "$setup" >/dev/null 2>&1 &
        pids+=($!)
        caption=${row#*:}
        setup_shown() { [[ -n $(xdotool search --name "$caption" 2>/dev/null || true) ]]; }
        wait_for 300 setup_shown || fail "under ${row%%:*} no installer window titled '$caption': $(xdotool search --name Plomvex getwindowname %@ 2>/dev/null | xargs)"
        wmctrl -i -c "$(xdotool search --name "$caption" | head -1)"
        setup_gone() { ! setup_shown; }
        wait_for 100 setup_gone || fail "the installer stayed after its close button"
    done
    languages="German and English"
else
    languages="not checked (no localedef or no locale sources; the package locales has them)"
fi

# Packed again, at another time and in another zone: the same bytes.
TZ=Pacific/Auckland "$source_dir/tools/package-windows" "$work/again" >/dev/null
cmp "$zip" "$work/again/$(basename "$zip")" || fail "the zip packed again differs"
cmp "$setup" "$work/again/$(basename "$setup")" || fail "the installer packed again differs"

echo "zip: $(wc -l <<<"$listing") entries; installed, started from the shortcut, uninstalled keeping data\\cfg.px;" \
     "dated by the commit, the same bytes when packed again; the installer's language: $languages"
