#!/usr/bin/env bash
# The menu under Wine as a player works it by the keys: the Menu key opens it, Down reaches
# Language, Right opens its submenu beside it, and Return there picks a language; the pointer going
# down the menu opens it too. Ctrl+Q then ends the program as the close button does: exit code 0,
# with data/cfg.px and the choice saved.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../gui/window_steps.sh"
cp -r "$runtime/locale" "$work/"
start_program '5\r\n3\r\n100\r\n100\r\n'
# Read at the start; only the ending can bring it back.
rm "$work/data/cfg.px"
xdotool mousemove $((cx + 60)) $((cy + 400))
activate

# Every window that shows on the display.
shown_windows() { xdotool search --onlyvisible --name '.*' 2>/dev/null | sort; }
before=$(shown_windows)
language_submenu_steps 1 1.5 windows_submenu

activate
xdotool key ctrl+q
wait_exit
[[ $rc -eq 0 ]] || fail "Ctrl+Q: exit code $rc"
[[ -e "$work/data/cfg.px" ]] || fail "Ctrl+Q did not save data/cfg.px"
saved_is '5\r\n3\r\n100\r\n100\r\n'
tr -d '\r' <"$work/data/options.txt" | grep -qx 'language=de' || fail "the submenu's Deutsch was not kept: $(cat "$work/data/options.txt")"
echo "Language's submenu opened beside the menu by the keys and picked Deutsch; Ctrl+Q ended with code 0 and saved"
