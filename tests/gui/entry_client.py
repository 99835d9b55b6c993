#!/usr/bin/python3
"""The main window's parts through the accessibility bus, one line each: the role, a tab, the
name, and for a text field a tab and its text. Exits 1 when the program is not there, 77 without
the bus."""
from atspi_client import find_program, pyatspi, text_of, walk


def main():
    for node in walk(find_program(every=0.3)):
        line = f"{node.getRoleName()}\t{node.name or ''}"
        if node.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT):
            line += f"\t{text_of(node)}"
        print(line)


main()
