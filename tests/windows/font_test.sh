#!/usr/bin/env bash
# The labels on a Windows that lacks their face. In a Wine prefix of its own, made under a
# fontconfig that shows Wine none of this machine's fonts, Windows knows only Wine's own faces,
# DejaVu Sans Mono not among them: the strip drawn by the Win32 edge beside the shipped
# font\DejaVuSansMono.ttf matches the goldens, labels included; without that file it does not
# (which shows that the prefix truly lacks the face).
# Arguments beyond lib.sh's: plomvex_strip_golden.exe, the goldens' folder.
source "$(dirname "$0")/lib.sh"
golden_program=$(realpath "$4")
goldens=$(realpath "$5")
bare=""
# The prefix's server and services are ended, and waited for, before finish removes the prefix:
# wineserver finds a prefix's server by the folder, so once it is gone they would run on.
end_bare() {
    if [[ -n "$bare" && -d "$bare" ]]; then
        WINEPREFIX=$bare wineserver -k 2>/dev/null || true
        WINEPREFIX=$bare wineserver -w 2>/dev/null || true
    fi
    finish
}
trap end_bare EXIT

cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$work/fontconfig-cache</cachedir></fontconfig>
EOF
export FONTCONFIG_FILE=$work/fonts.conf
bare=$work/prefix-without-fonts
export WINEPREFIX=$bare
mkdir "$bare"
wineserver -p >/dev/null 2>&1
wineboot -i >/dev/null 2>&1

draw() { (cd "$work" && wine "$golden_program" "$(winepath -w "$goldens")") >"$work/golden" 2>&1; }

draw && fail "without the shipped font the labels still match: the prefix has the face: $(tr -d '\r' <"$work/golden")"
grep -q 'in the label rows' "$work/golden" || fail "the strip was not drawn: $(tr -d '\r' <"$work/golden")"

cp -r "$runtime/font" "$work/"
draw || fail "with the shipped font: $(tr -d '\r' <"$work/golden")"
tr -d '\r' <"$work/golden"
echo "without DejaVu Sans Mono in Windows, the shipped font draws the labels as the goldens have them"
