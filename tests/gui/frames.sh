# Shared by the Linux and the Wine window tests of the secondary windows: the frames of two
# windows as the window manager has them. Needs $wid (the main window), $side_window (the History
# or the Chances window) and fail().
screen_width=$(xwininfo -root | awk '/^  Width:/ {print $2}')
screen_height=$(xwininfo -root | awk '/^  Height:/ {print $2}')

# frame WINDOW: "x y width height" of the window's outer frame on the screen, from its client area
# and the frame extents the window manager gives it.
frame() {
    local info x y w h extents left right top bottom
    info=$(xwininfo -id "$1")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/^  Width:/ {print $2}' <<<"$info")
    h=$(awk '/^  Height:/ {print $2}' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    read -r left right top bottom <<<"${extents:-0 0 0 0}"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# apart WHEN: the frames of the main and the side window do not overlap, and the side window's
# frame lies inside the screen.
apart() {
    local mx my mw mh hx hy hw hh
    read -r mx my mw mh <<<"$(frame "$wid")"
    read -r hx hy hw hh <<<"$(frame "$side_window")"
    echo "$1: main $mx $my ${mw}x$mh, History $hx $hy ${hw}x$hh"
    if ((hx < mx + mw && mx < hx + hw && hy < my + mh && my < hy + hh)); then
        fail "$1: the History window ($hx $hy ${hw}x$hh) overlaps the main window ($mx $my ${mw}x$mh)"
    fi
    ((hx >= 0 && hy >= 0 && hx + hw <= screen_width && hy + hh <= screen_height)) ||
        fail "$1: the History window ($hx $hy ${hw}x$hh) is not inside the ${screen_width}x$screen_height screen"
}

# clear_of WINDOW OTHER WHEN: the frames of two windows do not overlap.
clear_of() {
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah <<<"$(frame "$1")"
    read -r bx by bw bh <<<"$(frame "$2")"
    echo "$3: $ax $ay ${aw}x$ah and $bx $by ${bw}x$bh"
    if ((ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah)); then
        fail "$3: the windows overlap ($ax $ay ${aw}x$ah and $bx $by ${bw}x$bh)"
    fi
}
