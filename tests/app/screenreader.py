#!/usr/bin/python3
"""Reads the main window of a running Larkspan through AT-SPI, as a screen reader does: reads
the countdown and the status, follows the keyboard to the first control Tab reaches, presses
Start, then Add 5 minutes, and waits to hear the status's new name and the countdown's new
value announced. Prints what it read and heard; exits 0 on success, 1 when something did not
come before the deadline (first argument, in seconds). Every step waits for a state or an
event; none waits for a length of time."""

import subprocess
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
    action.doAction(names.index("Press"))
    return names


# What the program announced: (kind, detail, role, name, description, value), oldest first;
# the value as the source gave it when the event came, for those with one.
heard = []


def listen(event):
    try:
        source = event.source
        value = source.queryValue().currentValue if event.type.endswith("value") else None
        heard.append((event.type, event.detail1, source.getRole(), source.name,
                      source.description, value))
    except Exception:
        pass


def heard_since(mark, kind, role=None, name=None, description=None, detail=None,
                above=None):
    return any(k == kind and (role is None or r == role) and (name is None or n == name) and
               (description is None or d == description) and (detail is None or d1 == detail)
               and (above is None or (v is not None and v > above))
               for k, d1, r, n, d, v in heard[mark:])


def app_on_desktop():
    if application() is None:
        return False
    # The program subscribes to news of listeners before it joins the desktop, so from here on
    # it hears of every listener added; one added while it was still starting could go unheard
    # (it asks for the listeners first and subscribes after), and its events would never come.
    pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name",
                                           "object:property-change:accessible-value",
                                           "object:state-changed:focused")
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


def window_active():
    # Keys go where the window manager puts the keyboard: to the window, once it is active.
    frame = find(pyatspi.ROLE_FRAME, name="Larkspan")
    if frame is None or not frame.getState().contains(pyatspi.STATE_ACTIVE):
        return False
    print("frame", frame.name, "active")
    marks["tab"] = len(heard)
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    return True


def focus_announced():
    if not heard_since(marks["tab"], "object:state-changed:focused", pyatspi.ROLE_PUSH_BUTTON,
                       "Sign up", detail=1):
        return False
    print("heard the focus on Sign up")
    return True


def press_start():
    start = find(pyatspi.ROLE_PUSH_BUTTON, name="Start")
    if start is None:
        return False
    marks["start"] = len(heard)
    print("actions", " ".join(press(start)))
    return True


def status_announced():
    if not (heard_since(marks["start"], "object:property-change:accessible-name",
                        pyatspi.ROLE_LABEL, "Focus") and
            find(pyatspi.ROLE_PUSH_BUTTON, name="Pause") is not None):
        return False
    print("heard the status Focus")
    return True


def press_add():
    add = find(pyatspi.ROLE_PUSH_BUTTON, name="Add 5 minutes")
    if add is None:
        return False
    marks["add"] = len(heard)
    press(add)
    return True


def minute_announced():
    # The minute that follows on its own (20 to 19) may be announced too; the one looked for
    # is past the phase's twenty minutes.
    if not heard_since(marks["add"], "object:property-change:accessible-value",
                       pyatspi.ROLE_LABEL, description="Time left", above=20):
        return False
    print("heard a new minute past 20")
    return True


marks = {}
steps = [app_on_desktop, read_countdown, read_status, window_active, focus_announced,
         press_start, status_announced, press_add, minute_announced]
result = {"ok": False, "error": None}


def step():
    if not steps:
        result["ok"] = True
    elif time.monotonic() > DEADLINE:
        print("timed out at:", steps[0].__name__, result["error"] or "", file=sys.stderr)
        print("heard:", heard, file=sys.stderr)
    else:
        # A control that goes away while it is read, or is not yet enabled, is tried again.
        try:
            if steps[0]():
                steps.pop(0)
        except Exception as error:
            result["error"] = repr(error)
        return True
    pyatspi.Registry.stop()
    return False


GLib.timeout_add(50, step)
pyatspi.Registry.start()
sys.exit(0 if result["ok"] else 1)
