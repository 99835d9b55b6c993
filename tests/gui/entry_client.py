#!/usr/bin/python3
"""The main window's parts through the accessibility bus, one line each: the role, a tab, the
name, and for a text field a tab and its text. Exits 1 when the program is not there, 77 without
the bus."""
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


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None


def main():
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or app.name != "plomvex":
                continue
            for node in walk(app):
                line = f"{node.getRoleName()}\t{node.name or ''}"
                if node.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT):
                    line += f"\t{text_of(node)}"
                print(line)
            return
        time.sleep(0.3)
    print("FAIL: the program is not on the accessibility bus", file=sys.stderr)
    sys.exit(1)


main()
