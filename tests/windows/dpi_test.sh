#!/usr/bin/env bash
# Windows scaling under Wine. The strip against the goldens of the Linux build at 96, 144 and 192
# DPI. In a prefix of its own at 192 DPI (200 %), read by Wine only as a
# program starts: the window's client area, the strip and the lists' row are twice as many
# device pixels as at 96 DPI, the dice are drawn at twice the size (the large pictures), and
# data/cfg.px keeps the place in the program's own units, as at 96 DPI. At 96 DPI, a screen
# change to 192 DPI (WM_DPICHANGED, sent by a second program as Windows sends it when the window
# moves to another screen) takes the window to the suggested place at twice the size and draws
# the strip at the new ratio.
# Arguments beyond lib.sh's: plomvex_strip_golden.exe, the goldens' folder.
source "$(dirname "$0")/lib.sh"
golden_program=$(realpath "$4")
goldens=$(realpath "$5")
program_env=(PLOMVEX_TRACE=1)
shared_prefix=$WINEPREFIX
dense=""
trap 'finish; if [[ -n "$dense" ]]; then WINEPREFIX=$dense wineserver -k 2>/dev/null || true; fi' EXIT

# client W H STRIP_W STRIP_H LISTS_TOP: the client area and the parts in device pixels.
check_layout() {
    local width=$1 height=$2 strip_width=$3 strip_height=$4 lists_top=$5 what=$6 geometry parts strip combos
    geometry=$(xwininfo -id "$wid" | awk '/Width|Height/ {printf "%s ", $2}')
    [[ "$geometry" == "$width $height " ]] || fail "$what: client area is $geometry, not $width x $height"
    parts=$(probe_run parts | tr -d '\r')
    strip=$(awk '$1 == "PlomvexStrip" {print $2, $3, $4, $5}' <<<"$parts")
    [[ "$strip" == "0 0 $strip_width $strip_height" ]] || fail "$what: the strip is $strip: $parts"
    combos=$(awk '$1 == "ComboBox" {print $3}' <<<"$parts" | sort -u)
    [[ "$combos" == "$lists_top" ]] || fail "$what: the lists stand at $combos, not $lists_top: $parts"
}

# Pixels brighter than black in a box of the client area, in device pixels.
lit() {
    client_origin
    import -window root -crop "$1x$2+$((cx + $3))+$((cy + $4))" +repage "$work/lit.png"
    convert "$work/lit.png" -colorspace gray -threshold 10% -format '%[fx:int(mean*w*h+0.5)]' info:
}

# The strip drawn by the Win32 edge against the goldens of the ordinary ratio.
(cd "$work" && wine "$golden_program" "$(winepath -w "$goldens")") >"$work/golden" 2>&1 ||
    fail "96 DPI: $(tr -d '\r' <"$work/golden")"
tr -d '\r' <"$work/golden"

# At 96 DPI: the strip as always; then the screen change.
start_program '0\r\n3\r\n100\r\n100\r\n'
activate
check_layout 258 120 706 100 100 "96 DPI"
import -window root -crop 258x120+"$cx"+"$cy" +repage "$work/dpi96.png"
eval "$(xdotool getwindowgeometry --shell "$wid")"
wine "$probe" dpichanged 192 300 200 900 600
sleep 1.5
client_origin
check_layout 516 240 1412 200 200 "after WM_DPICHANGED"
# Inside the first die drawn at twice the size: beyond the strip drawn at its own size.
(( $(lit 110 20 70 110) > 1000 )) || fail "after WM_DPICHANGED the dice are not drawn at twice the size"
import -window root -crop 516x240+"$cx"+"$cy" +repage "$work/dpichanged.png"
close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"

# The strip at 144 DPI (150 %) against the ratio 1.5 golden, in a copy of the prefix: the same
# pixels as the Linux build draws there.
dense=$work/prefix144
cp -a "$shared_prefix" "$dense"
WINEPREFIX=$dense wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
(cd "$work" && WINEPREFIX=$dense wine "$golden_program" "$(winepath -w "$goldens")") >"$work/golden" 2>&1 ||
    fail "144 DPI: $(tr -d '\r' <"$work/golden")"
tr -d '\r' <"$work/golden"
WINEPREFIX=$dense wineserver -k 2>/dev/null || true
rm -rf "$dense"

# At 192 DPI from the start, in a copy of the prefix.
dense=$work/prefix192
cp -a "$shared_prefix" "$dense"
export WINEPREFIX=$dense
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
(cd "$work" && wine "$golden_program" "$(winepath -w "$goldens")") >"$work/golden" 2>&1 ||
    fail "192 DPI: $(tr -d '\r' <"$work/golden")"
tr -d '\r' <"$work/golden"
start_program '0\r\n3\r\n100\r\n100\r\n'
activate
check_layout 516 240 1412 200 200 "192 DPI"
(( $(lit 110 20 70 110) > 1000 )) || fail "192 DPI: the dice are not drawn at twice the size"
import -window root -crop 516x240+"$cx"+"$cy" +repage "$work/dpi192.png"
grep -q '^strip 706 100' "$work/stderr" || fail "the strip was not made at its own size in strip pixels"
if [[ -n "$xprobe" ]]; then
    # Over the strip the pointer is held in it, in device pixels: a move far below stops at its
    # foot, 200 device pixels down, not at the 100 of its size in the program's pixels.
    xdotool mousemove $((cx + 80)) $((cy + 150))
    sleep 0.8
    [[ $("$xprobe" cursor) == hidden ]] || fail "192 DPI: the system pointer shows over the strip"
    xdotool mousemove $((cx + 80)) $((cy + 400))
    sleep 0.5
    eval "$(xdotool getmouselocation --shell)"
    (( Y >= cy + 190 && Y < cy + 200 && X >= cx && X < cx + 516 )) || fail "192 DPI: the pointer was held at $X,$Y"
    xdotool mousemove $((cx + 80)) $((cy + 400))
    sleep 0.8
fi
# The History window is laid out for the screen too: its 900 x 400 at 100 % in device pixels,
# as much of that as the screen holds (1800 x 800 does not fit a small test screen).
activate
xdotool key ctrl+h
history=$(wait_window '^Plomvex History$' 50)
[[ -n "$history" ]] || fail "192 DPI: Ctrl+H opened no History window"
sleep 0.5
read -r width height < <(xwininfo -id "$history" | awk '/Width|Height/ {printf "%s ", $2} END {print ""}')
read -r screen_width screen_height < <(xwininfo -root | awk '/Width|Height/ {printf "%s ", $2} END {print ""}')
(( (width == 1800 || width > screen_width - 100) && (height == 800 || height > screen_height - 100) )) ||
    fail "192 DPI: the History window's client area is $width x $height, not 1800 x 800 or the screen's"
import -window root "$work/history192.png"
xdotool key Escape
sleep 0.5
activate
# Large at 200 %: three device pixels to a picture's pixel, smoothly from the large pictures.
xdotool key ctrl+equal
sleep 1.5
check_layout 774 340 2118 300 300 "192 DPI, Large"
close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
saved_is '0\r\n3\r\n100\r\n100\r\n'
[[ -z "${PLOMVEX_SHOTS:-}" ]] || cp "$work"/*.png "$PLOMVEX_SHOTS"/
echo "96 DPI as always, WM_DPICHANGED to 192 redrawn at twice the size, 192 DPI twice the device pixels, cfg.px in the program's units"
