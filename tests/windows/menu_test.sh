#!/usr/bin/env bash
# The menu under Wine as a player works it by the keys: the Menu key opens it, Down reaches
# Language, Right opens its submenu beside it, and Return there picks a language; the pointer going
# down the menu opens it too. Ctrl+Q then ends the program as the close button does: exit code 0,
# with data/cfg.px and the choice saved.
source "$(dirname "$0")/lib.sh"
cp -r "$runtime/locale" "$work/"
start_program '5\r\n3\r\n100\r\n100\r\n'
# Read at the start; only the ending can bring it back.
rm "$work/data/cfg.px"
xdotool mousemove $((cx + 60)) $((cy + 400))
activate

# visible_boxes: "left top right bottom" of each shown window that was not there before the menu.
shown_windows() { xdotool search --onlyvisible --name '.*' 2>/dev/null | sort; }
before=$(shown_windows)
visible_boxes() {
    local w
    for w in $(comm -13 <(echo "$before") <(shown_windows)); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        echo "$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
    done | sort -n
}

xdotool key Menu
sleep 1
(( $(visible_boxes | wc -l) == 1 )) || fail "the Menu key opened $(visible_boxes | wc -l) menus"
# Roll, Roll…, Copy, History, Chances, Sound, the three sizes, then Language; Right opens it.
xdotool key Down Down Down Down Down Down Down Down Down Down Right
sleep 1
mapfile -t boxes < <(visible_boxes)
(( ${#boxes[@]} == 2 )) || fail "Right on Language left ${#boxes[@]} menus open, not the menu and its submenu"
read -r _ menu_top menu_right menu_bottom <<<"${boxes[0]}"
read -r sub_left sub_top _ _ <<<"${boxes[1]}"
# Beside its entry: right of the menu, level with a row of it.
(( sub_left >= menu_right - 8 )) || fail "the submenu at $sub_left overlaps the menu ending at $menu_right"
(( sub_top >= menu_top - 8 && sub_top < menu_bottom )) || fail "the submenu at y $sub_top is not beside the menu"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root "$PLOMVEX_SHOTS/windows_submenu.png"
# System, English, Deutsch.
xdotool key Down Down Return
sleep 1.5
(( $(visible_boxes | wc -l) == 0 )) || fail "a menu stayed open after the pick"

# On hover: the pointer going down the menu opens the submenu when it comes onto Language.
xdotool key Menu
sleep 1
read -r menu_left menu_top menu_right menu_bottom < <(visible_boxes)
for y in $(seq $((menu_top + 4)) 6 $((menu_bottom - 4))); do
    xdotool mousemove $((menu_left + 30)) "$y"
    sleep 0.2
    (( $(visible_boxes | wc -l) == 2 )) && break
done
mapfile -t boxes < <(visible_boxes)
(( ${#boxes[@]} == 2 )) || fail "no submenu opened on hover down the menu"
read -r sub_left _ _ _ <<<"${boxes[1]}"
(( sub_left >= menu_right - 8 )) || fail "on hover the submenu at $sub_left overlaps the menu ending at $menu_right"
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 1.5
(( $(visible_boxes | wc -l) == 0 )) || fail "Escape twice left a menu open"

activate
xdotool key ctrl+q
wait_exit
[[ $rc -eq 0 ]] || fail "Ctrl+Q: exit code $rc"
[[ -e "$work/data/cfg.px" ]] || fail "Ctrl+Q did not save data/cfg.px"
saved_is '5\r\n3\r\n100\r\n100\r\n'
tr -d '\r' <"$work/data/options.txt" | grep -qx 'language=de' || fail "the submenu's Deutsch was not kept: $(cat "$work/data/options.txt")"
echo "Language's submenu opened beside the menu by the keys and picked Deutsch; Ctrl+Q ended with code 0 and saved"
