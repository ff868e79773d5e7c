# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Reads the program's window through the AT-SPI accessibility bus, as a
screen reader does, and presses the question button through it.

Usage: screen_reader.py PROGRAM  (on a session bus with the AT-SPI bus)
Starts PROGRAM once this reader is listening, so that the program knows from
its start that announcements are wanted, and ends it before leaving.
Prints one line per check and a closing 'N passed, N failed' line."""

import atexit
import json
import os
import re
import subprocess
import sys

import pyatspi
from gi.repository import GLib

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from accessible_tree import find_application, walk  # noqa: E402
from harness import Checks, wait_for  # noqa: E402

checks = Checks()
check = checks.check
with open(os.environ["KAVRELO_DESIGN_JSON"], encoding="utf-8") as f:
    spoken_question = json.load(f)["spoken_question"]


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
    """Whether condition() comes true within seconds, the bus's events handled
    meanwhile; a reader's call that fails (the tree changing) counts as false."""
    def handled():
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            return condition()
        except Exception:
            return False
    return bool(wait_for(handled, seconds, 0.1))


app = None
if not check("the program is on the accessibility bus", eventually(lambda: find_application() is not None, 20)):
    sys.exit(checks.finish())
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

    # Question 1 in the design's words, with any value.
    first_question = re.escape(spoken_question).replace(re.escape("{number}"), "1").replace(
        re.escape("{value}"), r"(\d+)")

    def told():
        """Question 1 as the button describes it (Qt 6.4) or as it was
        announced (Qt 6.8 and later)."""
        return next((t for t in [button.description, *announced] if re.fullmatch(first_question, t)), None)

    check("the question is told, as a teacher reads it: the button describes it, or it is announced",
          eventually(told))
    question = told() or ""
    value = (re.fullmatch(first_question, question) or [None, ""])[1]
    check(f"the value {value} is on a label", value != "" and value in label_names())
    check(f"it is told once (announced {announced})", len([t for t in announced if t == question]) <= 1)

sys.exit(checks.finish())
