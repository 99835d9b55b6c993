#!/usr/bin/env bash
# The console and the endings under Wine. --help, --version, a wrong option, --roll and --odds
# write the same bytes with the same exit codes as the Linux program ($PLOMVEX_LINUX_PROGRAM),
# also through a pipe, but for the last line of --help, which names each system's own start
# folder.
# Ctrl+C, Ctrl+Break and the closing of the console it was started from, and the session's end
# (also with the menu or a box open), save the choices and end the program with 0.
source "$(dirname "$0")/lib.sh"
linux=${PLOMVEX_LINUX_PROGRAM:-}

# answer WORD...: the Windows program's stdout, stderr and exit code, through pipes.
answer() {
    local rc=0
    wine "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
    echo "$rc"
}
cases=(
    "--help"
    "--version"
    "--no-such-option"
    "--roll 3d6+2;2d20kh1 --seed 7"
    "--roll 4dF --json --seed 11"
    "--roll 2d --seed 1"
    "--odds 2d6+1;4dF;3d6! --json"
    "--odds 2d20kh1+5;3dCompass[way]"
    "--odds 2d"
    "--odds 1000d1000"
    "--fairness 1 --seed 3"
    "--fairness 400 --seed 5"
    "3d6 2d6+1 --seed 7"
    "-t --roll 3x2d6;2dCoin --seed 3"
    "--seed 4 -r 3d6!!>=5;4d6!p;advr1;1d20+5#hit;4dFkh2"
    "--json --seed 9 3dCompass"
    "hello"
)
for row in "${cases[@]}"; do
    read -r -a words <<< "$row"
    rc=$(answer "${words[@]}")
    if [[ -n "$linux" ]]; then
        expected_rc=0
        "$linux" "${words[@]}" >"$work/linux_out" 2>"$work/linux_err" </dev/null || expected_rc=$?
        # Each ends its --help with where its own way of starting the program starts it.
        if [[ $row == --help ]]; then
            grep -qx "The Start menu's Plomvex starts it in the folder it is installed in." "$work/out" ||
                fail "--help does not say where the Start menu starts the program"
            sed -i '$d' "$work/out" "$work/linux_out"
        fi
        [[ $rc -eq $expected_rc ]] || fail "$row: exit code $rc, on Linux $expected_rc"
        cmp -s "$work/out" "$work/linux_out" || fail "$row: printed $(head -c 300 "$work/out"), on Linux $(head -c 300 "$work/linux_out")"
        cmp -s "$work/err" "$work/linux_err" || fail "$row: told $(head -c 300 "$work/err"), on Linux $(head -c 300 "$work/linux_err")"
    else
        [[ -s "$work/out" || -s "$work/err" ]] || fail "$row: printed nothing"
    fi
    echo "$row: exit code $rc"
done
grep -q '^Usage: plomvex' <<< "$(wine "$program" --help)" || fail "--help printed no usage"
# With kind files in the folder it starts in, --help names them under the ten, as on Linux.
mkdir -p "$work/kinds/data/dice"
printf 'name=Weather\r\nRain\r\nSun\r\n' > "$work/kinds/data/dice/Weather.txt"
(cd "$work/kinds" && wine "$program" --help </dev/null) > "$work/out"
grep -qxF '                    kinds from files: Weather' "$work/out" || fail "--help does not name Weather: $(grep -A3 3dCompass "$work/out")"
if [[ -n "$linux" ]]; then
    (cd "$work/kinds" && "$linux" --help </dev/null) > "$work/linux_out"
    sed -i '$d' "$work/out" "$work/linux_out"
    cmp -s "$work/out" "$work/linux_out" || fail "--help with kind files differs from Linux's: $(diff "$work/out" "$work/linux_out")"
fi

# From cmd, as the README tells: start /b /wait hands cmd's output on, a pipe too; start /wait
# prints in a terminal (through a pipe Wine gives cmd a console without a screen, and start
# hands the program no output, as it does for a console program).
rolled="2d6: [3, 1] = 4"
[[ -n "$linux" ]] && rolled=$("$linux" --roll 2d6 --seed 1)
from_cmd() { (cd "$(dirname "$program")" && wine cmd /c "$1 $(basename "$program") --roll 2d6 --seed 1" </dev/null) | tr -d '\r'; }
got=$(from_cmd "start /b /wait")
[[ $got == "$rolled" ]] || fail "start /b /wait through a pipe printed '$got', not '$rolled'"
if command -v script >/dev/null; then
    got=$(cd "$(dirname "$program")" &&
          script -qec "wine cmd /c \"start /wait $(basename "$program") --roll 2d6 --seed 1\"" /dev/null </dev/null |
          tr -d '\r' | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b\][^\x07]*\x07//g')
    grep -qxF "$rolled" <<<"$got" || fail "start /wait in a terminal printed '$got', not '$rolled'"
    echo "from cmd: start /b /wait through a pipe and start /wait in a terminal print the roll"
else
    echo "from cmd: start /b /wait through a pipe prints the roll (no script(1) for a terminal)"
fi

# --check-dice reads what a player's own die showed from a file or the standard input (a
# spreadsheet's CR LF, face words in the program's words) and answers as on Linux.
printf '# my d6\r\n1 2 3 4 5 6\r\n6,6;1\r\n' > "$work/rolls.txt"
printf 'Север Юг\nЮг Нигде\n' > "$work/compass.txt"
checks=("d6 rolls.txt||0" "Compass compass.txt||2" "d6 -|rolls.txt|0" "Compass|compass.txt|2" "2d6||2")
for row in "${checks[@]}"; do
    IFS='|' read -r args input expected_rc <<< "$row"
    read -r -a words <<< "$args"
    rc=0
    (cd "$work" && wine "$program" --check-dice "${words[@]}" <"${input:-/dev/null}" >out 2>err) || rc=$?
    [[ $rc -eq $expected_rc ]] || fail "--check-dice $args: exit code $rc, expected $expected_rc: $(cat "$work/err")"
    if [[ -n "$linux" ]]; then
        (cd "$work" && "$linux" --check-dice "${words[@]}" <"${input:-/dev/null}" >linux_out 2>linux_err) || true
        cmp -s "$work/out" "$work/linux_out" || fail "--check-dice $args: printed $(head -c 300 "$work/out"), on Linux $(head -c 300 "$work/linux_out")"
        cmp -s "$work/err" "$work/linux_err" || fail "--check-dice $args: told $(head -c 300 "$work/err"), on Linux $(head -c 300 "$work/linux_err")"
    fi
    echo "--check-dice $args: exit code $rc"
done
(cd "$work" && wine "$program" --check-dice d6 rolls.txt) |
    grep -qx "Not enough rolls to judge yet: 21 more rolls of this kind needed." || fail "--check-dice gave no verdict"

# Kinds from files, the shipped ones and the player's, hostile ones among them (a FIFO, a folder,
# one too large, a name taken, a fault at its line), answered as on Linux, in two languages.
if [[ -n "$linux" ]]; then
    kinds=$work/kinds
    mkdir -p "$kinds/data/dice"
    cp -r "$runtime/dice" "$runtime/locale" "$kinds/"
    printf 'name=Weather\nname[de]=Wetter\nRain\nRain\nSun\nRain [de]=Regen\nSun [de]=Sonne\n' > "$kinds/data/dice/Weather.txt"
    printf 'name=oracle\nA\nB\n' > "$kinds/data/dice/again.txt"
    printf 'name=Odd\r\nA = 1\r\nB = two\r\n' > "$kinds/data/dice/broken.txt"
    head -c 70000 /dev/zero | tr '\0' 'a' > "$kinds/data/dice/big.txt"
    mkfifo "$kinds/data/dice/pipe.txt"
    mkdir "$kinds/data/dice/folder.txt"
    printf 'Torso Torso Torso Torso Head Arms Arms Legs Legs Legs\n%.0s' $(seq 5) > "$kinds/hits.txt"
    kind_rows=("--seed 5 --roll 3dWeather;4dfate+1;2dBoon+2dBane;2dOracle;3dStory"
               "--seed 5 --json --roll 2dBoon+2dBane;3dWeather;2dFate"
               "--odds 1dHitLocation;1dBoon+1dBane;2dFate"
               "--fairness 300 --seed 2"
               "--check-dice HitLocation hits.txt")
    for language in C de_DE.UTF-8; do
        for row in "${kind_rows[@]}"; do
            read -r -a words <<< "$row"
            rc=0
            (cd "$kinds" && LC_ALL= LANGUAGE= LANG=$language timeout 60 wine "$program" "${words[@]}" </dev/null >out 2>err) || rc=$?
            expected_rc=0
            (cd "$kinds" && LC_ALL= LANGUAGE= LANG=$language "$linux" "${words[@]}" </dev/null >linux_out 2>linux_err) || expected_rc=$?
            [[ $rc -eq $expected_rc ]] || fail "$row under $language: exit code $rc, on Linux $expected_rc"
            cmp -s "$kinds/out" "$kinds/linux_out" || fail "$row under $language: printed $(head -c 300 "$kinds/out"), on Linux $(head -c 300 "$kinds/linux_out")"
            cmp -s "$kinds/err" "$kinds/linux_err" || fail "$row under $language: told $(cat "$kinds/err"), on Linux $(cat "$kinds/linux_err")"
            [[ $(wc -l < "$kinds/err") == 5 ]] || fail "$row under $language: told $(cat "$kinds/err")"
            echo "kinds from files, $row under $language: $(head -1 "$kinds/out")"
        done
    done
fi

# Dice from the standard input, and in the player's language, as on Linux.
if [[ -n "$linux" ]]; then
    cp -r "$runtime/locale" "$work/"
    printf '1d6\r\n\n# a note\n2d\n3dCoin' > "$work/lines"
    for language in C de_DE.UTF-8 fr_FR.UTF-8; do
        rc=0
        (cd "$work" && LC_ALL= LANGUAGE= LANG=$language wine "$program" --seed 5 --roll - 2dZodiac+1 3dCompass <"$work/lines" \
            >"$work/out" 2>"$work/err") || rc=$?
        expected_rc=0
        (cd "$work" && LC_ALL= LANGUAGE= LANG=$language "$linux" --seed 5 --roll - 2dZodiac+1 3dCompass <"$work/lines" \
            >"$work/linux_out" 2>"$work/linux_err") || expected_rc=$?
        [[ $rc -eq $expected_rc && $rc -eq 2 ]] || fail "--roll - under $language: exit code $rc, on Linux $expected_rc"
        cmp -s "$work/out" "$work/linux_out" || fail "--roll - under $language: printed $(cat "$work/out"), on Linux $(cat "$work/linux_out")"
        cmp -s "$work/err" "$work/linux_err" || fail "--roll - under $language: told $(cat "$work/err"), on Linux $(cat "$work/linux_err")"
        echo "--roll - under $language: $(head -1 "$work/out")"
    done
    rm -rf "$work/locale"
fi

# Each line is answered as soon as it is read, from a pipe that stays open.
mkfifo "$work/in"
(wine "$program" --seed 2026 --roll - <"$work/in" >"$work/live" 2>"$work/live_err") &
reader=$!
exec 3>"$work/in"
lines() {
    for _ in $(seq 300); do
        [[ -f "$1" && $(tr -d '\r' < "$1" | wc -l) -ge $2 ]] && return 0
        sleep 0.1
    done
    fail "--roll - did not answer line $2 while the input stayed open: '$(cat "$1")'"
}
echo 1d6 >&3
lines "$work/live" 1
echo 1d4 >&3
lines "$work/live" 2
exec 3>&-
rc=0
wait "$reader" || rc=$?
[[ $rc == 0 && "$(cat "$work/live")" == $'1d6: [6] = 6\n1d4: [1] = 1' ]] ||
    fail "--roll - from a pipe: exit code $rc, stdout '$(cat "$work/live")'"
echo "--roll - answered each line as it came"

# Nothing said to a full disk passes for a success.
for args in --help --version "--fairness 10" "-r 1d6"; do
    rc=0
    # shellcheck disable=SC2086  # the arguments are words
    wine "$program" $args >/dev/full 2>"$work/err" || rc=$?
    [[ $rc == 1 && -s "$work/err" ]] || fail "$args >/dev/full: exit code $rc, stderr '$(cat "$work/err")'"
done
echo "a failed write is told, with exit code 1"

# Endings from the console: the program shares a console with the probe, which sends the key
# while the menu, a box or a question is open, or nothing. What is open closes as dismissed (no
# entry runs, no question is answered yes), the choices are saved and the exit code is 0.
open_nothing() { :; }
open_menu() { xdotool key Menu; }
open_about() { xdotool key Menu; sleep 1; xdotool key Up Up Return; }
open_clear_question() { xdotool key ctrl+h; sleep 1.5; xdotool key Tab space; }
# ending KEY OPENED: the program started by the probe, which sends KEY 6 s after the window came.
ending() {
    local key=$1 opened=$2 sent=0 code name="Ctrl+$1"
    [[ $key == close ]] && name="the console's closing"
    printf '%b' '1\r\n2\r\n100\r\n100\r\n' > "$work/data/cfg.px"
    printf '2026-12-15 10:00:00  Coin: Heads\n' > "$work/data/history.txt"
    (cd "$work" && wine "$probe" ctrl "$key" 6000 "$program" >"$work/probe_out" 2>"$work/probe_err") &
    local prober=$!
    wid=$(wait_window "$kTitle")
    [[ -n "$wid" ]] || fail "$opened: the window did not appear"
    sleep 1
    client_origin
    activate
    "$opened"
    wait "$prober" || sent=$?
    code=$(tr -d '\r' <"$work/probe_out")
    [[ $sent -eq 0 ]] || fail "$name, $opened: the probe failed: $(cat "$work/probe_err")"
    [[ "$code" == 0 ]] || fail "$name, $opened: the program ended with '$code'"
    saved_is '1\r\n2\r\n100\r\n100\r\n'
    [[ $(cat "$work/data/history.txt") == "2026-12-15 10:00:00  Coin: Heads" ]] || fail "$opened: the history changed"
    echo "$name, $opened: saved and ended with 0"
}
for opened in open_nothing open_menu open_about open_clear_question; do ending c "$opened"; done
# Wine 8's console refuses Ctrl+Break and tells nobody of its closing: the probe delivers both
# as Windows' console host does (a note on its error output says so).
ending break open_nothing
ending close open_nothing
ending close open_about

# Ctrl+C where nothing can be saved: no box waits for a person, the message goes to the error
# output and the program ends with 0. Root writes through file modes: for root, data/ is a
# read-only mount.
mounted=""
trap 'if [[ -n "$mounted" ]]; then umount "$mounted" 2>/dev/null || true; fi; finish' EXIT
printf '%b' '1\r\n2\r\n100\r\n100\r\n' > "$work/data/cfg.px"
rm -f "$work/data/history.txt"
unwritable=1
if [[ $(id -u) -ne 0 ]]; then
    chmod a-w "$work/data/cfg.px" "$work/data"
elif mount -t tmpfs -o size=64k tmpfs "$work/data" 2>/dev/null; then
    mounted=$work/data
    printf '%b' '1\r\n2\r\n100\r\n100\r\n' > "$work/data/cfg.px"
    mount -o remount,ro "$work/data" || unwritable=0
else
    unwritable=0
fi
if [[ $unwritable -eq 1 ]]; then
    code=$(cd "$work" && wine "$probe" ctrl c 3000 "$program" 2>"$work/probe_err" | tr -d '\r')
    [[ "$code" == 0 ]] || fail "Ctrl+C with nothing saved: the program ended with '$code'"
    grep -q '^plomvex: Невозможно сохранить изменения в файл cfg.px' "$work/probe_err" ||
        fail "Ctrl+C with nothing saved told: $(cat "$work/probe_err")"
    [[ -z $(xdotool search --name '^Error$' 2>/dev/null || true) ]] || fail "a box was left open"
    echo "Ctrl+C with nothing saved: told on the error output, ended with 0"
    [[ -n "$mounted" ]] && umount "$mounted"
    mounted=""
    [[ $(id -u) -ne 0 ]] && chmod u+w "$work/data" "$work/data/cfg.px"
else
    echo "Ctrl+C with nothing saved: no read-only folder can be made here, skipped"
fi

# The session's end with the menu open: saved, and ended with 0.
start_program '3\r\n4\r\n100\r\n100\r\n'
activate
open_menu
sleep 1
wine "$probe" endsession
wait_exit
[[ $rc -eq 0 ]] || fail "the session's end gave exit code $rc"
saved_is '3\r\n4\r\n100\r\n100\r\n'
echo "the session's end with the menu open saved and ended with 0"

# With no sound device (Wine's audio drivers kept from the program), the line that the dice roll
# silently reaches the console the program was started from, as every other line does.
rc=0
(cd "$work" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv,wineoss.drv,winecoreaudio.drv=d" \
    wine "$probe" console 3000 "$program" >"$work/console_out" 2>"$work/console_err") || rc=$?
[[ $rc -eq 0 ]] || fail "the probe failed ($rc): $(cat "$work/console_err")"
shown=$(tr -d '\r' <"$work/console_out")
[[ $(head -1 <<<"$shown") == 0 ]] || fail "started from a console, the program ended with '$(head -1 <<<"$shown")'"
grep -qx 'plomvex: no sound output, the dice roll silently' <<<"$shown" ||
    fail "without a sound device the console shows: $(tail -n +2 <<<"$shown")"
echo "without a sound device the console says that the dice roll silently"
