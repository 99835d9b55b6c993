#!/usr/bin/python3
"""The Chances window through the accessibility bus: waits until one of its texts reads WANTED
(a line of the window's own, whole), then prints each text of the window on a line of its own,
"text: ..." for the heading and the figures, "chart: NAME: DESCRIPTION" for the chart. Exits 1 when
no Chances window shows WANTED within 15 s, 77 without the bus."""
import sys
import time

try:
    import pyatspi
except ImportError as error:
    print(f"no pyatspi: {error}: skipped")
    sys.exit(77)


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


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
    deadline = time.monotonic() + 15
    seen = None
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or app.name != "plomvex":
                continue
            seen = texts_of(app) or [f"{c.getRoleName()} {c.name!r}" for c in walk(app)][:40]
            if f"text: {wanted}" in seen:
                print("\n".join(seen))
                return
        time.sleep(0.3)
    print(f"FAIL: no Chances window reading '{wanted}'; it read {seen}", file=sys.stderr)
    sys.exit(1)


main()
