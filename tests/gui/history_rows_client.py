#!/usr/bin/python3
"""The History window through the accessibility bus, once its list shows the given number of lines
and its chart's title the given start: prints every part's name, then a tab and its description,
one a line. Exits 1 on a fault, 77 without the bus."""
import sys

from atspi_client import fail, history_lines, wait_for, walk


def main():
    want, title = int(sys.argv[1]), sys.argv[2]

    def listing(app):
        nodes = list(walk(app))
        lines = history_lines(nodes)
        if lines is None or len(lines) != want or not any((n.name or "").startswith(title) for n in nodes):
            return None
        return nodes

    nodes = wait_for(listing)
    if nodes is None:
        fail(f"no History window listing {want} rolls with a chart of '{title}' on the accessibility bus")
    for node in nodes:
        if node.name or node.description:
            print(f"{node.name or ''}\t{node.description or ''}")


main()
