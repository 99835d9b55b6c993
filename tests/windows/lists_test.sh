#!/usr/bin/env bash
# The closed kind list under Wine shows its longest name whole in every language and at every dice
# size: each name, as wide as the system's control font draws it, fits the list's item field; the
# count list stands right of the kind list and the window holds both. Where the first row's 75
# pixels hold every name, the row and the window are the ones they always were. A kind from a
# file named in data/options.txt is the one shown at the start.
source "$(dirname "$0")/lib.sh"
cp -r "$runtime/locale" "$work/"

# check LANGUAGE SIZE: one die of the longest kinds, the lists read through the probe.
check() {
    local language=$1 size=$2 what="$1 at $2" parts kind count field widest width item text shown
    rm -f "$work/data/options.txt"
    printf 'size=%s\n' "$size" >"$work/data/options.txt"
    [[ -n "$language" ]] && printf 'language=%s\n' "$language" >>"$work/data/options.txt"
    start_program '4\r\n0\r\n100\r\n100\r\n'
    parts=$(probe_run parts | tr -d '\r')
    # The kind list is the leftmost drop-down list, the count list the other.
    kind=$(awk '$1 == "ComboBox"' <<<"$parts" | sort -k2,2n | head -1)
    count=$(awk '$1 == "ComboBox"' <<<"$parts" | sort -k2,2n | tail -1)
    [[ -n "$kind" && "$kind" != "$count" ]] || fail "$what: no two lists: $parts"
    read -r _ kindLeft _ kindWidth _ kindHandle <<<"$kind"
    read -r _ countLeft _ countWidth _ _ <<<"$count"
    items=$(probe_run items "$kindHandle" | tr -d '\r')
    field=$(awk '$1 == "field" {print $2}' <<<"$items")
    shown=$(sed -n 's/^shown //p' <<<"$items")
    [[ -n "$field" && -n "$shown" ]] || fail "$what: the kind list reads as: $items"
    widest=0
    while read -r width text; do
        [[ $width =~ ^[0-9]+$ ]] || continue
        # The text is drawn two pixels into the field and clipped a pixel before its end.
        (( width + 3 <= field )) || fail "$what: '$text' is $width pixels wide, cut in a field of $field: $kind $(tr '\n' ';' <<<"$items")"
        (( width > widest )) && widest=$width
    done <<<"$items"
    (( widest > 0 )) || fail "$what: no item measured: $items"
    (( countLeft >= kindLeft + kindWidth + 5 )) || fail "$what: the count list at $countLeft covers the kind list ($kind)"
    geometry=$(xwininfo -id "$wid" | awk '/Width/ {print $2}')
    (( geometry >= countLeft + countWidth )) || fail "$what: a window $geometry wide cuts the count list ($count)"
    import -window root -crop "${geometry}x40+$cx+$((cy + $(awk '$1 == "PlomvexStrip" {print $5}' <<<"$parts") - 20))" \
        +repage "$work/lists-${language:-C}-$size.png"
    [[ -n "${PLOMVEX_SHOTS:-}" ]] && cp "$work/lists-${language:-C}-$size.png" "$PLOMVEX_SHOTS/"
    echo "$what: '$shown', widest name $widest in a field of $field; kind list $kindWidth, count list at $countLeft"
    # The field grows with the list pixel for pixel: what the list's first 75 pixels would hold.
    if (( widest + 3 <= field - (kindWidth - 75) )); then
        [[ "$kindWidth $countLeft" == "75 80" ]] || fail "$what: the names fit the first row, yet the row grew: $parts"
        if [[ $size == normal ]]; then
            [[ "$kindLeft $kindWidth $countLeft $countWidth $geometry" == "0 75 80 50 130" ]] ||
                fail "$what: the row or the window is not the first one: $parts, window $geometry"
        fi
    else
        echo "$what: the first row's 75 pixels would cut a name $widest pixels wide"
    fi
    close_window
    [[ $rc -eq 0 ]] || fail "$what: exit code $rc"
}

for size in normal huge; do
    for language in "" de pl fr ru; do check "$language" "$size"; done
done

# A kind from a file, named in data/options.txt: shown closed in the list at the start, after the
# ten, in the language; kept by name at the end, data/cfg.px keeping the kind of the ten.
cp -r "$runtime/dice" "$work/"
printf 'kind=Boon\nlanguage=de\n' >"$work/data/options.txt"
start_program '4\r\n3\r\n100\r\n100\r\n'
parts=$(probe_run parts | tr -d '\r')
kind=$(awk '$1 == "ComboBox"' <<<"$parts" | sort -k2,2n | head -1)
items=$(probe_run items "$(awk '{print $6}' <<<"$kind")" | tr -d '\r')
[[ $(sed -n 's/^shown //p' <<<"$items") == Gunst ]] || fail "the kind list does not show Boon as Gunst: $items"
(( $(grep -c '^[0-9]' <<<"$items") > 10 )) || fail "no kinds from files after the ten: $items"
close_window
grep -qx 'kind=Boon' "$work/data/options.txt" || fail "kind=Boon not kept: $(cat "$work/data/options.txt")"
head -1 "$work/data/cfg.px" | grep -q '^4' || fail "data/cfg.px changed its kind: $(od -c "$work/data/cfg.px")"
# Twenty-one kinds, the shipped ones and five of the player's: the open list shows ten at a time,
# items as high as the count list's ten, with a scroll bar; the wheel and the keys go through it,
# and what the pointer passes over in it is no choice (nothing rolls) until a click or Return.
mkdir -p "$work/data/dice"
for name in Animal Colour Metal Season Weather; do printf 'name=%s\nA\nB\nC\n' "$name" >"$work/data/dice/$name.txt"; done
rm -f "$work/data/options.txt" "$work/data/history.txt"
start_program '0\r\n0\r\n100\r\n100\r\n'
activate
dropped() { probe_run dropped | tr -d '\r' | awk -v k="$1" '$1 == k {print $2}'; }
xdotool mousemove $((cx + 100)) $((cy + 110)) click 1
sleep 0.8
countHeight=$(dropped itemheight)
xdotool key Escape
sleep 0.5
xdotool mousemove $((cx + 30)) $((cy + 110)) click 1
sleep 0.8
[[ $(dropped items) == 21 ]] || fail "the open kind list holds $(dropped items) kinds, not 21"
[[ $(dropped shown) == 10 && $(dropped scrollbar) == visible ]] ||
    fail "the open kind list shows $(dropped shown) kinds, scroll bar $(dropped scrollbar)"
[[ $(dropped itemheight) == "$countHeight" ]] || fail "its items are $(dropped itemheight) high, the count list's $countHeight"
[[ -n "${PLOMVEX_SHOTS:-}" ]] && import -window root -crop 200x200+$cx+$((cy + 90)) +repage "$PLOMVEX_SHOTS/windows_kind_list_open.png"
for y in 130 150 170 190; do xdotool mousemove $((cx + 30)) $((cy + y)); sleep 0.3; done
xdotool click 5 click 5
sleep 1
(( $(dropped top) > 0 )) || fail "the wheel did not scroll the open list: top $(dropped top)"
[[ ! -s "$work/data/history.txt" ]] || fail "the kinds the pointer passed over rolled: $(cat "$work/data/history.txt")"
xdotool key End
sleep 0.3
[[ $(dropped selected) == 20 && $(dropped top) == 11 ]] || fail "End went to $(dropped selected), shows from $(dropped top)"
xdotool key Return
sleep 1
[[ $(grep -c . "$work/data/history.txt") == 1 ]] && grep -q '  Weather: [ABC]$' "$work/data/history.txt" ||
    fail "Return in the open list did not roll Weather once: $(cat "$work/data/history.txt" 2>/dev/null)"
close_window
grep -qx 'kind=Weather' "$work/data/options.txt" || fail "kind=Weather not kept: $(cat "$work/data/options.txt")"
echo "every kind name whole in the closed kind list; a kind from a file shown and kept; 21 kinds shown ten at a time, scrolled"
