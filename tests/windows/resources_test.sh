#!/usr/bin/env bash
# What Explorer, the taskbar and Apps & features read from plomvex.exe itself: the icon in every
# size from 16 to 256 px, the version information, and the manifest asking for the themed common
# controls. Read back from the built program with icoutils. Argument: plomvex.exe.
set -euo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wrestool -x --type=14 "$program" -o "$work/icon.ico" 2>/dev/null || fail "no icon in the program"
sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*--bit-depth=\([0-9]*\).*/\1:\2/p' | xargs)
[[ $sizes == "16:32 32:32 48:32 64:32 128:32 256:32" ]] || fail "icon frames (size:bits) are '$sizes'"

# The string table, one UTF-16 string a line: each name is followed by its value.
strings=$(wrestool -x --raw --type=16 "$program" | strings -el -n 1)
value_of() { awk -v name="$1" 'found { print; exit } $0 == name { found = 1 }' <<<"$strings"; }
version=$("$(dirname "$0")/../../tools/project-version")
for pair in "FileVersion=$version" "ProductVersion=$version" "ProductName=Plomvex" "CompanyName=the Plomvex developers" \
            "OriginalFilename=plomvex.exe"; do
    [[ $(value_of "${pair%%=*}") == "${pair#*=}" ]] || fail "version information: ${pair%%=*} is '$(value_of "${pair%%=*}")'"
done

manifest=$(wrestool -x --raw --type=24 "$program")
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
    fail "the manifest does not ask for common controls 6: $manifest"
grep -q '<dpiAwareness [^>]*>PerMonitorV2' <<<"$manifest" ||
    fail "the manifest does not ask to draw for each screen's scaling (PerMonitorV2): $manifest"
echo "icon $sizes; version and manifest in place"
