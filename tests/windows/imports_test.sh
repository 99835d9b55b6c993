#!/usr/bin/env bash
# The program runs on a bare Windows: every DLL it imports is one that Windows ships, and it is
# a 64-bit program for the GUI subsystem (no console window of its own).
# Arguments: plomvex.exe, objdump for it.
set -euo pipefail
program=$1
objdump=$2
shipped='^(kernel32|user32|gdi32|comctl32|winmm|msvcrt|advapi32|shell32|ole32|oleaut32|oleacc|ws2_32)\.dll$'
headers=$("$objdump" -p "$program")
status=0
while read -r dll; do
    if ! grep -qiE "$shipped" <<<"$dll"; then
        echo "FAIL: imports $dll, which Windows does not ship" >&2
        status=1
    fi
done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")
grep -q 'Subsystem.*Windows GUI' <<<"$headers" || { echo "FAIL: not a GUI program" >&2; status=1; }
grep -q 'file format pei-x86-64' <<<"$("$objdump" -f "$program")" || { echo "FAIL: not 64-bit" >&2; status=1; }
[[ $status -eq 0 ]] && echo "imports: $(awk '/DLL Name:/ {printf "%s ", $3}' <<<"$headers")"
exit $status
