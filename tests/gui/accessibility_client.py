#!/usr/bin/python3
"""A screen reader's view of the running program, through the accessibility bus.

Finds the program's window, the strip (whose name lists the faces) and the total, presses
Return in the window and waits for the strip's name-change event. Prints what it saw; exits 1
on a fault, 77 when the bus cannot be used at all."""
import re
import subprocess
import sys
import time

from atspi_client import fail, find_program, pyatspi, walk

try:
    from gi.repository import GLib
except ImportError as error:
    print(f"no pyatspi: {error}: skipped")
    sys.exit(77)

KIND = "Dice D20"


def parts(app):
    strip = total = None
    for node in walk(app):
        name = node.name or ""
        if name.startswith(KIND + ": "):
            strip = node
        elif re.fullmatch(r"= \d+", name) and node.getRole() == pyatspi.ROLE_LABEL:
            total = node
    return strip, total


def faces(name):
    return [int(n) for n in name[len(KIND) + 2:].split(", ")]


def main():
    app = find_program()
    strip, total = parts(app)
    if strip is None:
        fail("no node named after the faces: " + ", ".join(repr(n.name) for n in walk(app)))
    if total is None:
        fail("no total label")
    before = strip.name
    if int(total.name[2:]) != sum(faces(before)):
        fail(f"the total {total.name!r} is not the sum of {before!r}")
    print(f"strip {before!r}, total {total.name!r}")

    seen = []

    def on_name(event):
        if event.source == strip or (event.source.name or "").startswith(KIND + ": "):
            seen.append(event.source.name)
            loop.quit()

    loop = GLib.MainLoop()
    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    # The listener is in place before the key goes.
    GLib.timeout_add(300, lambda: subprocess.run(["xdotool", "key", "Return"], check=True) and False)
    GLib.timeout_add(10000, loop.quit)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    if not seen:
        fail("no name change from the strip after Return")
    after = seen[-1]
    if len(faces(after)) != len(faces(before)):
        fail(f"the strip's name after the roll: {after!r}")
    # The total follows the roll too.
    for _ in range(20):
        _, total = parts(app)
        if total is not None and int(total.name[2:]) == sum(faces(after)):
            break
        time.sleep(0.1)
    else:
        fail(f"the total does not follow the roll {after!r}")
    print(f"after Return: strip {after!r}, total {total.name!r}")


main()
