#!/usr/bin/env bash
# The dice sizes under Wine: Ctrl+= makes the dice Large, Ctrl+- Normal again, keypad + Large
# again. Each time the window fits the strip with its client corner where it was, the strip is
# made at its new size, the lists and the total stand under it, and the dice are drawn to size:
# below the Normal labels, where only a Large die reaches, the strip is black at Normal and
# coloured at Large. The size is kept in data/options.txt, and data/cfg.px is as before.
source "$(dirname "$0")/lib.sh"
program_env=(PLOMVEX_TRACE=1)

start_program '0\r\n3\r\n100\r\n100\r\n'
activate
x0=$cx
y0=$cy

# client W H, the strip's and the lists' tops, and the coloured pixels below the Normal labels.
check() {
    local width=$1 height=$2 what=$3 geometry parts strip combos
    geometry=$(xwininfo -id "$wid" | awk '/Width|Height/ {printf "%s ", $2}')
    [[ "$geometry" == "$width $height " ]] || fail "$what: client area is $geometry, not $width x $height"
    client_origin
    [[ $cx -eq $x0 && $cy -eq $y0 ]] || fail "$what: the client corner moved from $x0,$y0 to $cx,$cy"
    parts=$(probe_run parts | tr -d '\r')
    strip=$(awk '$1 == "PlomvexStrip" {print $2, $3, $5}' <<<"$parts")
    [[ "$strip" == "0 0 $((height - 20))" ]] || fail "$what: the strip stands at $strip: $parts"
    combos=$(awk '$1 == "ComboBox" {print $3}' <<<"$parts" | sort -u)
    [[ "$combos" == "$((height - 20))" ]] || fail "$what: the lists stand at $combos, not under the strip: $parts"
    # Below the Normal dice's labels and above the lists: the bottom of a Large first die.
    import -window root -crop 70x10+$((cx + 60))+$((cy + 88)) +repage "$work/below.png"
    import -window root -crop "${width}x${height}+$cx+$cy" +repage "$work/$what.png"
    coloured=$(convert "$work/below.png" -colorspace gray -threshold 10% -format '%[fx:int(mean*w*h+0.5)]' info:)
}

sleep 1
check 258 120 normal
(( coloured == 0 )) || fail "at Normal something is drawn below the labels"

xdotool key ctrl+equal
sleep 1.5
check 387 170 large
(( coloured > 100 )) || fail "at Large the first die does not reach below the Normal labels"

xdotool key ctrl+minus
sleep 1.5
check 258 120 normal-again
(( coloured == 0 )) || fail "back at Normal something is drawn below the labels"

xdotool key ctrl+KP_Add
sleep 1.5
check 387 170 large-again

strips=$(grep -E '^strip ' "$work/stderr" | tr -d '\r' | paste -sd, -)
[[ "$strips" == "strip 706 100,strip 1059 150,strip 706 100,strip 1059 150" ]] ||
    fail "the strip was made as $strips"

[[ -z "${PLOMVEX_SHOTS:-}" ]] || cp "$work"/*.png "$PLOMVEX_SHOTS"/
close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
saved_is '0\r\n3\r\n100\r\n100\r\n'
grep -qx 'size=large' "$work/data/options.txt" || fail "data/options.txt holds $(cat "$work/data/options.txt")"
echo "Ctrl+= Large, Ctrl+- Normal, keypad + Large: window, strip, lists and dice to size, corner kept, size=large kept"
