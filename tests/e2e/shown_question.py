# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Prints the question the program's window shows, read from its labels on
the AT-SPI bus: "第3問、ルート72", or "第0問" before the first question.
Exits 1 when the program is not on the bus."""

import re
import sys

import pyatspi


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is None or app.name.lower() != "kavrelo":
        continue
    names = [n.name for n in walk(app) if n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)]
    heading = next((n for n in names if re.fullmatch(r"第\d+問", n)), "")
    value = next((n for n in names if re.fullmatch(r"\d+", n)), "")
    print(heading + ("、ルート" + value if value else ""))
    sys.exit(0)
sys.exit(1)
