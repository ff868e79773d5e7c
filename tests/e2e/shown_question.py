# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Prints the question the program's window shows, read from its labels on
the AT-SPI bus: "第3問、ルート72", or "第0問" before the first question.
Exits 1 when the program is not on the bus."""

import re
import sys

import pyatspi

sys.dont_write_bytecode = True  # nothing is written into the source tree
from accessible_tree import find_application, walk

app = find_application()
if app is None:
    sys.exit(1)
names = [n.name for n in walk(app) if n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)]
heading = next((n for n in names if re.fullmatch(r"第\d+問", n)), "")
value = next((n for n in names if re.fullmatch(r"\d+", n)), "")
print(heading + ("、ルート" + value if value else ""))
