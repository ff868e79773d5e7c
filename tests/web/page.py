# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""The page in real browsers, as learners use it: the design whole and
centred at several viewports and device scales, its colours, the radical as
one shape, every label's ink inside it; every way of asking a question; the
live region and the accessibility tree; started with the network gone; with
a server that sends .wasm as application/octet-stream, with a file missing
and with JavaScript off; a contrast theme and the focus ring.

Usage: page.py SITE DESIGN_JSON AXE_JS [FACES_DIR] [ENGINE]
FACES_DIR holds the window tests' fontconfig files (fonts-SET.conf), each with
one set of Japanese faces: the layout is checked with each set too.
ENGINE is chromium (all of the above, the default), firefox or webkit (the
layout at the engine's device scales and at iPad sizes, every way of asking
that the engine's driver can give, the live region, offline).
KAVRELO_TEST_KEEP=DIR keeps the screenshots.
"""

import os
import sys

from PIL import Image, ImageOps

from browser import Checks, Chromium, Firefox, Server, WebKit, load_design, wait_for

site, design_path, axe_path = sys.argv[1:4]
faces = sys.argv[4] if len(sys.argv) > 4 else None
engine = sys.argv[5] if len(sys.argv) > 5 else "chromium"
Browser = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}[engine]
keep = os.environ.get("KAVRELO_TEST_KEEP")
design = load_design(design_path)
checks = Checks()
check = checks.check

VIEWPORTS = [  # width, height, touch
    (1280, 800, False),
    (1024, 768, False),
    (390, 844, True),
]
SCALES = [1, 1.5, 2]
IPADS = [(1180, 820, True), (820, 1180, True)]  # landscape and portrait, at scale 2


def near(a, b, tolerance=3):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def dark(pixel):
    return sum(pixel) < 200


def runs(line):
    """For each item of a list of booleans, the length of the run of true items
    it is in (0 for a false one)."""
    lengths, start = [0] * len(line), None
    for i, value in enumerate(line + [False]):
        if value and start is None:
            start = i
        elif not value and start is not None:
            lengths[start:i] = [i - start] * (i - start)
            start = None
    return lengths


def stroke(pixels, box):
    """The median stroke width, in device px, of the ink in a box (x0, y0, x1,
    y1) of dark text on one background: at each pixel at least half covered,
    the shorter of its runs of such pixels across and down."""
    x0, y0, x1, y1 = box
    brightest = [[max(pixels[x, y]) for x in range(x0, x1 + 1)] for y in range(y0, y1 + 1)]
    background = max(max(row) for row in brightest)
    rows = [[value < background / 2 for value in row] for row in brightest]
    across = [runs(row) for row in rows]
    down = list(zip(*(runs(list(column)) for column in zip(*rows))))
    widths = sorted(min(a, d) for a_row, d_row in zip(across, down) for a, d in zip(a_row, d_row) if a)
    return widths[len(widths) // 2] if widths else 0


def bold_ratio(heading, button):
    """(heading's stroke width, its font size), the same for 出題: how much wider
    出題's strokes are per pixel of font size."""
    return (button[0] / button[1]) / (heading[0] / heading[1]) if heading[0] else 0


def bold_holds(ratio):
    """Whether a bold_ratio shows the design's weights: widened strokes
    (bold, synthesized where the face has none) are over 1.15 times the
    regular's, the same weight within that."""
    if design["bold"]["button"] != design["bold"]["heading"]:
        return ratio > 1.15 if design["bold"]["button"] else ratio < 1 / 1.15
    return 1 / 1.15 < ratio < 1.15


class Frame:
    """A screenshot with the design's coordinate system: design px to device px."""

    def __init__(self, browser, scale, inverted=False):
        """inverted: light ink on dark, as a dark contrast theme draws it."""
        self.image = browser.screenshot()
        if inverted:
            self.image = ImageOps.invert(self.image)
        self.pixels = self.image.load()
        left, top, width, _ = browser.rect("#Form1")
        self.scale = scale
        self.left, self.top = left, top
        self.u = width / design["client"][0]

    def at(self, x, y):
        return self.pixels[int((self.left + x * self.u) * self.scale), int((self.top + y * self.u) * self.scale)]

    def device_box(self, css_rect, inset=0.0):
        """A CSS px rectangle as whole device pixels wholly inside it, inset by
        that many device px."""
        left, top, width, height = css_rect
        s = self.scale
        x0 = int(-(-left * s // 1)) + inset
        y0 = int(-(-top * s // 1)) + inset
        x1 = int((left + width) * s) - 1 - inset
        y1 = int((top + height) * s) - 1 - inset
        return int(x0), int(y0), int(x1), int(y1)

    def ink_on_edge(self, css_rect):
        """Dark pixels on the rectangle's outermost whole device pixels."""
        x0, y0, x1, y1 = self.device_box(css_rect)
        ring = [(x, y0) for x in range(x0, x1 + 1)] + [(x, y1) for x in range(x0, x1 + 1)]
        ring += [(x0, y) for y in range(y0, y1 + 1)] + [(x1, y) for y in range(y0, y1 + 1)]
        return sum(1 for p in ring if dark(self.pixels[p]))


def radical_shape(frame, browser):
    """(pixels of the shape holding the bar, dark pixels in the question area,
    the bar's thickness at a few columns along it) in device px."""
    x0, y0, x1, y1 = frame.device_box(browser.rect("#Label3"))
    pixels = frame.pixels
    all_dark = {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1) if dark(pixels[x, y])}
    bx0, by0, bx1, by1 = frame.device_box(browser.rect("#Line3"))
    start = ((bx0 + bx1) // 2, (by0 + by1) // 2)
    shape, todo = set(), [start] if start in all_dark else []
    while todo:
        p = todo.pop()
        if p in shape or p not in all_dark:
            continue
        shape.add(p)
        x, y = p
        todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    columns = [bx0 + (bx1 - bx0) * k // 6 for k in range(1, 6)]
    thickness = [sum(1 for y in range(y0, y1 + 1) if (x, y) in shape and abs(y - start[1]) < (by1 - by0) * 2 + 4)
                 for x in columns]
    return shape, all_dark, thickness


def luminance(pixel):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in pixel[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def banner_contrast(frame, browser):
    """Of the banner's text pixels (those lighter than its red), the share
    at a contrast of 4.5:1 or more against the red, and how many there are."""
    x0, y0, x1, y1 = frame.device_box(browser.rect("#Image1"), inset=1)
    red = luminance(design["banner_colour"])
    lighter = [luminance(frame.pixels[x, y]) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)]
    lighter = [value for value in lighter if value > red + 0.05]
    sharp = sum(1 for value in lighter if (value + 0.05) / (red + 0.05) >= 4.5)
    return (sharp / len(lighter) if lighter else 0), len(lighter)


def join_step(frame, browser, shape):
    """Where the glyph's top stroke meets the bar: the top and the bottom row
    of the shape in each of the eight device columns on either side of the
    bar's start, the bar's from the ninth on (None where a column has none)."""
    bx0, by0, _, by1 = frame.device_box(browser.rect("#Line3"))
    band = range(by0 - (by1 - by0) - 4, by1 + (by1 - by0) + 5)
    tops, bottoms = [], []
    for x in range(bx0 - 8, bx0 + 8):
        rows = [y for y in band if (x, y) in shape]
        if not rows:
            return None
        tops.append(min(rows))
        bottoms.append(max(rows))
    return tops, bottoms


def layout_checks(browser, width, height, scale, touch, name):
    browser.emulate(width, height, scale, touch)
    browser.open(server.url)
    where = name
    frame = Frame(browser, scale)
    if keep:
        frame.image.save(os.path.join(keep, f"page-{name}.png"))
    left, top, form_width, form_height = browser.rect("#Form1")
    u = min(width / design["client"][0], height / design["client"][1])
    check(f"{where}: the design is scaled to fit (u {form_width / design['client'][0]:.3f}, expected {u:.3f})",
          abs(form_width - design["client"][0] * u) < 0.5 and abs(form_height - design["client"][1] * u) < 0.5)
    check(f"{where}: the design is whole and centred ({left:.1f}, {top:.1f})",
          abs(left - (width - form_width) / 2) <= 0.5 and abs(top - (height - form_height) / 2) <= 0.5
          and left >= -0.01 and top >= -0.01)
    points = [
        ("window colour around the elements", (300, 100), design["window_colour"]),
        ("window colour below the question area", (100, 390), design["window_colour"]),
        ("heading colour", (12, 12), design["heading_colour"]),
        ("question area colour", (20, 120), design["area_colour"]),
        ("value area colour", (640, 355), design["area_colour"]),
    ]
    for what, (x, y), colour in points:
        got = frame.at(x, y)
        check(f"{where}: {what} at ({x}, {y}) is {tuple(colour)} (got {got})", near(got, colour))
    banner = frame.at(design["Image1"][0] + 3, design["Image1"][1] + 3)
    check(f"{where}: the banner's red at its corner (got {banner})", banner[0] > 150 and banner[1] < 60)
    # Text of 16 device px and more is drawn with cores of full contrast;
    # smaller text is mostly antialiased edge. A picture of text stretched to
    # the layout has about 6 % there.
    share, count = banner_contrast(frame, browser)
    size = browser.js("return parseFloat(getComputedStyle(document.getElementById('Image1')).fontSize);") * scale
    if size >= 16:
        check(f"{where}: {share:.0%} of the banner's {count} text pixels have a contrast of 4.5:1 or more "
              f"(at least 20 %)", share >= 0.2)

    for selector in ("#Label2", "#Label3"):
        count = frame.ink_on_edge(browser.rect(selector))
        check(f"{where}: no ink on the edge of {selector} ({count} pixels)", count == 0)
    inner = browser.js("const b = document.getElementById('Command1'), r = b.getBoundingClientRect(),"
                       "s = getComputedStyle(b), l = parseFloat(s.borderLeftWidth), t = parseFloat(s.borderTopWidth);"
                       "return [r.left + l, r.top + t, r.width - 2 * l, r.height - 2 * t];")
    count = frame.ink_on_edge(inner)
    check(f"{where}: no ink on the inner edge of the button ({count} pixels)", count == 0)
    weights = browser.js("return ['Label2', 'Command1', 'Label3', 'Label1'].map((id) =>"
                         "Number(getComputedStyle(document.querySelector('#' + id + ' .text')).fontWeight));")
    bold = [design["bold"][k] for k in ("heading", "button", "radical", "value")]
    check(f"{where}: the heading, 出題, the radical and the value have the weights {bold} (got {weights})",
          [w >= 600 for w in weights] == bold)
    # Strokes per pixel of font size: a widened (bold) stroke against the
    # heading's, whatever face, and synthesized where the face has no bold.
    size = browser.js("return ['Label2', 'Command1'].map((id) =>"
                      "parseFloat(getComputedStyle(document.querySelector('#' + id + ' .text')).fontSize));")
    ratio = bold_ratio((stroke(frame.pixels, frame.device_box(browser.rect("#Label2"))), size[0] * scale),
                       (stroke(frame.pixels, frame.device_box(inner, inset=2)), size[1] * scale))
    check(f"{where}: 出題's strokes are {ratio:.2f} x the heading's, per pixel of font size", bold_holds(ratio))
    shape, all_dark, thickness = radical_shape(frame, browser)
    glyph_x0 = frame.device_box(browser.rect("#Label3"))[0]
    bar_x0 = frame.device_box(browser.rect("#Line3"))[0]
    check(f"{where}: the radical is one shape ({len(shape)} of {len(all_dark)} dark pixels joined to the bar)",
          len(shape) > 0 and len(shape) == len(all_dark) and min(x for x, _ in shape) < bar_x0 - (bar_x0 - glyph_x0) // 2)
    check(f"{where}: the bar is of even thickness {thickness}", max(thickness) - min(thickness) <= 1 and min(thickness) > 0)
    step = join_step(frame, browser, shape)
    # The top edge runs straight on from the stroke into the bar; below the
    # stroke's end a face may have its diagonal (DejaVu's √ has a short stroke),
    # and the bar's faint bottom row may fall either side of dark by a pixel
    # (WebKitGTK 2.52), as its evenness allows.
    check(f"{where}: the glyph's stroke and the bar meet without a step (edges {step})",
          step is not None and len(set(step[0])) == 1 and max(step[1][8:]) - min(step[1][8:]) <= 1)
    lowest = max(y for _, y in shape) if shape else 0
    check(f"{where}: the glyph reaches down into the question area", lowest > frame.device_box(browser.rect("#Label1"))[1])

    browser.js("document.getElementById('Command1').click();")
    frame = Frame(browser, scale)
    count = frame.ink_on_edge(browser.rect("#Label1"))
    value = browser.text("#Label1 .text")
    check(f"{where}: the value {value} has no ink on its label's edge ({count} pixels)", count == 0)
    if keep:
        frame.image.save(os.path.join(keep, f"page-{name}-asked.png"))


def spoken_form(heading, value):
    """What a screen reader is to say for the question shown: だい5もん、ルート72
    for 第5問 and 72."""
    number = heading.removeprefix("第").removesuffix("問")
    return design["spoken_question"].replace("{number}", number).replace("{value}", value)


def question_of(browser):
    return browser.text("#Label2 .text"), browser.text("#Label1 .text")


def press_checks(browser):
    browser.emulate(1024, 768, 1, False)
    browser.open(server.url)
    heading, value = question_of(browser)
    check(f"on load: {design['first_heading']} and no value (got {heading!r}, {value!r})",
          heading == design["first_heading"] and value == "")
    check("on load nothing is announced", browser.text("#spoken") == "")
    check("on load the button has the focus", browser.js("return document.activeElement.id") == "Command1")
    designed = [element["name"] for element in design["elements"]]
    stacked = browser.js("return [...document.querySelectorAll('#Form1 > [id]')].map((e) => e.id)"
                         ".filter((id) => arguments[0].includes(id));", designed)
    check(f"the design's elements are stacked in its drawing order ({stacked})", stacked == designed)
    browser.js("window.announced = 0; new MutationObserver(() => ++window.announced)"
               ".observe(document.getElementById('spoken'), {childList: true, subtree: true, characterData: true});")

    x, y, w, h = browser.rect("#Command1")
    ways = [
        ("a click on 出題", lambda: browser.click(x + w / 2, y + h / 2)),
        ("Space on 出題", lambda: browser.key(" ", "Space", " ")),
        ("Enter on 出題", lambda: browser.key("Enter", "Enter", "\r")),
        ("Space held on 出題", lambda: browser.key(" ", "Space", " ", repeats=5)),
        ("Enter held on 出題", lambda: browser.key("Enter", "Enter", "\r", repeats=5)),
        ("Space on the page", lambda: browser.key(" ", "Space", " ", target_body=True)),
        ("Space held on the page", lambda: browser.key(" ", "Space", " ", repeats=5, target_body=True)),
    ]
    if engine != "chromium":  # WebDriver's actions cannot hold a key down
        ways = [way for way in ways if "held" not in way[0]]
    asked = 0
    for what, press in ways:
        before = browser.js("return window.announced")
        press()
        asked += 1
        want = f"第{asked}問"
        ok = wait_for(lambda: question_of(browser)[0] == want, timeout=10)
        heading, value = question_of(browser)
        # A later press would have shown by now if the key had asked twice:
        # the next press's question follows it in order.
        check(f"{what} asks one question: {heading} {value}", bool(ok) and int(value) in design["values"])
        spoken = browser.text("#spoken")
        check(f"{what}: the live region says {spoken!r}", spoken == spoken_form(heading, value))
        check(f"{what}: announced once ({browser.js('return window.announced') - before} changes)",
              browser.js("return window.announced") - before == 1)
        browser.js("document.getElementById('Command1').focus();")
    browser.key(" ", "Space", " ")
    asked += 1
    wait_for(lambda: question_of(browser)[0] == f"第{asked}問", timeout=10)
    check(f"after {asked} presses the heading is 第{asked}問 (no press asked twice)",
          question_of(browser)[0] == f"第{asked}問")

    if engine == "chromium":
        browser.emulate(390, 844, 2, True)
        x, y, w, h = browser.rect("#Command1")
        browser.tap(x + w / 2, y + h / 2)
        asked += 1
        check("a tap on 出題 asks one question",
              bool(wait_for(lambda: question_of(browser)[0] == f"第{asked}問", timeout=10)))

    # 600 presses reach every one of the thirty values and no other.
    values = browser.js("""
        const button = document.getElementById('Command1'), seen = [];
        for (let i = 0; i < 600; ++i) {
            button.click();
            seen.push(Number(document.querySelector('#Label1 .text').textContent));
        }
        return seen;""")
    check(f"600 presses show only the table's values ({sorted(set(values) - set(design['values']))} others)",
          set(values) <= set(design["values"]))
    check(f"600 presses reach all thirty values ({len(set(values))} seen)", set(values) == set(design["values"]))
    check("the heading counts every press", question_of(browser)[0] == f"第{asked + 600}問")
    same = browser.js_async("""
        const done = arguments[arguments.length - 1];
        const button = document.getElementById('Command1');
        const value = () => document.querySelector('#Label1 .text').textContent;
        (async () => {
            for (let i = 0; i < 2000; ++i) {
                const before = value(), spokenBefore = window.announced;
                button.click();
                await new Promise((resolve) => setTimeout(resolve));
                if (value() === before)
                    return [before, window.announced - spokenBefore, document.getElementById('spoken').textContent];
            }
            return null;
        })().then(done);""")
    check(f"the same value twice in a row is announced again ({same})",
          same is not None and same[1] == 1 and same[2].endswith(design["radical_name"] + same[0]))


def memory_checks(browser):
    """Presses of a few lessons: the page's JavaScript heap after a
    collection stays within 8 MB, and does not grow with the presses."""
    browser.emulate(1024, 768, 1, False)
    browser.open(server.url)

    def heap():
        browser.cdp("HeapProfiler.collectGarbage")
        # The script's objects, the buffers they hold (pictures' pixels)
        # and the page's objects they reach.
        usage = browser.cdp("Runtime.getHeapUsage")
        return sum(usage.get(part, 0) for part in ("usedSize", "backingStorageSize", "embedderHeapUsedSize")) / 2 ** 20

    readings = [heap()]
    for _ in range(4):
        browser.js("const b = document.getElementById('Command1'); for (let i = 0; i < 1000; ++i) b.click();")
        readings.append(heap())
    shown = ", ".join(f"{r:.1f}" for r in readings)
    check(f"the heap after a collection, on load and every 1000 presses: {shown} MB (at most 8)", max(readings) <= 8)
    # The page's own objects (Blink's) are collected a little at a time: a
    # few hundred KB come and go between readings.
    growth = max(readings[2:]) - readings[1]
    check(f"it does not grow from 1000 to 4000 presses (at most {growth:+.2f} MB, within 1)", growth <= 1)
    check("the heading counts the 4000 presses", question_of(browser)[0] == "第4000問")


def accessibility_checks(browser):
    browser.emulate(1280, 800, 1, False)
    browser.open(server.url)
    with open(axe_path, encoding="utf-8") as f:
        browser.js(f.read())
    result = browser.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document).then((r) => done(r.violations.map((v) => v.id + ': ' + v.help)), (e) => done(['error: ' + e]));")
    check(f"axe-core finds no violation {result}", result == [])
    browser.js("document.getElementById('Command1').click();")
    question = spoken_form(browser.text("#Label2 .text"), browser.text("#Label1 .text"))
    nodes = browser.cdp("Accessibility.getFullAXTree")["nodes"]

    def prop(node, name):
        for p in node.get("properties", []):
            if p["name"] == name:
                return p["value"].get("value")
        return None

    buttons = [n for n in nodes if n.get("role", {}).get("value") == "button" and not n.get("ignored")]
    check(f"the accessibility tree has one button, 出題 ({[b.get('name', {}).get('value') for b in buttons]})",
          [b.get("name", {}).get("value") for b in buttons] == [design["button_text"]])
    check("the button has the focus", prop(buttons[0], "focused") is True if buttons else False)
    description = buttons[0].get("description", {}).get("value") if buttons else None
    check(f"the button is described by its reading {description!r}", description == design["button_reading"])
    by_id = {n["nodeId"]: n for n in nodes}
    live = [n for n in nodes if prop(n, "live") == "polite" and prop(n, "atomic") is True]

    def text_below(node):
        out = ""
        for child in node.get("childIds", []):
            c = by_id.get(child)
            if c is None:
                continue
            if c.get("role", {}).get("value") in ("StaticText", "InlineTextBox"):
                out += c.get("name", {}).get("value", "") if c["role"]["value"] == "StaticText" else ""
            else:
                out += text_below(c)
        return out

    check(f"a polite, atomic live region holds the question {question!r}",
          any(text_below(n) == question for n in live))
    headings = [n for n in nodes if n.get("role", {}).get("value") == "heading"]
    check("the heading is a heading", any(n.get("name", {}).get("value") == browser.text("#Label2 .text") for n in headings))
    images = [n.get("name", {}).get("value") for n in nodes if n.get("role", {}).get("value") == "image"]
    check(f"the radical and the banner are named images {images}",
          design["radical_name"] in images and design["banner_name"] in images)
    lang = browser.js("return document.documentElement.lang")
    title = browser.driver.title
    check(f"the page is Japanese ({lang}) and titled {title}", lang == "ja" and title == design["title"])


def ring_sides(frame, browser, colour, background):
    """For the focus ring of 出題 (outline, in the given colour, drawn over
    background): how many of twelve points along each side, in the middle of
    its width, are nearer that colour than the background."""
    left, top, width, height = browser.rect("#Command1")
    ring, offset = browser.js("const s = getComputedStyle(document.getElementById('Command1'));"
                              "return [parseFloat(s.outlineWidth), parseFloat(s.outlineOffset)];")
    middle = offset + ring / 2
    x0, y0, x1, y1 = left - middle, top - middle, left + width + middle, top + height + middle
    s = frame.scale
    along = [k / 13 for k in range(1, 13)]
    sides = {
        "top": [(x0 + (x1 - x0) * t, y0) for t in along],
        "bottom": [(x0 + (x1 - x0) * t, y1) for t in along],
        "left": [(x0, y0 + (y1 - y0) * t) for t in along],
        "right": [(x1, y0 + (y1 - y0) * t) for t in along],
    }
    def nearer(p):
        return sum((a - b) ** 2 for a, b in zip(p, colour)) < sum((a - b) ** 2 for a, b in zip(p, background)) / 4

    return {side: sum(1 for x, y in points if nearer(frame.pixels[int(x * s), int(y * s)]))
            for side, points in sides.items()}


def focus_checks(browser):
    """The focus ring: shown for the keyboard, not after a click or a tap, at
    least 2 CSS px wide in every viewport."""
    ring = "return getComputedStyle(document.getElementById('Command1')).outlineStyle !== 'none'" \
           " && parseFloat(getComputedStyle(document.getElementById('Command1')).outlineWidth);"
    for width, height, touch in VIEWPORTS:
        browser.emulate(width, height, 2, touch)
        browser.open(server.url)
        where = f"{width}x{height}"
        shown = browser.js(ring)
        check(f"{where}: on load 出題 shows a focus ring of {shown} CSS px (at least 2)", bool(shown) and shown >= 2)
        x, y, w, h = browser.rect("#Command1")
        if touch:
            browser.tap(x + w / 2, y + h / 2)
        else:
            browser.click(x + w / 2, y + h / 2)
        check(f"{where}: after a {'tap' if touch else 'click'} no focus ring", browser.js(ring) is False)
        browser.key(" ", "Space", " ")
        shown = browser.js(ring)
        check(f"{where}: a key shows it again ({shown} CSS px)", bool(shown) and shown >= 2)


def forced_colour_checks(browser):
    """A contrast theme, light and dark: the radical one shape over the value,
    the texts drawn, 出題 a button with its border and a whole focus ring."""
    for scheme in ("light", "dark"):
        browser.emulate(1024, 768, 1.5, False)
        browser.cdp("Emulation.setEmulatedMedia", features=[{"name": "forced-colors", "value": "active"},
                                                            {"name": "prefers-color-scheme", "value": scheme}])
        try:
            browser.open(server.url)
            where = f"forced colours, {scheme}"
            frame = Frame(browser, 1.5, inverted=scheme == "dark")
            if keep:
                frame.image.save(os.path.join(keep, f"page-forced-{scheme}.png"))
            shape, all_dark, thickness = radical_shape(frame, browser)
            bar_x0 = frame.device_box(browser.rect("#Line3"))[0]
            check(f"{where}: the radical is one shape with its bar ({len(shape)} of {len(all_dark)} ink pixels)",
                  len(shape) > 0 and len(shape) == len(all_dark) and min(x for x, _ in shape) < bar_x0)
            check(f"{where}: the bar is of even thickness {thickness}",
                  max(thickness) - min(thickness) <= 1 and min(thickness) > 0)
            browser.js("document.getElementById('Command1').click();")
            frame = Frame(browser, 1.5, inverted=scheme == "dark")
            for selector in ("#Label2", "#Label1", "#Image1"):
                x0, y0, x1, y1 = frame.device_box(browser.rect(selector), inset=1)
                inked = sum(1 for x in range(x0, x1 + 1, 2) for y in range(y0, y1 + 1, 2) if dark(frame.pixels[x, y]))
                check(f"{where}: {selector}'s text is drawn in the text colour ({inked} pixels)", inked > 20)
            border = browser.js("const s = getComputedStyle(document.getElementById('Command1'));"
                                "return [s.borderTopStyle, parseFloat(s.borderTopWidth), s.borderTopColor, s.backgroundColor];")
            check(f"{where}: 出題 keeps a border of its own colour {border}",
                  border[0] != "none" and border[1] > 0 and border[2] != border[3])
            browser.key(" ", "Space", " ")
            frame = Frame(browser, 1.5)
            colour = [int(c) for c in browser.js(
                "return getComputedStyle(document.getElementById('Command1')).outlineColor;").strip("rgba()").split(",")[:3]]
            sides = ring_sides(frame, browser, colour, frame.at(300, 100))
            check(f"{where}: the focus ring is whole on every side ({sides} of 12)", all(n == 12 for n in sides.values()))
        finally:
            browser.cdp("Emulation.setEmulatedMedia", features=[])


def offline_checks():
    """Visited once, then started again with the server gone."""
    browser = Browser()
    try:
        browser.emulate(1024, 768, 1)
        browser.open(server.url)
        # The worker takes the page over once it has kept the files (or, where
        # an engine does not hand it the open page, from the next load).
        controlled = lambda: browser.js("return navigator.serviceWorker.controller !== null")  # noqa: E731
        ready = wait_for(controlled, timeout=30, interval=0.5)
        if not ready:
            browser.navigate(server.url)
            ready = wait_for(controlled, timeout=30, interval=0.5)
        check("the service worker controls the page after the first visit", bool(ready))
        wait_for(lambda: browser.js("return document.documentElement.dataset.ready === 'true'"))
        files = browser.js_async(
            "const done = arguments[arguments.length - 1];"
            "caches.keys().then((k) => Promise.all(k.map((n) => caches.open(n).then((c) => c.keys()))))"
            ".then((l) => done(l.flat().map((r) => new URL(r.url).pathname)));")
        site_files = sorted("/" + f for f in os.listdir(site) if f != "sw.js")
        check(f"every file of the site is kept (missing: {sorted(set(site_files) - set(files))})",
              set(site_files) <= set(files))
        server.stop()
        browser.navigate(server.url)
        ok = wait_for(lambda: browser.js("return document.documentElement.dataset.ready === 'true'"), timeout=20)
        check("with the server stopped the page starts", bool(ok) and question_of(browser) == (design["first_heading"], ""))
        browser.js("document.getElementById('Command1').click();")
        heading, value = question_of(browser)
        check(f"and asks questions: {heading} {value}", heading == "第1問" and value.isdigit() and int(value) in design["values"])
    finally:
        browser.close()


def failure_checks():
    """The page says plainly in Japanese what is wrong, with no dead button."""
    for what, options in (("the .wasm is missing", dict(missing=("drill.wasm",))),
                          ("the module's loader is missing", dict(missing=("drill.js",)))):
        broken = Server(site, **options)
        browser = Chromium()
        try:
            browser.driver.get(broken.url)
            shown = wait_for(lambda: browser.js("return !document.getElementById('problem').hidden"), timeout=20)
            message = browser.text("#problem")
            hidden = browser.js("return document.getElementById('Command1').hidden")
            check(f"when {what} the page says so ({message[:24]}…) and hides 出題",
                  bool(shown) and "読み込めません" in message and hidden)
        finally:
            browser.close()
            broken.stop()
    octet = Server(site, wasm_type="application/octet-stream")
    browser = Chromium()
    try:
        browser.open(octet.url)
        browser.js("document.getElementById('Command1').click();")
        check("with .wasm sent as application/octet-stream the page works", question_of(browser)[0] == "第1問")
    finally:
        browser.close()
        octet.stop()
    browser = Chromium(javascript=False)
    try:
        browser.driver.get(server.url)
        visible = browser.driver.find_element("id", "noscript").is_displayed()
        button = browser.driver.find_element("id", "Command1").is_displayed()
        text = browser.driver.find_element("id", "noscript").text
        check(f"with JavaScript off the page says so ({text[:20]}…) and shows no button",
              visible and not button and "JavaScript" in text)
    finally:
        browser.close()


server = Server(site)
browser = None
try:
    if engine == "chromium":
        browser = Chromium()
        for width, height, touch in VIEWPORTS:
            for scale in SCALES:
                layout_checks(browser, width, height, scale, touch, f"{width}x{height}@{scale}")
        for width, height, touch in IPADS:
            layout_checks(browser, width, height, 2, touch, f"{width}x{height}@2")
        layout_checks(browser, 1024, 768, 4, False, "1024x768@4")
        browser.close()
        browser = None
        # With only one set of Japanese faces installed: the radical is one shape
        # and every text whole in each of them.
        for face_set, name in (("noto", "Noto Sans Mono CJK JP"), ("vl", "VL Gothic"), ("takao", "TakaoGothic"),
                               ("ipaex", "IPAexGothic")):
            config = os.path.abspath(os.path.join(faces, f"fonts-{face_set}.conf")) if faces else None
            if not config or not os.path.exists(config):
                check(f"the fontconfig file for the faces {face_set} is there ({config})", False)
                continue
            browser = Chromium(fontconfig=config)
            for width, height, touch, scale in ((1024, 768, False, 1), (390, 844, True, 2)):
                layout_checks(browser, width, height, scale, touch, f"{face_set} {width}x{height}@{scale}")
            used = browser.faces("#Label2 .text") + browser.faces("#Label3 .text")
            check(f"{face_set}: the heading and the radical are set in {name} (got {used})", set(used) == {name})
            browser.close()
            browser = None
        browser = Chromium()
        press_checks(browser)
        memory_checks(browser)
        focus_checks(browser)
        forced_colour_checks(browser)
        accessibility_checks(browser)
        browser.close()
        browser = None
        failure_checks()
    else:
        browser = Browser()
        # Each scale once, in rising order: the engine starts again for each.
        # Their desktop windows are no narrower than about 450 px: no phone.
        for scale in Browser.scales:
            sizes = [(1024, 768, False)] if scale == 4 else [(1280, 800, False), (1024, 768, False)]
            sizes += IPADS if scale == 2 else []

            for width, height, touch in sizes:
                layout_checks(browser, width, height, scale, touch, f"{engine} {width}x{height}@{scale}")
        press_checks(browser)
        browser.close()
        browser = None
    offline_checks()
finally:
    if browser:
        browser.close()
    server.stop()
sys.exit(checks.finish())
