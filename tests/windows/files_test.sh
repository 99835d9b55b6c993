#!/usr/bin/env bash
# The Windows file operations under Wine (files_test.exe), in a folder of their own with the
# Unix kinds of file that a Windows program meets only through Unix links: a FIFO, a folder and,
# as root, a device node made here (never the system's own /dev/null). After the run each is
# still what it was, and each link still a link.
set -euo pipefail
wine=$1
tests=$(realpath "$2")
under_wine=$(realpath "$(dirname "$0")")/under_wine.sh
[[ -n "${WINEPREFIX:-}" ]] || { echo "no WINEPREFIX (tools/test-windows makes one): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/fixtures" "$work/links"
mkfifo "$work/fixtures/fifo"
mkdir "$work/fixtures/folder"
if [[ $(id -u) -eq 0 ]]; then mknod "$work/fixtures/null" c 1 3; fi
for target in "$work"/fixtures/*; do ln -s "$target" "$work/links/${target##*/}"; done
(cd "$work" && timeout 120 bash "$under_wine" "$wine" "$tests")
[[ -p "$work/fixtures/fifo" && -d "$work/fixtures/folder" ]] || { echo "FAIL: a FIFO or a folder was replaced"; exit 1; }
if [[ -e "$work/fixtures/null" && ! -c "$work/fixtures/null" ]]; then echo "FAIL: the device node was replaced"; exit 1; fi
for link in "$work"/links/*; do [[ -L "$link" ]] || { echo "FAIL: $link is no longer a link"; exit 1; }; done
echo "only regular files replaced; the FIFO, the folder and the device node stay"
