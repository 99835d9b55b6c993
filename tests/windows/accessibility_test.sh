#!/usr/bin/env bash
# A screen reader's view under Wine: a second program reads the strip through Microsoft Active
# Accessibility, as Windows screen readers do (its role, state, place and name, which lists the
# faces), and hears the name change when Return rolls the dice and when Ctrl+1 holds the first
# die. Fourth argument: accessibility_probe.exe.
source "$(dirname "$0")/lib.sh"
reader=$(realpath "$4")
reader_pid=""
trap 'kill "${reader_pid:-none}" 2>/dev/null || true; finish' EXIT

# Six zodiac dice: faces in Cyrillic words, and a roll that leaves all six as they were, so that
# the name has nothing to change to, is one in three million.
start_program '6\r\n6\r\n100\r\n100\r\n'
activate
xdotool mousemove $((cx + 60)) $((cy + 400))
sleep 1

out=$work/reader.out
wine "$reader" 2 >"$out" 2>"$work/reader.err" &
reader_pid=$!
# wait_line PATTERN: waits up to 20 s for a line of the reader's output.
wait_line() {
    for _ in $(seq 200); do
        grep -q "$1" "$out" 2>/dev/null && return 0
        kill -0 "$reader_pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "$1" "$out" 2>/dev/null
}
said() { sed -n "s/^$1 //p" "$out" | sed -n "${2:-1}p"; }
wait_line '^listening$' || fail "the reader did not start listening: $(cat "$out" "$work/reader.err")"

# ROLE_SYSTEM_STATICTEXT, read-only, where the strip is on the screen.
[[ $(said role) == 41 ]] || fail "the strip's role is $(said role), not static text (41)"
state=$(said state)
(( (${state:-0} & 0x40) != 0 )) || fail "the strip's state $state is not read-only"
# The strip is as wide as ten dice: the object covers what the window shows of it.
shown="$cx $cy $(xwininfo -id "$wid" | awk '/ Width:/ {print $2}') 100"
[[ $(said location) == "$shown" ]] || fail "the strip's object is at $(said location), the strip shows at $shown"
before=$(said name)
sign='(Овен|Телец|Близ-цы|Рак|Лев|Дева|Весы|Скорп-н|Стрелец|Козерог|Водолей|Рыбы)'
[[ $before =~ ^Zodiac:\ $sign(,\ $sign){5}$ ]] || fail "the strip's name is '$before', not six zodiac faces"

xdotool key Return
wait_line '^changed ' || fail "no name change after Return: $(cat "$out" "$work/reader.err")"
after=$(said changed 1)
sleep 0.5
rolled=$(tail -1 "$work/data/history.txt" | tr -d '\r' | sed 's/^[-0-9]* [0-9:]*  //')
[[ $after == "$rolled" ]] || fail "after Return the strip is named '$after', the roll was '$rolled'"
[[ $after != "$before" ]] || fail "the name did not change with the roll: '$after'"

xdotool key ctrl+1
wait "$reader_pid" || fail "no name change after Ctrl+1: $(cat "$out" "$work/reader.err")"
reader_pid=""
held=$(said changed 2)
first=${after#Zodiac: }
first=${first%%, *}
[[ $held == "Zodiac: $first (held), ${after#Zodiac: $first, }" ]] ||
    fail "after Ctrl+1 the strip is named '$held', not '$after' with the first die held"

close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"

# Three ordinary dice: the name lists the three numbers and the total, a system static control,
# is named after their sum.
start_program '0\r\n3\r\n100\r\n100\r\n'
wine "$reader" >"$out" 2>"$work/reader.err" || fail "the reader: $(cat "$out" "$work/reader.err")"
classic=$(said name)
[[ $classic =~ ^Classic:\ ([1-6]),\ ([1-6]),\ ([1-6])$ ]] || fail "the strip's name is '$classic', not three dice"
sum=$((BASH_REMATCH[1] + BASH_REMATCH[2] + BASH_REMATCH[3]))
[[ $(said total) == "= $sum" ]] || fail "the total reads '$(said total)' beside '$classic'"
close_window
[[ $rc -eq 0 ]] || fail "exit code $rc"
echo "read as static text '$before', then '$after' after Return and '$held' after Ctrl+1;" \
    "'$classic' beside the total '$(said total)'"
