#!/usr/bin/python3
"""The History window through the accessibility bus: prints the lines its list shows, top to
bottom, then the fairness sentence, one per line. Exits 1 on a fault, 77 without the bus."""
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
    want = int(sys.argv[1])
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        for app in apps:
            if app is None or app.name != "plomvex":
                continue
            lines, verdict = None, None
            for node in walk(app):
                if node.name == "Rolls, newest first":
                    lines = [node.getChildAtIndex(i).name for i in range(node.childCount)]
                    lines = [line for line in lines if line]
                elif (node.name or "").startswith(("Not enough rolls", "Consistent with", "Unusual:")):
                    verdict = node.name
            if lines is not None and len(lines) == want and verdict:
                print("\n".join(lines + [verdict]))
                return
        time.sleep(0.3)
    fail(f"no History window listing {want} rolls on the accessibility bus")


main()
