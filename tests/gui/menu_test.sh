#!/usr/bin/env bash
# The menu as a player works it by the keys: the Menu key opens it, Down reaches Language, Right
# opens its submenu beside it, and Return there picks a language; the pointer going down the menu
# opens it too. Ctrl+Q then ends the program as the close button does: exit code 0, with
# data/cfg.px and the choice of language saved.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/window_steps.sh"
ln -s "$runtime/locale" "$work/locale"
program_env=(SDL_AUDIODRIVER=dummy LANGUAGE= LC_ALL= LC_MESSAGES= LANG=C)
start_program '5\r\n3\r\n100\r\n100\r\n'
# Read at the start; only the ending can bring it back.
rm "$work/data/cfg.px"
free_pointer

# The windows of the program that show.
shown_windows() { xdotool search --onlyvisible --classname plomvex 2>/dev/null | sort; }
before=$(shown_windows)
language_submenu_steps 0.5 0.8 linux_submenu

xdotool key ctrl+q
wait_exit
[[ $rc -eq 0 ]] || fail "Ctrl+Q: exit code $rc"
[[ -e "$work/data/cfg.px" ]] || fail "Ctrl+Q did not save data/cfg.px"
[[ $(od -An -c "$work/data/cfg.px" | tr -d ' \n') == '5\r\n3\r\n'* ]] || fail "data/cfg.px holds $(od -c "$work/data/cfg.px")"
grep -qx 'language=de' "$work/data/options.txt" || fail "the submenu's Deutsch was not kept: $(cat "$work/data/options.txt")"
echo "Language's submenu opened beside the menu by the keys and picked Deutsch; Ctrl+Q ended with code 0 and saved"
