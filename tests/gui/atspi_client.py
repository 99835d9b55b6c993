"""What the window tests' accessibility clients share: the program found on the accessibility
bus, a wait for what a client looks for in it, and its parts read as a screen reader reads them.

Imported by the *_client.py scripts beside it; a client without pyatspi ends with 77 (skipped)."""
import sys
import time

try:
    import pyatspi
except ImportError as error:
    print(f"no pyatspi: {error}: skipped")
    sys.exit(77)

# How long a client waits for the program and its windows.
WAIT_SECONDS = 15


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def walk(node, depth=0):
    """The node and everything under it, a dozen levels deep at most."""
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def programs():
    """The program's applications on the bus now."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "plomvex":
            yield app


def wait_for(probe, every=0.3, seconds=WAIT_SECONDS):
    """Asks probe(app) of the program until it answers other than None, every `every` seconds;
    its answer, or None when the time is up."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in programs():
            found = probe(app)
            if found is not None:
                return found
        time.sleep(every)
    return None


def find_program(every=0.2):
    """The program on the bus, once it is there; a fault when it does not come."""
    app = wait_for(lambda app: app, every)
    if app is None:
        fail("the program is not on the accessibility bus")
    return app


def list_lines(node):
    """The names of a list's rows that have one, top to bottom."""
    lines = [node.getChildAtIndex(i).name for i in range(node.childCount)]
    return [line for line in lines if line]


def history_lines(nodes):
    """The lines the History window lists, or None where it is not among the nodes."""
    lines = None
    for node in nodes:
        if node.name == "Rolls, newest first":
            lines = list_lines(node)
    return lines


def text_of(node):
    """A text field's text; None for a node without one."""
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None
