#!/usr/bin/env bash
# The command line is answered before any display is opened: every case runs with no display
# at all, as in a plain terminal. Each row: arguments, exit code, stdout's first line, stderr.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$("$(dirname "$0")/../../tools/project-version")

rows=(
    "--version|0|plomvex $version|"
    "-v|0|plomvex $version|"
    "--help|0|Usage: plomvex [options]|"
    "--mute --help|0|Usage: plomvex [options]|"
    "--loud|2||plomvex: unknown option '--loud'; see 'plomvex --help'"
    "--mute -x|2||plomvex: unknown option '-x'; see 'plomvex --help'"
    "Кубик|2||plomvex: unexpected argument 'Кубик'; see 'plomvex --help'"
    "--mute hello|2||plomvex: unexpected argument 'hello'; see 'plomvex --help'"
    # Dice as plain arguments open no window.
    "--seed 1 3*2|0|3*2: 3 * 2 = 6|"
    "--mute -t 7 --seed 3|0|7|"
    "--fairness 1000|0|kind      faces        rolls     smallest      largest chi-square  df        p verdict|"
    "--fairness many|2||plomvex: --fairness takes a number of rolls from 1 to 1000000000000, not 'many'; see 'plomvex --help'"
    # Options pass the command line; then the missing display ends the run, as before.
    "--mute|1||plomvex: no display to open a window on (DISPLAY is not set)"
    "|1||plomvex: no display to open a window on (DISPLAY is not set)"
)
for row in "${rows[@]}"; do
    IFS='|' read -r args code out err <<< "$row"
    rc=0
    # shellcheck disable=SC2086  # the arguments are words
    (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" $args \
        >"$work/out" 2>"$work/err") || rc=$?
    [[ $rc == "$code" ]] || fail "'$args': exit code $rc, expected $code"
    [[ "$(head -1 "$work/out")" == "$out" ]] || fail "'$args': stdout starts '$(head -1 "$work/out")'"
    [[ "$(cat "$work/err")" == "$err" ]] || fail "'$args': stderr '$(cat "$work/err")'"
    [[ -z "$err" || $(wc -l < "$work/err") == 1 ]] || fail "'$args': more than one line on stderr"
    [[ ! -e "$work/data" ]] || fail "'$args': settings were written"
done

# The help names every option, the keys and where the settings are kept.
env -u DISPLAY "$program" --help > "$work/help"
for part in --help --version --mute --total "--roll -" "Return, Enter" Ctrl+C "Menu key" data/cfg.px; do
    grep -qF -- "$part" "$work/help" || fail "the help does not mention $part"
done
# Every kind once, rolled a thousand times each.
env -u DISPLAY "$program" --fairness 1000 > "$work/fairness"
# The table with a verdict a row, a blank line, and what a thousand rolls of each kind can find.
[[ $(wc -l < "$work/fairness") == 22 ]] || fail "--fairness printed $(cat "$work/fairness")"
[[ $(sed -n 2,11p "$work/fairness" | grep -cE '^.{9} +[0-9]+ +1000 .* (Consistent with fair dice\.|Unusual: .*)$') == 10 ]] ||
    fail "--fairness rows: $(cat "$work/fairness")"
[[ $(sed -n 13,22p "$work/fairness" | grep -c ': What 1000 rolls can find: ') == 10 ]] ||
    fail "--fairness, what the rolls can find: $(cat "$work/fairness")"
# One roll of each kind judges nothing, and says so.
env -u DISPLAY "$program" --fairness 1 > "$work/fairness"
[[ $(sed -n 2p "$work/fairness") == *" Not enough rolls to judge yet: 29 more rolls of this kind needed." ]] ||
    fail "--fairness 1: $(sed -n 2p "$work/fairness")"

# A table or a judgement that cannot be written is no success.
rc=0
env -u DISPLAY "$program" --fairness 10 > /dev/full 2> "$work/err" || rc=$?
[[ $rc == 1 && $(cat "$work/err") == "plomvex: cannot write to the standard output" ]] ||
    fail "--fairness to a full disk: exit $rc, $(cat "$work/err")"
rc=0
echo 6 | "$program" --check-dice d6 > /dev/full 2> "$work/err" || rc=$?
[[ $rc == 1 ]] || fail "--check-dice to a full disk: exit $rc"

# A player's own dice, from the standard input and from a file; a result the kind cannot show
# is named where it stands.
printf '# my d6\n1 2 3 4 5 6\n\n6,6 , 1\r\n' > "$work/rolls.txt"
rc=0
"$program" --check-dice d6 < "$work/rolls.txt" > "$work/out" 2> "$work/err" || rc=$?
[[ $rc == 0 && ! -s "$work/err" ]] || fail "--check-dice from the standard input: exit $rc, $(cat "$work/err")"
[[ $(head -1 "$work/out") == "d6: 9 dice rolled" && $(sed -n 7p "$work/out") == "  6  3" ]] ||
    fail "--check-dice printed $(cat "$work/out")"
grep -qx "Not enough rolls to judge yet: 21 more rolls of this kind needed." "$work/out" ||
    fail "--check-dice gave no verdict: $(cat "$work/out")"
grep -q "^Until then no die is called unusual; about [0-9]* rolls find " "$work/out" ||
    fail "--check-dice did not say what the rolls could find: $(cat "$work/out")"
printf 'Север\nЮг Запад  Нигде\n' > "$work/compass.txt"
rc=0
(cd "$work" && "$program" --check-dice Compass compass.txt > "$work/out" 2> "$work/err") || rc=$?
[[ $rc == 2 && ! -s "$work/out" ]] || fail "--check-dice with a face Compass does not have: exit $rc"
[[ $(cat "$work/err") == "plomvex: 'compass.txt', line 2, column 11: 'Нигде' is no face of Compass, which shows Север, Юг, Запад, Восток, ЮВ, ЮЗ, СЗ, СВ" ]] ||
    fail "--check-dice told $(cat "$work/err")"
# Kinds from files: the shipped ones in dice/ beside image/ and the player's in data/dice/, each
# hostile one told in one line while the rest roll, a FIFO without waiting for a writer.
kinds=$work/kinds
mkdir -p "$kinds/dice" "$kinds/data/dice"
cp "$(dirname "$program")"/runtime/dice/*.txt "$kinds/dice/"
cp -r "$(dirname "$program")"/runtime/locale "$kinds/"
printf 'name=Weather\nname[de]=Wetter\nRain\nRain\nSun\nRain [de]=Regen\nSun [de]=Sonne\n' > "$kinds/data/dice/Weather.txt"
printf 'name=oracle\nA\nB\n' > "$kinds/data/dice/again.txt"
printf 'name=Odd\nA = 1\nB = two\n' > "$kinds/data/dice/broken.txt"
head -c 70000 /dev/zero | tr '\0' 'a' > "$kinds/data/dice/big.txt"
mkfifo "$kinds/data/dice/pipe.txt"
mkdir "$kinds/data/dice/folder.txt"
rc=0
(cd "$kinds" && timeout 10 "$program" --seed 5 --roll '3dWeather;4dfate+1;2dBoon+2dBane;1dHitLocation' > out 2> err) || rc=$?
[[ $rc == 0 ]] || fail "kinds from files: exit code $rc, $(cat "$kinds/err")"
diff <(cat "$kinds/err") - <<'TOLD' || fail "kinds from files: stderr differs (< told, > expected)"
plomvex: data/dice/again.txt: the name 'oracle' is already taken by dice/Oracle.txt
plomvex: data/dice/big.txt: larger than 64 KiB
plomvex: data/dice/broken.txt: line 3: 'two' after '=' is no whole number from -1000000 to 1000000
plomvex: data/dice/folder.txt: not a regular file (a folder, a FIFO or a device)
plomvex: data/dice/pipe.txt: not a regular file (a folder, a FIFO or a device)
TOLD
grep -qxE '3dWeather: \[(Rain|Sun), (Rain|Sun), (Rain|Sun)\]' "$kinds/out" || fail "3dWeather printed $(cat "$kinds/out")"
grep -qxE '4dFate\+1: \[([−0+](, )?){4}\] \+ 1 = -?[0-5]' "$kinds/out" || fail "4dFate+1 printed $(cat "$kinds/out")"
grep -qE '^2dBoon\+2dBane: \[.*\] — ' "$kinds/out" || fail "2dBoon+2dBane printed no tally: $(cat "$kinds/out")"
# Each answer is kept before it is looked at: a grep that stops at its match must not end the
# program's writing.
(cd "$kinds" && "$program" --seed 5 --json --roll 2dBoon+2dBane > out 2>/dev/null)
grep -q '"tally":{"Success":[0-9],"Edge":[0-9],"Failure":[0-9],"Hitch":[0-9]}' "$kinds/out" || fail "--json gave no tally"
(cd "$kinds" && LANGUAGE=de LANG=de_DE.UTF-8 LC_ALL= "$program" --seed 5 --roll 6dWeather > out 2>/dev/null)
grep -qE '^6dWeather: \[(Regen|Sonne)' "$kinds/out" || fail "6dWeather is not in German: $(cat "$kinds/out")"
(cd "$kinds" && "$program" --odds 1dHitLocation > out 2>/dev/null)
grep -qx '       1   40.0000 %   40.0000 %  ###########################' "$kinds/out" ||
    fail "--odds 1dHitLocation does not weigh the torso four times: $(cat "$kinds/out")"
# A name already the program's is refused; the dice it would have been are not there.
printf 'name=Compass\nA\nB\n' > "$kinds/data/dice/compass.txt"
rc=0
(cd "$kinds" && "$program" --roll 1dOdd > out 2> err) || rc=$?
[[ $rc == 2 && ! -s "$kinds/out" ]] || fail "1dOdd: exit code $rc"
grep -qx "plomvex: data/dice/compass.txt: the name 'Compass' is already one of the program's own kinds" "$kinds/err" ||
    fail "a kind named Compass: $(cat "$kinds/err")"
grep -q "^plomvex: column 3: no kind of die is called 'Odd'; the kinds are .*, Story, Weather$" "$kinds/err" || fail "1dOdd: $(cat "$kinds/err")"
# --fairness and --check-dice take them too, a face written four times expected four times as often.
(cd "$kinds" && "$program" --fairness 2000 --seed 1 > out 2>/dev/null)
grep -qE '^HitLocation +4 +2000 ' "$kinds/out" || fail "--fairness has no HitLocation row: $(cat "$kinds/out")"
printf 'Torso Torso Torso Torso Head Arms Arms Legs Legs Legs\n%.0s' $(seq 10) > "$kinds/hits.txt"
(cd "$kinds" && "$program" --check-dice HitLocation hits.txt > out 2>/dev/null)
grep -qx 'Consistent with fair dice.' "$kinds/out" || fail "--check-dice HitLocation: $(cat "$kinds/out")"
# --help names the kinds read from the files under the ten, the refused ones left out and told
# nowhere; without them it is the help of a folder with no kind files, byte for byte.
rc=0
(cd "$kinds" && timeout 10 env -u DISPLAY "$program" --help > help 2> err) || rc=$?
[[ $rc == 0 && ! -s "$kinds/err" ]] || fail "--help with kind files: exit code $rc, $(cat "$kinds/err")"
grep -qxF '                    kinds from files: Bane, Boon, Fate, HitLocation, Oracle, Story, Weather' "$kinds/help" ||
    fail "--help does not name the kinds from files: $(grep -A3 3dCompass "$kinds/help")"
grep -vxF '                    kinds from files: Bane, Boon, Fate, HitLocation, Oracle, Story, Weather' "$kinds/help" |
    cmp -s - "$work/help" || fail "--help with kind files differs elsewhere: $(diff "$work/help" "$kinds/help")"
grep -q 'kinds from files' "$work/help" && fail "--help names kinds from files where there are none"
echo "options answered without a display"
