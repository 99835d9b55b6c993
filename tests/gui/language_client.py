#!/usr/bin/python3
"""What a player reads, through the accessibility bus: the kinds in the kind list and the faces
of the strip, each in the language the program was started in.

Arguments: the kind shown, then the words every kind-list item and face must come from
(separated by '|' : kinds|faces). Exits 1 on a fault, 77 when the bus cannot be used."""
import sys

from atspi_client import fail, find_program, walk


def main():
    kind, kinds, faces = sys.argv[1], sys.argv[2].split("|"), set(sys.argv[3].split("|"))
    app = find_program()
    names = [node.name or "" for node in walk(app)]
    strip = next((n for n in names if n.startswith(kind + ": ")), None)
    if strip is None:
        fail(f"no strip named after {kind!r}: {names!r}")
    shown = strip[len(kind) + 2:].split(", ")
    if not set(shown) <= faces:
        fail(f"faces {shown!r} are not among {sorted(faces)!r}")
    missing = [k for k in kinds if k not in names]
    if missing:
        fail(f"kinds {missing!r} are not in the kind list: {names!r}")
    print(f"strip {strip!r}; every kind of {kinds!r} listed")


main()
