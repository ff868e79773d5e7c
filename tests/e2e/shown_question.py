# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Prints the question the program's window shows, read from its labels on
the AT-SPI bus, as its number and value: "3 72", or "0" before the first
question. Exits 1 when the program is not on the bus."""

import re
import sys

import pyatspi

sys.dont_write_bytecode = True  # nothing is written into the source tree
from accessible_tree import find_application, walk

app = find_application()
if app is None:
    sys.exit(1)
names = [n.name for n in walk(app) if n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)]
number = next((m.group(1) for n in names if (m := re.fullmatch(r"第(\d+)問", n))), "")
value = next((n for n in names if re.fullmatch(r"\d+", n)), "")
print(number, value) if value else print(number)
