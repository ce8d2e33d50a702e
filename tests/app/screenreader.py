#!/usr/bin/python3
"""Reads the main window of a running Larkspan through AT-SPI, as a screen reader does: finds
the countdown, presses Start, then Add 5 minutes, and listens for what the program announces
(the status's new name, the countdown's new value). Prints what it read and heard; exits 0 on
success, 1 when something did not come before the deadline (first argument, in seconds)."""

import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

DEADLINE = time.monotonic() + float(sys.argv[1] if len(sys.argv) > 1 else 90)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower() == "larkspan":
            # Read afresh each time, not from a cache that only events keep up to date.
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def find(role, name=None, description=None):
    app = application()
    if app is None:
        return None
    for node in walk(app):
        try:
            if node.getRole() != role:
                continue
            if name is not None and node.name != name:
                continue
            if description is not None and node.description != description:
                continue
            return node
        except Exception:
            continue
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    lower = [name.lower() for name in names]
    action.doAction(lower.index("press") if "press" in lower else 0)
    return names


heard = []


def listen(event):
    try:
        source = event.source
        heard.append((event.type, source.getRole(), source.name, source.description))
    except Exception:
        pass


def countdown_announced():
    return any(kind.endswith("accessible-value") and description == "Time left"
               for kind, _, _, description in heard)


def status_announced(text):
    return any(kind.endswith("accessible-name") and role == pyatspi.ROLE_LABEL and name == text
               for kind, role, name, _ in heard)


result = {"ok": False}
steps = []


def step():
    if time.monotonic() > DEADLINE:
        print("timed out at:", steps[0].__name__ if steps else "end", file=sys.stderr)
        print("heard:", heard, file=sys.stderr)
        pyatspi.Registry.stop()
        return False
    if not steps:
        result["ok"] = True
        pyatspi.Registry.stop()
        return False
    if steps[0]():
        steps.pop(0)
    return True


def read_countdown():
    countdown = find(pyatspi.ROLE_LABEL, description="Time left")
    if countdown is None:
        return False
    text = countdown.queryText()
    print("countdown", countdown.name, text.getText(0, text.characterCount),
          int(countdown.queryValue().currentValue))
    return True


def read_status():
    status = find(pyatspi.ROLE_LABEL, name="Ready to focus")
    if status is not None:
        print("status", status.name)
    return status is not None


def press_start():
    start = find(pyatspi.ROLE_PUSH_BUTTON, name="Start")
    if start is not None:
        print("actions", " ".join(press(start)))
    return start is not None


def running():
    return (find(pyatspi.ROLE_PUSH_BUTTON, name="Pause") is not None and
            find(pyatspi.ROLE_LABEL, name="Focus") is not None)


def press_add():
    add = find(pyatspi.ROLE_PUSH_BUTTON, name="Add 5 minutes")
    if add is not None:
        press(add)
        last_poke[0] = time.monotonic()
    return add is not None


last_poke = [0.0]


def announced():
    if not ((status_announced("Focus") or status_announced("Paused")) and countdown_announced()):
        # The program tells only listeners the bus has told it about, which may come late:
        # change the minute and the status again until something is heard.
        if time.monotonic() - last_poke[0] > 2:
            last_poke[0] = time.monotonic()
            press_add()
            play = (find(pyatspi.ROLE_PUSH_BUTTON, name="Pause") or
                    find(pyatspi.ROLE_PUSH_BUTTON, name="Start"))
            if play is not None:
                press(play)
        return False
    frame = find(pyatspi.ROLE_FRAME, name="Larkspan")
    print("heard the status and a new minute;", "frame", frame.name if frame else None)
    return True


steps += [read_countdown, read_status, press_start, running, press_add, announced]
pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name",
                                       "object:property-change:accessible-value")
GLib.timeout_add(50, step)
pyatspi.Registry.start()
sys.exit(0 if result["ok"] else 1)
