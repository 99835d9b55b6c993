#!/usr/bin/env bash
# The player's language: started under LANG=de_DE.UTF-8 the kind list and the dice speak German;
# under LANG=C the same start shows the program's own texts, as before there were catalogues.
source "$(dirname "$0")/lib.sh"
# The session bus and the accessibility bus are ours alone and end with the test.
start_accessibility_buses xdotool
ln -s "$runtime/locale" "$work/locale"

base_env=(SDL_AUDIODRIVER=dummy QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
          LANGUAGE= LC_ALL= LC_MESSAGES=)

# run_in LANG KIND KINDS FACES: three compass dice under that locale, read, closed, code 0.
run_in() {
    program_env=("${base_env[@]}" LANG="$1")
    start_program '5\r\n3\r\n100\r\n100\r\n'
    /usr/bin/python3 "$(dirname "$0")/language_client.py" "$2" "$3" "$4" || fail "under LANG=$1 (exit $?)"
    wmctrl -i -c "$wid"
    wait_exit
    [[ $rc -eq 0 ]] || fail "exit code $rc under LANG=$1"
    # Following the system is no choice of the player's: nothing is written.
    [[ ! -e "$work/data/options.txt" ]] || fail "options.txt written under LANG=$1"
}

# --help speaks the language too, before any display is opened.
help_in() { env -u DISPLAY LANGUAGE= LC_ALL= LC_MESSAGES= LANG="$1" "$program" --help; }
# Read whole before it is searched: grep -q stops at the line it wants, the program's next write
# then ends it with SIGPIPE, and pipefail takes that for the failure of the pipe.
(cd "$work" && help_in de_DE.UTF-8) | grep -F 'Maus und Tasten:' >/dev/null || fail "--help is not German under de_DE.UTF-8"
(cd "$work" && help_in C) | grep -F 'Mouse and keys:' >/dev/null || fail "--help is not the program's own under C"

run_in de_DE.UTF-8 Kompass 'Klassisch|Münze|Würfel W8|Würfel W12|Würfel W20|Kompass|Tierkreis|Farben W4|Gänge W5|Elemente' \
    'Nord|Süd|West|Ost|SO|SW|NW|NO'
run_in C Compass 'Classic|Coin|Dice D8|Dice D12|Dice D20|Compass|Zodiac|Suit D4|Patch D5|Elements' \
    'Север|Юг|Запад|Восток|ЮВ|ЮЗ|СЗ|СВ'
# A kind from a file named in data/options.txt shows at the start, after the ten in the list, its
# faces under the dice in the language: Fate's in Russian and its name too.
cp -r "$runtime/dice" "$work/"
printf 'kind=Fate\n' >"$work/data/options.txt"
program_env=("${base_env[@]}" LANG=ru_RU.UTF-8)
start_program '5\r\n3\r\n100\r\n100\r\n'
/usr/bin/python3 "$(dirname "$0")/language_client.py" Фэйт 'Классика|Стихии|Фэйт|Удача' '+|0|−' ||
    fail "a kind from a file (exit $?)"
wmctrl -i -c "$wid"
wait_exit
[[ $rc -eq 0 ]] || fail "exit code $rc with a kind from a file"
grep -qx 'kind=Fate' "$work/data/options.txt" || fail "kind=Fate not kept: $(cat "$work/data/options.txt")"
echo "German under de_DE.UTF-8, the program's own texts under C, a kind from a file in Russian"
