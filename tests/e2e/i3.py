# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""The program under i3, a tiling window manager, on Xvfb: floating at its
own size, tiled alone, tiled beside another window narrower than the design,
floating again. Each time the heading, the button and the banner are whole on
screen; Space asks a question and i3's kill ends the program with status 0.

Usage: i3.py PROGRAM
"""

import json
import sys

sys.dont_write_bytecode = True

import desktop  # noqa: E402
from Xlib import X  # noqa: E402

CONFIG = """\
# i3 config file (v4)
font pango:DejaVu Sans 8
default_border normal 2
default_floating_border normal 2
focus_follows_mouse no
"""


def find_node(node, window_id):
    if node.get("window") == window_id:
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find_node(child, window_id)
        if found is not None:
            return found
    return None


def main(program):
    checks = desktop.Checks()
    with desktop.Session("i3") as session:
        session.start_bus()
        session.start_x(1280, 800)
        i3 = session.start_i3(CONFIG)
        kavrelo = session.start_program(program)
        window = session.find_window("Kavrelo")
        if not checks.check("the window opens", window is not None):
            return checks.finish()
        selector = f"[id={window.id}]"

        def floating():
            tree = i3("-t", "get_tree")
            # A floating window is the child of a floating container.
            return tree is not None and any(find_node(container, window.id) is not None
                                            for node in _all(json.loads(tree))
                                            for container in node.get("floating_nodes", []))

        def shown(size_ok):
            """The window's area once it has a size that size_ok accepts and
            the design is drawn whole in it; else the last problem seen."""
            seen = {"problem": "the window is not on screen"}

            def drawn():
                client = session.client_rect(window)
                if client is None or not size_ok(client[2:]):
                    seen["problem"] = f"window area {client}"
                    return None
                image = session.screenshot("design")
                problem = desktop.design_whole(image, client)
                if problem:
                    seen["problem"] = problem
                    return None
                return client

            return desktop.wait_for(drawn), seen["problem"]

        def step(what, size_ok):
            client, problem = shown(size_ok)
            checks.check(f"{what}: the design is whole ({client or problem})", client is not None)
            checks.check(f"{what}: the program runs", kavrelo.alive())
            return client

        client = step("floating", lambda size: tuple(size) == desktop.CLIENT)
        checks.check("floating: i3 floats the window of one size", floating())

        i3(selector, "floating disable")
        client = step("tiled alone", lambda size: size[0] > desktop.CLIENT[0] and size[1] > desktop.CLIENT[1])

        # Another window beside it, in a tile of its own.
        other = session.x.screen().root.create_window(0, 0, 400, 300, 0, session.x.screen().root_depth,
                                                      X.InputOutput, X.CopyFromParent,
                                                      background_pixel=session.x.screen().white_pixel)
        other.set_wm_name("other")
        other.map()
        session.x.sync()
        client = step("tiled beside another window", lambda size: size[0] < desktop.CLIENT[0])

        other.destroy()
        session.x.sync()
        client = step("alone again", lambda size: size[0] > desktop.CLIENT[0])

        i3(selector, "floating enable")
        client = step("floating again", lambda size: tuple(size) == desktop.CLIENT)

        _, place = desktop.design_in(client)
        heading = place(desktop.HEADING)
        before = desktop.region_key(session.screenshot("before"), heading)
        i3(selector, "focus")
        session.xdotool("key", "--window", window.id, "space")
        checks.check("Space asks a question", desktop.wait_for(
            lambda: desktop.region_key(session.screenshot("asked"), heading) != before))

        i3(selector, "kill")
        status = kavrelo.exit_status()
        checks.check(f"i3's kill ends the program with status 0 (got {status})", status == 0)
    return checks.finish()


def _all(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from _all(child)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
