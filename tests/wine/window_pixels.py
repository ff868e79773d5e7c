# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Finds the program's window in a screenshot (a binary PPM) by its light
green, and prints what it shows as key=value lines:
  client=WxH+X+Y   the light-green area
  heading=N        dark pixels on the red heading
  value=N          dark pixels in the value area, right of the radical
  radical=N        connected dark shapes in the question area left of the value
  yellow=N         light-yellow pixels
  red=N            red pixels on the heading
  heading_hash=H   a digest of the heading's pixels, to see it change
  button=N         dark pixels on the button, its text's ink
The window is at the given scale of its own size (1 at 96 dpi). The design
comes from the file KAVRELO_DESIGN_JSON names, which the build writes.
Usage: window_pixels.py SHOT.ppm [SCALE]"""

import hashlib
import json
import os
import sys

with open(os.environ["KAVRELO_DESIGN_JSON"], encoding="utf-8") as design_file:
    design = json.load(design_file)
GREEN = tuple(design["window_colour"])
RED = tuple(design["heading_colour"])
YELLOW = tuple(design["area_colour"])
HEADING, BUTTON, QUESTION, VALUE = (design[name] for name in ("Label2", "Command1", "Label3", "Label1"))
# The value's ink starts right of the radical's glyph, this far into its label.
GLYPH_CLEARANCE = 60


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] != b"\n":
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[i + 1:]


width, height, pixels = read_ppm(sys.argv[1])
scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0


def pixel(x, y):
    k = 3 * (y * width + x)
    return pixels[k], pixels[k + 1], pixels[k + 2]


def dark(p):
    return p[0] < 128 and p[1] < 128 and p[2] < 128


green = [(x, y) for y in range(0, height, 2) for x in range(0, width, 2) if pixel(x, y) == GREEN]
if not green:
    print("client=none")
    sys.exit(0)
left = min(x for x, _ in green)
top = min(y for _, y in green)
right = max(x for x, _ in green)
bottom = max(y for _, y in green)
# The sampled box may stop a pixel short of the edges.
while left > 0 and pixel(left - 1, top + 4) == GREEN:
    left -= 1
while top > 0 and pixel(left + 4, top - 1) == GREEN:
    top -= 1
while right + 1 < width and pixel(right + 1, bottom - 4) == GREEN:
    right += 1
while bottom + 1 < height and pixel(right - 4, bottom + 1) == GREEN:
    bottom += 1
print(f"client={right - left + 1}x{bottom - top + 1}+{left}+{top}")


def area(x0, y0, w, h):
    """The pixels of a rectangle of the design, logical px at 96 dpi."""
    x0, y0, w, h = (round(v * scale) for v in (x0, y0, w, h))
    return [(left + x, top + y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


heading = area(*HEADING)
print("heading=%d" % sum(dark(pixel(x, y)) for x, y in heading))
print("red=%d" % sum(pixel(x, y) == RED for x, y in heading))
print("heading_hash=%s" % hashlib.sha1(bytes(c for x, y in heading for c in pixel(x, y))).hexdigest()[:12])
print("button=%d" % sum(dark(pixel(x, y)) for x, y in area(BUTTON[0] + 4, BUTTON[1] + 4, BUTTON[2] - 8, BUTTON[3] - 8)))
value = area(VALUE[0] + GLYPH_CLEARANCE, VALUE[1], VALUE[2] - GLYPH_CLEARANCE, VALUE[3])
print("value=%d" % sum(dark(pixel(x, y)) for x, y in value))
print("yellow=%d" % sum(pixel(x, y) == YELLOW for x, y in area(*QUESTION)))

# Connected dark shapes of the radical: glyph and bar, above and left of the value.
shape = {(x, y) for x, y in area(*QUESTION) if dark(pixel(x, y))
         and not (left + round((VALUE[0] + GLYPH_CLEARANCE) * scale) <= x and top + round(VALUE[1] * scale) <= y)}
seen = set()
shapes = 0
for start in shape:
    if start in seen:
        continue
    shapes += 1
    stack = [start]
    seen.add(start)
    while stack:
        x, y = stack.pop()
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if n in shape and n not in seen:
                seen.add(n)
                stack.append(n)
print(f"radical={shapes}")
