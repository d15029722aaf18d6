#!/usr/bin/python3
"""Reads the running Mugzap's accessible tree over AT-SPI, as a screen reader does.

usage: accessible_tree.py EXPECTATIONS KEY
       accessible_tree.py --dump

EXPECTATIONS holds lines "KEY | SCREEN | ROLE | NAME": for the lines of KEY,
finds the showing group named SCREEN (a screen's scene, named by its title, or
a dialog) and, in its window (the screen's own elements, or the header bar's
items), an element of ROLE (as AT-SPI names it: "push button", "list item",
...) named NAME whose extents lie inside that window. --dump prints the
application's tree. Every wait is bounded; a missing bus or application fails
with one line.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

BUS_TIMEOUT_MS = 5000
FIND_TRIES = 50  # of 0.2 s each
# What holds a screen's elements: its scene (a group), or a dialog of its own.
GROUPS = (pyatspi.ROLE_PANEL, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)


def fail(message):
    print("accessible-tree: " + message, flush=True)
    sys.exit(1)


def check_bus():
    """The accessibility bus must answer: without it every AT-SPI call would wait for nothing."""
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                          GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, BUS_TIMEOUT_MS, None)
    except GLib.Error as error:
        fail("no accessibility bus: " + error.message)


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except GLib.Error:
        return []


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        if child is not None:
            yield from walk(child, depth + 1)


def showing(node):
    # GTK 4.8 marks what is on screen visible (it reports no showing state).
    return node.getState().contains(pyatspi.STATE_VISIBLE)


def find_application():
    for _ in range(FIND_TRIES):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and "mugzap" in (app.name or "").lower():
                return app
        GLib.usleep(200000)
    fail("no Mugzap application on the accessibility bus")


def extents(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    except NotImplementedError:  # not on screen itself (a stack's page)
        return 0, 0, 0, 0
    return box.x, box.y, box.width, box.height


def window_of(app, node):
    """The top-level window holding node."""
    for window in children(app):
        if window is not None and any(n == node for n, _ in walk(window)):
            return window
    fail("no window holds \"%s\"" % node.name)


def dump(app):
    for node, depth in walk(app):
        x, y, w, h = extents(node)
        states = " ".join(pyatspi.stateToString(s) for s in node.getState().getStates())
        print("%s%s \"%s\" [%s] %d,%d %dx%d {%s}" % ("  " * depth, node.getRoleName(), node.name, node.description,
                                                     x, y, w, h, states))


def expectations_of(path, key):
    """The screen and its (role, name) pairs the lines of key expect."""
    screen, pairs = None, []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = [f.strip() for f in line.split("|")]
            if line.startswith("#") or len(fields) != 4 or fields[0] != key:
                continue
            screen = fields[1]
            pairs.append((fields[2], fields[3]))
    if screen is None:
        fail("%s expects nothing of \"%s\"" % (path, key))
    return screen, pairs


def check(app, screen, expectations):
    for _ in range(FIND_TRIES):
        app.clearCache()
        scenes = [n for n, _ in walk(app) if n.getRole() in GROUPS and n.name == screen and showing(n)]
        if scenes:
            break
        GLib.usleep(200000)
    else:
        fail("no showing screen named \"%s\"" % screen)
    window = window_of(app, scenes[0])
    _, _, width, height = extents(window)
    # Screens covered by the top one are hidden from assistive technology: whatever is found is on top.
    found = [(n.getRoleName(), n.name, n) for n, _ in walk(window) if showing(n)]
    for role, name in expectations:
        focused = role.startswith("focused ")
        role = role.removeprefix("focused ")
        matches = [n for r, nm, n in found if r == role and nm == name and
                   (not focused or n.getState().contains(pyatspi.STATE_FOCUSED))]
        if not matches:
            fail("\"%s\" has no %s%s named \"%s\"; it holds: %s" % (
                screen, "focused " if focused else "", role, name, "; ".join("%s \"%s\"" % (r, nm) for r, nm, _ in found[1:])))
        x, y, w, h = extents(matches[0])
        if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > width or y + h > height:
            fail("%s \"%s\" lies at %d,%d %dx%d, outside the window's %dx%d" % (role, name, x, y, w, h, width, height))
    print("accessible-tree: \"%s\" holds %s" % (screen, ", ".join("%s \"%s\"" % e for e in expectations)),
          flush=True)


def main(args):
    # A sanitized or busy application answers slower than the 0.8 s libatspi waits by default.
    Atspi.set_timeout(10000, 15000)
    if not args:
        fail("usage: accessible_tree.py EXPECTATIONS KEY | --dump")
    check_bus()
    app = find_application()
    if args[0] == "--dump":
        dump(app)
    elif len(args) == 2:
        check(app, *expectations_of(args[0], args[1]))
    else:
        fail("usage: accessible_tree.py EXPECTATIONS KEY | --dump")


if __name__ == "__main__":
    main(sys.argv[1:])
