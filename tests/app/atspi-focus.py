#!/usr/bin/python3
"""Moves the keyboard to a control of a running program the way a screen reader's own commands
do, through AT-SPI: the first text field of the application APP named NAME takes the focus.
usage: atspi-focus.py APP NAME   exits 0 once the field, shown, keeps the focus, 1 otherwise."""

import sys
import time

import pyatspi

app_name, name = sys.argv[1], sys.argv[2]
deadline = time.monotonic() + 60


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        try:
            yield from walk(node.getChildAtIndex(i), depth + 1)
        except Exception:
            continue


def field():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or (app.name or "").lower() != app_name.lower():
            continue
        for node in walk(app):
            try:
                if node.name == name and node.getRole() in (pyatspi.ROLE_TEXT,
                                                           pyatspi.ROLE_PASSWORD_TEXT,
                                                           pyatspi.ROLE_ENTRY) and \
                        node.getState().contains(pyatspi.STATE_SHOWING):
                    return node
            except Exception:
                continue
    return None


while time.monotonic() < deadline:
    try:
        target = field()
        if target is not None:
            target.queryComponent().grabFocus()
            # A panel that is still opening may move the keyboard on its own: the field must
            # keep the focus once it has it.
            if target.getState().contains(pyatspi.STATE_FOCUSED):
                time.sleep(0.5)
                if target.getState().contains(pyatspi.STATE_FOCUSED):
                    sys.exit(0)
    except Exception:
        pass
    time.sleep(0.1)
sys.exit(1)
