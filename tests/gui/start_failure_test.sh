#!/usr/bin/env bash
# When Qt cannot start, the program ends with code 1 and one plain reason, never a core dump:
# a display that refuses the connection is named, anything else (a platform plugin that is not
# there) is told in Qt's own words.
# Usage: start_failure_test.sh program
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
display=:4242
while [[ -e /tmp/.X11-unix/X${display#:} ]]; do display=:$(( ${display#:} + 1 )); done

# case | environment | text the message must hold | text it must not hold
cases=(
    "display_refused|DISPLAY=$display|plomvex: cannot open the display \"$display\"|plugin"
    "plugin_missing|QT_QPA_PLATFORM=no-such-plugin|Could not find the Qt platform plugin \"no-such-plugin\"|cannot open the display"
    "no_display|DISPLAY=|no display to open a window on|plugin"
    "wayland_refused|WAYLAND_DISPLAY=no-such-compositor|plomvex: cannot open the display \"no-such-compositor\"|plugin"
)
failed=()
for row in "${cases[@]}"; do
    IFS='|' read -r name setting wanted unwanted <<< "$row"
    rc=0
    (cd "$work" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY "$setting" timeout 20 "$program") \
        > "$work/out" 2> "$work/err" || rc=$?
    problem=""
    [[ $rc -eq 1 ]] || problem="exit code $rc"
    grep -qF -- "$wanted" "$work/err" || problem+=" no \"$wanted\""
    ! grep -qF -- "$unwanted" "$work/err" || problem+=" says \"$unwanted\""
    if [[ -z $problem ]]; then echo "ok   $name"; else echo "FAIL $name:$problem"; sed 's/^/    /' "$work/err"; failed+=("$name"); fi
done
[[ ${#failed[@]} -eq 0 ]] || exit 1
