#!/usr/bin/python3
"""The History window through the accessibility bus, once its list shows the given number of lines
and its chart's title the given start: prints every part's name, then a tab and its description,
one a line. Exits 1 on a fault, 77 without the bus."""
import sys
import time

try:
    import pyatspi
except ImportError as error:
    print(f"no pyatspi: {error}: skipped")
    sys.exit(77)


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def main():
    want, title = int(sys.argv[1]), sys.argv[2]
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
            if app is None or app.name != "plomvex":
                continue
            nodes = list(walk(app))
            lines = None
            for node in nodes:
                if node.name == "Rolls, newest first":
                    lines = [node.getChildAtIndex(i).name for i in range(node.childCount)]
                    lines = [line for line in lines if line]
            if lines is None or len(lines) != want or not any((n.name or "").startswith(title) for n in nodes):
                continue
            for node in nodes:
                if node.name or node.description:
                    print(f"{node.name or ''}\t{node.description or ''}")
            return
        time.sleep(0.3)
    fail(f"no History window listing {want} rolls with a chart of '{title}' on the accessibility bus")


main()
