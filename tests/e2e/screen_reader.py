# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Reads the program's window through the AT-SPI accessibility bus, as a
screen reader does, and presses the question button through it.

Usage: screen_reader.py PROGRAM  (on a session bus with the AT-SPI bus)
Starts PROGRAM once this reader is listening, so that the program knows from
its start that announcements are wanted, and ends it before leaving.
Prints one line per check and a closing 'N passed, N failed' line."""

import atexit
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

sys.dont_write_bytecode = True  # nothing is written into the source tree
from accessible_tree import find_application, walk

passes = 0
failures = 0


def check(what, condition):
    global passes, failures
    if condition:
        passes += 1
        print(f"ok: {what}")
    else:
        failures += 1
        print(f"FAIL: {what}")


# What the program announces (Qt 6.8 and later), as a screen reader hears it;
# listened for from the start, so that the program knows it is wanted.
announced = []
pyatspi.Registry.registerEventListener(
    lambda event: announced.append(event.any_data) if isinstance(event.any_data, str) else None,
    "object:announcement",
)
program = subprocess.Popen([sys.argv[1]], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))


def end_program():
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()


atexit.register(end_program)


def eventually(condition, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            if condition():
                return True
        except Exception:
            pass
        time.sleep(0.1)
    return False


app = None
if not eventually(lambda: find_application() is not None, 20):
    print("FAIL: the program is not on the accessibility bus")
    print("0 passed, 1 failed")
    sys.exit(1)
app = find_application()


def nodes(role):
    return [n for n in walk(app) if n.getRole() == role]


windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
check("one top-level window named Kavrelo", [w.name for w in windows] == ["Kavrelo"])
check("the window is a frame", [w.getRole() for w in windows] == [pyatspi.ROLE_FRAME])

buttons = nodes(pyatspi.ROLE_PUSH_BUTTON)
check("one push button named 出題", [b.name for b in buttons] == ["出題"])
button = buttons[0] if buttons else None


def label_names():
    return {n.name for n in walk(app) if n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)}


check("the heading reads 第0問", eventually(lambda: "第0問" in label_names()))
check("the radical reads ルート", "ルート" in label_names())
check(
    "the banner has a name",
    any("Kavrelo" in n.name for n in walk(app) if n.getRole() in (pyatspi.ROLE_IMAGE, pyatspi.ROLE_LABEL)),
)
check(
    "the button has the focus",
    button is not None and button.getState().contains(pyatspi.STATE_FOCUSED),
)

if button is not None:
    check(f"出題 is described by its reading ({button.description!r})", button.description == "しゅつだい")
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("the button can be pressed", "Press" in names or "press" in names)
    index = names.index("Press") if "Press" in names else names.index("press") if "press" in names else 0
    action.doAction(index)
    check("pressing it asks question 1", eventually(lambda: "第1問" in label_names()))

    def told():
        """Question 1 as the button describes it (Qt 6.4) or as it was
        announced (Qt 6.8 and later)."""
        return next((t for t in [button.description, *announced] if re.fullmatch(r"だい1もん、ルート\d+", t)), None)

    check("the question is told, as a teacher reads it: the button describes it, or it is announced",
          eventually(told))
    question = told() or ""
    value = question.rpartition("ルート")[2]
    check(f"the value {value} is on a label", value != "" and value in label_names())
    check(f"it is told once (announced {announced})", len([t for t in announced if t == question]) <= 1)

print(f"{passes} passed, {failures} failed")
sys.exit(1 if failures else 0)
