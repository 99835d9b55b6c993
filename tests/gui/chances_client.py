#!/usr/bin/python3
"""The Chances window through the accessibility bus: waits until one of its texts reads WANTED
(a line of the window's own, whole), then prints each text of the window on a line of its own,
"text: ..." for the heading and the figures, "chart: NAME: DESCRIPTION" for the chart. Exits 1 when
no Chances window shows WANTED within 15 s, 77 without the bus."""
import sys

from atspi_client import fail, wait_for, walk


def texts_of(app):
    for node in walk(app):
        if node.name == "Plomvex Chances":
            out = []
            for part in walk(node):
                role = part.getRoleName()
                if role == "label" and part.name:
                    out.append(f"text: {part.name}")
                elif part.name == "Chances" and role != "frame":
                    out.append(f"chart: {part.name}: {part.description}")
            return out
    return None


def main():
    wanted = sys.argv[1]
    seen = None

    def reads_wanted(app):
        nonlocal seen
        seen = texts_of(app) or [f"{c.getRoleName()} {c.name!r}" for c in walk(app)][:40]
        return seen if f"text: {wanted}" in seen else None

    if wait_for(reads_wanted) is None:
        fail(f"no Chances window reading '{wanted}'; it read {seen}")
    print("\n".join(seen))


main()
