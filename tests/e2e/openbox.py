# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""The program as a person uses it, under Xvfb with openbox: started without
a display, its window's size and frame, its colours, a click, Space,
minimizing and restoring, closing, and again at 150 %.

Usage: openbox.py PROGRAM
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True

import desktop  # noqa: E402
from Xlib import X  # noqa: E402


def run_without_display(program, display):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    if display:
        env["DISPLAY"] = display
    try:
        result = subprocess.run([program], env=env, capture_output=True, timeout=30, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None, ""
    return result.returncode, result.stderr.decode(errors="replace")


def main(program):
    checks = desktop.Checks()

    status, message = run_without_display(program, None)
    checks.check(f"no display: exit status 1 (got {status})", status == 1)
    checks.check("no display: says so in one line", message.count("\n") <= 1 and "no display" in message)
    status, message = run_without_display(program, ":1999")
    checks.check(f"unreachable display: exit status 1 (got {status})", status == 1)
    checks.check("unreachable display: says so in one line",
                 message.count("\n") <= 1 and "cannot start: could not connect to display" in message)

    with desktop.Session("openbox") as session:
        session.start_bus()
        session.start_x(1280, 800)
        session.start_openbox()
        kavrelo = session.start_program(program)
        window = session.find_window("Kavrelo")
        if not checks.check("the window opens", window is not None):
            return checks.finish()

        client = session.client_rect(window)
        checks.check(f"client area {desktop.SIZE} ({client})", client is not None and client[2:] == desktop.CLIENT)
        hints = window.get_wm_normal_hints()
        checks.check(f"minimum size {desktop.SIZE}", (hints.min_width, hints.min_height) == desktop.CLIENT)
        checks.check(f"maximum size {desktop.SIZE}", (hints.max_width, hints.max_height) == desktop.CLIENT)
        motif = window.get_full_property(session.x.intern_atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
        functions = motif.value[1] if motif is not None else 0
        checks.check(f"no minimize or maximize function, close kept (functions {functions:#x})",
                     functions & 0x19 == 0 and functions & 0x20 != 0)

        # Maximize and a larger size are asked for, then a move; once the
        # window manager has made the move, it has answered the others.
        session.run(["wmctrl", "-i", "-r", str(window.id), "-b", "add,maximized_vert,maximized_horz"])
        session.xdotool("windowsize", window.id, 1000, 700)
        session.xdotool("windowmove", window.id, 40, 60)
        moved = desktop.wait_for(lambda: (session.client_rect(window) or (0, 0))[:2] != client[:2])
        client = session.client_rect(window)
        checks.check(f"maximize and resize are refused ({client})",
                     moved is not None and client[2:] == desktop.CLIENT)
        x, y = client[:2]

        def at(box):
            return (x + box[0], y + box[1], box[2], box[3])

        start = desktop.wait_for(lambda: (lambda image: image if desktop.client_area(image) else None)(
            session.screenshot("start")))
        pixel = lambda image, px, py: image.getpixel((x + px, y + py))  # noqa: E731
        checks.check("window background light green", pixel(start, 2, 2) == desktop.WINDOW_GREEN)
        checks.check("heading on red", pixel(start, 12, 12) == desktop.HEADING_RED)
        checks.check("question area light yellow", pixel(start, 20, 360) == desktop.QUESTION_YELLOW)
        checks.check("value area empty at start", pixel(start, 472, 300) == desktop.QUESTION_YELLOW)
        checks.check("banner at the bottom right", pixel(start, 430, 380) != desktop.WINDOW_GREEN)
        checks.check("banner ends at its own size", pixel(start, 427, 374) == desktop.WINDOW_GREEN)
        checks.check("radical bar over the value", desktop.has_dark(start, at((420, 104, 200, 40))))

        def changes(box, before):
            return desktop.wait_for(lambda: desktop.region_key(session.screenshot("changed"), at(box)) != before)

        heading = desktop.region_key(start, at(desktop.HEADING))
        value = desktop.region_key(start, at(desktop.VALUE))
        session.xdotool("mousemove", x + 564, y + 52, "click", 1)
        checks.check("a click changes the heading", changes(desktop.HEADING, heading))
        checks.check("a click shows a value under the radical", changes(desktop.VALUE, value))

        heading = desktop.region_key(session.screenshot("clicked"), at(desktop.HEADING))
        session.xdotool("key", "--window", window.id, "space")
        checks.check("Space changes the heading", changes(desktop.HEADING, heading))
        checks.check("a value is shown after Space", desktop.wait_for(
            lambda: desktop.has_dark(session.screenshot("value"), at(desktop.VALUE))))

        # Minimized and restored, it shows the same question and still works.
        def question(image):
            return desktop.region_key(image, at(desktop.QUESTION)) + desktop.region_key(image, at(desktop.HEADING))

        asked = question(session.screenshot("asked"))
        session.xdotool("windowminimize", "--sync", window.id)
        session.run(["wmctrl", "-i", "-a", str(window.id)])
        checks.check("restored after minimizing, the question is unchanged", desktop.wait_for(
            lambda: session.client_rect(window) is not None and window.get_attributes().map_state == X.IsViewable
            and question(session.screenshot("restored")) == asked))
        heading = desktop.region_key(session.screenshot("restored"), at(desktop.HEADING))
        session.xdotool("windowactivate", "--sync", window.id)
        session.xdotool("key", "--window", window.id, "space")
        checks.check("and Space still asks the next question", changes(desktop.HEADING, heading))

        session.run(["wmctrl", "-i", "-c", str(window.id)])
        status = kavrelo.exit_status()
        checks.check(f"closing the window ends the program with status 0 (got {status})", status == 0)

        # At 150 % (Xft.dpi 144) the same window is one and a half times the size.
        subprocess.run(["xrdb", "-merge"], input=b"Xft.dpi: 144\n", env=session.env, check=False)
        kavrelo = session.start_program(program, log="scaled.log")
        window = session.find_window("Kavrelo")
        client = session.client_rect(window) if window is not None else None
        checks.check(f"at 150 %: client area 1071 x 610 ({client})",
                     client is not None and client[2] == 1071 and client[3] in (610, 611))
        if client is not None:
            x, y = client[:2]
            scaled = desktop.wait_for(lambda: (lambda image: image if desktop.client_area(image) else None)(
                session.screenshot("scaled")))
            checks.check("at 150 %: heading on red", pixel(scaled, 18, 18) == desktop.HEADING_RED)
            checks.check("at 150 %: question area light yellow", pixel(scaled, 30, 540) == desktop.QUESTION_YELLOW)
            session.run(["wmctrl", "-i", "-c", str(window.id)])
        status = kavrelo.exit_status()
        checks.check(f"at 150 %: closing ends the program with status 0 (got {status})", status == 0)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
