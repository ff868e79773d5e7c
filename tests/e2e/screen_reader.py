# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Reads the program's window through the AT-SPI accessibility bus, as a
screen reader does, and presses the question button through it.

Usage: screen_reader.py  (with the program running on the same session bus)
Prints one line per check and a closing 'N passed, N failed' line."""

import sys
import time

import pyatspi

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


def eventually(condition, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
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
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("the button can be pressed", "Press" in names or "press" in names)
    index = names.index("Press") if "Press" in names else names.index("press") if "press" in names else 0
    action.doAction(index)
    check("pressing it asks question 1", eventually(lambda: "第1問" in label_names()))
    check(
        "the button describes the question",
        eventually(lambda: button.description.startswith("第1問、ルート") and button.description[7:].isdigit()),
    )
    value = button.description[7:]
    check(f"the value {value} is on a label", value in label_names())

print(f"{passes} passed, {failures} failed")
sys.exit(1 if failures else 0)
