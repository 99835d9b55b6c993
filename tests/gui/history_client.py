#!/usr/bin/python3
"""The History window through the accessibility bus: prints the lines its list shows, top to
bottom, then the fairness sentence, one per line. Exits 1 on a fault, 77 without the bus."""
import sys

from atspi_client import fail, history_lines, wait_for, walk


def main():
    want = int(sys.argv[1])

    def listing(app):
        nodes = list(walk(app))
        lines = history_lines(nodes)
        verdict = None
        for node in nodes:
            if (node.name or "").startswith(("Not enough rolls", "Consistent with", "Unusual:")):
                verdict = node.name
        return lines + [verdict] if lines is not None and len(lines) == want and verdict else None

    shown = wait_for(listing)
    if shown is None:
        fail(f"no History window listing {want} rolls on the accessibility bus")
    print("\n".join(shown))


main()
