#!/usr/bin/env bash
# Dice rolled in a plain terminal: no display at all, nothing written to the settings. Each row:
# arguments (split at spaces), exit code, the whole of stdout, the whole of stderr.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

run() {
    rc=0
    (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" \
        >"$work/out" 2>"$work/err") || rc=$?
    [[ ! -e "$work/data" ]] || fail "'$*': settings were written"
}

nl=$'\n'
bar40=$(printf '#%.0s' {1..40})
rows=(
    "--seed 2026 --roll 4d6d1|0|4d6dl1: [6, ~1~, 4, 3] = 13|"
    "--seed 2026 -r 4d6dl1 --mute|0|4d6dl1: [6, ~1~, 4, 3] = 13|"
    "--seed=2026 -r 2d20kh1+5;3dZodiac|0|2d20kh1+5: [2, ~1~] + 5 = 7${nl}3dZodiac: [Козерог, Близ-цы, Близ-цы]|"
    "--seed 2026 -r 1d6 -r 4d6x -r 1d6|2|1d6: [6] = 6${nl}1d6: [1] = 1|plomvex: column 4: unexpected 'x'${nl}  4d6x${nl}     ^"
    "--seed 2026 -r 2dCoin+1|2||plomvex: column 1: Coin dice show words, not numbers: they take no part in arithmetic${nl}  2dCoin+1${nl}  ^"
    "-r 1000x1000d6|2||plomvex: column 6: more than 10,000 dice${nl}  1000x1000d6${nl}       ^"
    "--json|2||plomvex: --json goes with --roll; see 'plomvex --help'"
    "--roll|2||plomvex: missing value after '--roll'; see 'plomvex --help'"
    "--seed x -r 1d6|2||plomvex: --seed wants a whole number from 0 to 18446744073709551615, not 'x'; see 'plomvex --help'"
    "--odds 1d2|0|1d2:${nl}  value     exactly    at least${nl}      1   50.0000 %  100.0000 %  $bar40${nl}      2   50.0000 %   50.0000 %  $bar40${nl}  mean 1.5000, standard deviation 0.5000|"
    "--odds 2dCoin+1|2||plomvex: column 1: Coin dice show words, not numbers: they take no part in arithmetic${nl}  2dCoin+1${nl}  ^"
    "--odds 1000d1000|2||plomvex: column 1: too large to work out exactly${nl}  1000d1000${nl}  ^"
    "--odds 1d6/(1d2-1)|2||plomvex: column 4: division by zero${nl}  1d6/(1d2-1)${nl}     ^"
    "--odds 1d6 --roll 1d6|2||plomvex: --roll and --odds go in separate runs; see 'plomvex --help'"
    # Plain arguments are rolled as --roll rolls them, in the order written.
    "--seed 2026 -r 1d6 2d6|0|1d6: [6] = 6${nl}2d6: [1, 4] = 5|"
    "--seed 2026 3d6 2d6+1|0|3d6: [6, 1, 4] = 11${nl}2d6+1: [3, 3] + 1 = 7|"
    "--seed 2026 -r 4d6!! -- -1d4|0|4d6!!: [7!!, 4, 3, 3] = 17${nl}-1d4: -[2] = -2|"
    "hello|2||plomvex: unexpected argument 'hello'; see 'plomvex --help'"
    "--seed 2026 3d6 hello|2||plomvex: unexpected argument 'hello'; see 'plomvex --help'"
    # Only the results: a number, or the faces of words.
    "--seed 2026 -t 3x2d6;2dCoin 1d20|0|7${nl}7${nl}7${nl}Орёл, Решка${nl}1|"
    "--seed 2026 --total --json 1d6|0|{\"expression\":\"1d6\",\"rolls\":[{\"shown\":\"[6]\",\"pools\":[{\"pool\":\"1d6\",\"dice\":[{\"value\":6}]}],\"result\":6}]}|"
    "-t|2||plomvex: --total goes with --roll; see 'plomvex --help'"
    # Comments, compounding and penetrating dice, a reroll written straight after adv.
    "--seed 2026 -r 1d20+5#hit;3d6!!;3d6!p;advro1;4dFkh3|0|1d20+5 # hit: [2] + 5 = 7${nl}3d6!!: [1, 4, 3] = 8${nl}3d6!p: [3, 4, 1] = 8${nl}2d20ro1kh1: [18, ~1~, ~5~] = 18${nl}4dFkh3: [+1, 0, 0, ~-1~] = 1|"
)
for row in "${rows[@]}"; do
    IFS='|' read -r args code out err <<< "${row//$nl/$'\x1f'}"
    out=${out//$'\x1f'/$nl}
    err=${err//$'\x1f'/$nl}
    # shellcheck disable=SC2086  # the arguments are words
    run $args
    [[ $rc == "$code" ]] || fail "'$args': exit code $rc, expected $code; stderr: $(cat "$work/err")"
    [[ "$(cat "$work/out")" == "$out" ]] || fail "'$args': stdout '$(cat "$work/out")'"
    [[ "$(cat "$work/err")" == "$err" ]] || fail "'$args': stderr '$(cat "$work/err")'"
done
# The 1d6 rows above: the results stand where they were printed, the error between them.
[[ "$(cat "$work/out")" != *x* ]] || fail "a bad expression printed something on stdout"

# Without a seed two runs differ (1000d1000 twice alike is out of the question).
run -r 1000d1000; first=$(cat "$work/out")
run -r 1000d1000; [[ "$(cat "$work/out")" != "$first" ]] || fail "two runs without a seed rolled alike"
# With one they are the same, whatever else is on the line.
run --seed 18446744073709551615 -r '6x4d6dl1; 3d6! [fire]'; first=$(cat "$work/out")
run -r '6x4d6dl1; 3d6! [fire]' --seed 18446744073709551615; [[ "$(cat "$work/out")" == "$first" ]] || fail "the seed did not repeat the run"
[[ $(wc -l <<< "$first") == 8 ]] || fail "six repeats and one more roll: '$first'"

# One JSON object a line, one line an expression, as a script reads them.
run --json --seed 5 -r '4d6dl1; 3dElements; 2d20kh1+5 [attack]'
[[ $rc == 0 ]] || fail "--json: exit code $rc"
python3 - "$work/out" <<'PY' || fail "--json: $(cat "$work/out")"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
objects = [json.loads(line) for line in lines]
assert [o["expression"] for o in objects] == ["4d6dl1", "3dElements", "2d20kh1+5"], objects
dice = objects[0]["rolls"][0]["pools"][0]["dice"]
assert sum(1 for d in dice if d.get("dropped")) == 1
assert objects[0]["rolls"][0]["result"] == sum(d["value"] for d in dice if not d.get("dropped"))
assert objects[1]["rolls"][0]["result"] is None
assert all(d["face"] in ("Вода", "Огонь", "Земля", "Воздух") for d in objects[1]["rolls"][0]["pools"][0]["dice"])
assert objects[2]["label"] == "attack"
PY

# The chances as a script reads them: they add up, the mean is the closed form's, word dice
# give each face's counts.
run --json --odds '4d6dl1; 3dZodiac; 6x2d6 [twice six]'
[[ $rc == 0 ]] || fail "--odds --json: exit code $rc"
python3 - "$work/out" <<'PY' || fail "--odds --json: $(head -c 500 "$work/out")"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
objects = [json.loads(line) for line in lines]
assert [o["expression"] for o in objects] == ["4d6dl1", "3dZodiac", "6x2d6"], objects
assert abs(sum(o["p"] for o in objects[0]["outcomes"]) - 1) < 1e-12
assert abs(objects[0]["mean"] - 15869 / 1296) < 1e-12
assert [o["value"] for o in objects[0]["outcomes"]] == list(range(3, 19))
assert len(objects[1]["faces"]) == 12 and all(len(f["counts"]) == 4 for f in objects[1]["faces"])
assert objects[1]["faces"][0]["face"] == "Овен"
assert objects[2]["label"] == "twice six" and abs(objects[2]["mean"] - 7) < 1e-12
PY

# More than 64 KiB is refused whole; 64 KiB of the worst kind is answered at once.
run -r "$(printf '1+%.0s' $(seq 32768))1"
[[ $rc == 2 && ! -s "$work/out" && "$(cat "$work/err")" == "plomvex: the dice to roll take more than 64 KiB" ]] ||
    fail "65 KiB: exit code $rc, stderr '$(cat "$work/err")'"
# CPU time rather than wall time, which a busy machine stretches; most of it is the process
# starting (about 60 ms), the dice a few milliseconds.
TIMEFORMAT='%3U %3S'
{ time run -r "$(printf '10x1000d1000r<1000;%.0s' $(seq 1000) | head -c 65536)"; } 2> "$work/time"
[[ $rc == 2 ]] || fail "the run's dice limit: exit code $rc"
read -r user system < "$work/time"
cpu_ms=$(( 10#${user/./} + 10#${system/./} ))
(( cpu_ms < 500 )) || fail "64 KiB took $cpu_ms ms of CPU"

# A result that cannot be written is no success, and neither is a help, a version or a table.
rc=0
env -u DISPLAY "$program" -r 1d6 > /dev/full 2>"$work/err" || rc=$?
[[ $rc == 1 && "$(cat "$work/err")" == "plomvex: cannot write the dice to the standard output" ]] ||
    fail "/dev/full: exit code $rc, stderr '$(cat "$work/err")'"
for args in --help --version "--fairness 10"; do
    rc=0
    # shellcheck disable=SC2086  # the arguments are words
    (cd "$work" && env -u DISPLAY "$program" $args > /dev/full 2>"$work/err") || rc=$?
    [[ $rc == 1 && "$(cat "$work/err")" == "plomvex: cannot write to the standard output" ]] ||
        fail "$args >/dev/full: exit code $rc, stderr '$(cat "$work/err")'"
done

# Expressions from the standard input, one a line: blank lines and comments say nothing, a bad
# line is told and the next one read, and the exit code tells that one was bad.
run --seed 2026 --roll - <<< $'1d6\n\n  # a note\n2d\r\n3dCoin'
[[ $rc == 2 && "$(cat "$work/out")" == $'1d6: [6] = 6\n3dCoin: [Орёл, Решка, Орёл]' &&
   "$(cat "$work/err")" == $'plomvex: column 3: the sides should follow \'d\': a number, %, F or a kind such as Compass\n  2d\n    ^' ]] ||
    fail "--roll -: exit code $rc, stdout '$(cat "$work/out")', stderr '$(cat "$work/err")'"
# Where "-" stands among the arguments; the last line may lack its newline.
run --seed 2026 -t - 1d8 <<< $'1d6\r\n2d6;1d4'
[[ $rc == 0 && "$(cat "$work/out")" == $'6\n5\n3\n3' ]] || fail "-t - 1d8: exit code $rc, stdout '$(cat "$work/out")'"

# Each line is answered as soon as it is read: the next is written only once the answer is out,
# as a person at the terminal or a script in a pipe waits for it.
mkfifo "$work/in"
(cd "$work" && exec env -u DISPLAY "$program" --seed 2026 --roll - <"$work/in" >"$work/live" 2>"$work/live_err") &
reader=$!
exec 3>"$work/in"
# lines FILE N: waits up to 10 s for FILE to hold N lines.
lines() {
    for _ in $(seq 200); do
        [[ -f "$1" && $(wc -l < "$1") -ge $2 ]] && return 0
        sleep 0.05
    done
    fail "--roll - did not answer line $2 while the input stayed open: '$(cat "$1")'"
}
echo 1d6 >&3
lines "$work/live" 1
echo 2d >&3
lines "$work/live_err" 3
echo 1d4 >&3
lines "$work/live" 2
exec 3>&-
rc=0
wait "$reader" || rc=$?
[[ $rc == 2 && "$(cat "$work/live")" == $'1d6: [6] = 6\n1d4: [1] = 1' ]] ||
    fail "--roll - from a pipe: exit code $rc, stdout '$(cat "$work/live")'"

# The player's language: faces, messages with their column and caret, the table's headings and
# the JSON label; the JSON face and the history stay in the program's words.
mkdir "$work/lang"
ln -s "$(dirname "$program")/runtime/locale" "$work/lang/locale"
speak() { (cd "$work/lang" && exec env -u DISPLAY -u LC_ALL -u LANGUAGE LANG=de_DE.UTF-8 "$program" "$@"); }
[[ $(speak --seed 2026 3dCompass) == "3dCompass: [SW, Nord, Süd]" ]] || fail "German faces: $(speak --seed 2026 3dCompass)"
[[ $(speak --seed 2026 -t 3dCompass) == "SW, Nord, Süd" ]] || fail "German totals: $(speak --seed 2026 -t 3dCompass)"
rc=0
speak 2dCoin+1 2>"$work/err" || rc=$?
[[ $rc == 2 && "$(cat "$work/err")" == $'plomvex: Spalte 1: Coin-Würfel zeigen Wörter, keine Zahlen: sie rechnen nicht mit\n  2dCoin+1\n  ^' ]] ||
    fail "a German error: exit code $rc, '$(cat "$work/err")'"
[[ $(speak hello 2>&1) == "plomvex: unerwartetes Argument 'hello'; siehe 'plomvex --help'" ]] || fail "a German mistake: $(speak hello 2>&1)"
# The kinds as the window's list names them, the verdict as the History window words it.
[[ $(speak --fairness 10 | head -1) == "Art        Seit.        Würfe     kleinste       größte Chi-Quadr.  FG        p Urteil" ]] ||
    fail "German headings: $(speak --fairness 10 | head -1)"
[[ $(speak --fairness 10 | sed -n 6p) == "Würfel W20    20 "*" Noch zu wenige Würfe für ein Urteil: 90 weitere Würfe dieser Art nötig." ]] ||
    fail "a German row: $(speak --fairness 10 | sed -n 6p)"
[[ $(speak --seed 5 --json 1dCoin) =~ \"face\":\"(Орёл|Решка)\",\"label\":\"(Kopf|Zahl)\" ]] || fail "--json in German: $(speak --seed 5 --json 1dCoin)"
[[ ! -e "$work/lang/data" ]] || fail "the terminal wrote settings or history"
[[ $(cd "$work/lang" && env -u DISPLAY LC_ALL=C "$program" --seed 2026 3dCompass) == "3dCompass: [ЮЗ, Север, Юг]" ]] ||
    fail "the C locale left the program's words"
echo "dice rolled in the terminal without a display"
