# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""The program under sway, a tiling Wayland compositor, nested on Xvfb, once
through XWayland and once as a native Wayland client: floating at its own
size, tiled alone, tiled beside another window (a tile narrower than the
design), in a tile lower than the design, alone again, floating again with its
own size, and full screen until sway ends it. In every tile the program's
light green fills the tile with the design whole and centred in it, scaled
down where the tile is smaller. Space asks a question; sway's kill ends the
program with status 0. Then cage, a kiosk compositor, which keeps its one
window at the size of the output.

sway and cage refuse to run as root: they run under a user id of their own.
Exits 77 (skipped) with the reason when sway is not installed.

Usage: sway.py PROGRAM QT_VERSION
"""

import glob
import json
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True

import desktop  # noqa: E402

OUTPUT = (1024, 768)

CONFIG = """\
output * resolution {width}x{height} position 0 0 bg #404040 solid_color
xwayland enable
default_border normal 2
default_floating_border normal 2
focus_follows_mouse no
exec {started}
"""


def nodes(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from nodes(child)


class Sway:
    """sway on the session's X server, and its IPC."""

    def __init__(self, session):
        self.session = session
        runtime_parent = session.path("sway-started")
        os.makedirs(runtime_parent, mode=0o777)
        os.chmod(runtime_parent, 0o777)
        self.written = os.path.join(runtime_parent, "env")
        script = session.path("sway-started.sh")
        with open(script, "w", encoding="utf-8") as out:
            # XWayland lets in its own user only: the test and the program
            # run as root.
            out.write(f'#!/bin/sh\nxhost +si:localuser:root >/dev/null\n'
                      f'env >"{self.written}.part" && mv "{self.written}.part" "{self.written}"\n')
        os.chmod(script, 0o755)
        config = session.path("sway.config")
        with open(config, "w", encoding="utf-8") as out:
            out.write(CONFIG.format(width=OUTPUT[0], height=OUTPUT[1], started=script))
        os.chmod(config, 0o644)
        self.runtime, self.process = session.start_unprivileged(["sway", "-c", config], "sway.log")
        if not desktop.wait_for(lambda: os.path.exists(self.written), 60):
            raise RuntimeError("sway did not start:\n" + open(session.path("sway.log"), errors="replace").read())
        values = dict(line.split("=", 1) for line in open(self.written, encoding="utf-8").read().splitlines()
                      if "=" in line)
        self.xwayland = values.get("DISPLAY")
        self.wayland = os.path.join(self.runtime, values["WAYLAND_DISPLAY"])
        self.socket = values["SWAYSOCK"]

    def exit(self):
        """Ends sway as its exit command does, so that it removes its
        XWayland display's socket and lock file, which the user nobody owns."""
        self("exit")
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.terminate()
            self.process.wait(20)

    def __call__(self, *command):
        """Sends sway a command; its reply, or None."""
        return self.session.run(["swaymsg", "-s", self.socket, *command])

    def tree(self):
        reply = self("-t", "get_tree", "-r")
        return json.loads(reply) if reply else {}

    def find(self, matches):
        return next((node for node in nodes(self.tree()) if node.get("pid") and matches(node)), None)


class Test:
    def __init__(self, session, checks, program, sway, qt_version):
        self.session = session
        self.checks = checks
        self.program = program
        self.sway = sway
        self.qt_version = qt_version
        self.kavrelo = None
        self.protocol_log = None

    def node(self):
        return self.sway.find(lambda node: node.get("app_id") == "org.kavrelo.Kavrelo"
                              or (node.get("window_properties") or {}).get("class") == "Kavrelo")

    def content(self):
        """The window's content area on the screen, as sway has laid it out."""
        node = self.node()
        if node is None:
            return None
        rect, inner = node["rect"], node["window_rect"]
        return (rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"])

    def floating(self):
        node = self.node()
        return node is not None and any(floating.get("id") == node["id"] for parent in nodes(self.sway.tree())
                                        for floating in parent.get("floating_nodes", []))

    def select(self):
        """sway's criteria for the program's window."""
        node = desktop.wait_for(self.node, 30)
        return f"[con_id={node['id']}]" if node else "[title=Kavrelo]"

    def whole_in_tile(self, what, size_ok):
        """Waits until sway has laid the window out at a size size_ok
        accepts, and the program's light green fills that area with the
        design whole in it."""
        area = desktop.wait_for(lambda: (lambda a: a if a and size_ok(a[2:]) else None)(self.content()), 30)
        if not self.checks.check(f"{what}: sway lays the window out ({area or self.content()})", area is not None):
            return None
        problem = desktop.fills_whole(self.session, area, what)
        self.checks.check(f"{what}: the design is whole in {area[2:]}, on light green ({problem or 'whole'})",
                          not problem)
        self.checks.check(f"{what}: the program runs", self.kavrelo.alive())
        return area

    def own_size(self, what):
        """Waits until the window shows at its own size with the design whole."""
        seen = {"problem": "not shown"}

        def shown():
            image = self.session.screenshot(what)
            area = desktop.client_area(image)
            if not area or area[2:] != desktop.CLIENT:
                seen["problem"] = f"light green at {area}"
                return None
            seen["problem"] = desktop.design_whole(image, area)
            return None if seen["problem"] else area

        area = desktop.wait_for(shown, 30)
        self.checks.check(f"{what}: the window is {desktop.SIZE} with the design whole ({area or seen['problem']})",
                          area is not None)
        return area

    def run(self, what, env, native):
        check = self.checks.check
        log = f"{what}.log"
        self.kavrelo = self.session.start_program(self.program, env=env, log=log)
        self.protocol_log = self.session.path(log)
        area = self.own_size(f"{what}, floating")
        check(f"{what}: sway floats the window of one size", desktop.wait_for(self.floating, 30))
        if native:
            check(f"{what}: a native Wayland client", "xdg_wm_base" in self.protocol())
        if area is None:
            return

        # Qt 6.4's Wayland plugin holds the window at its size limits whatever
        # a compositor configures: the program never learns a tile's size.
        tiles = not native or desktop.version_tuple(self.qt_version) >= (6, 8)
        if not tiles:
            print(f"SKIPPED: sway: tiles with Qt {self.qt_version} on Wayland, which keeps the window at its"
                  " size limits (known Qt 6.4 limit; through XWayland tiles are whole)")
        else:
            self.tiles(what)

        # Full screen stays until sway ends it.
        leaving = self.protocol().count("unset_fullscreen(")
        self.sway(self.select(), "fullscreen", "enable")
        problem = desktop.fills_whole(self.session, (0, 0, *OUTPUT), f"{what}-full")
        check(f"{what}: full screen: the output is light green with the design whole and centred"
              f" ({problem or 'whole'})", not problem)
        check(f"{what}: full screen: Space asks a question",
              desktop.space_asks(self.session, (0, 0, *OUTPUT), f"{what}-full"))
        if native:
            check(f"{what}: the program does not leave full screen",
                  self.protocol().count("unset_fullscreen(") == leaving)
        self.sway(self.select(), "fullscreen", "disable")
        area = self.own_size(f"{what}, out of full screen")

        if area is not None:
            self.sway(self.select(), "focus")
            check(f"{what}: Space asks a question", desktop.space_asks(self.session, area, what))
        self.sway(self.select(), "kill")
        status = self.kavrelo.exit_status()
        check(f"{what}: sway's kill ends the program with status 0 (got {status})", status == 0)

    def protocol(self):
        with open(self.protocol_log, encoding="utf-8", errors="replace") as log:
            return log.read()

    def tiles(self, what):
        select = self.select()
        self.sway(select, "floating", "disable")
        self.whole_in_tile(f"{what}, tiled alone", lambda size: size[0] > desktop.CLIENT[0] and size[1] > desktop.CLIENT[1])

        # Another window, in a tile of its own beside it: each tile is
        # narrower than the design.
        other = self.session.spawn(["xclock"], env={"DISPLAY": self.sway.xwayland, "WAYLAND_DISPLAY": None})
        self.whole_in_tile(f"{what}, tiled beside another window", lambda size: size[0] < desktop.CLIENT[0])

        # The two tiles one above the other: each lower than the design.
        self.sway(select, "focus")
        self.sway("layout", "splitv")
        self.whole_in_tile(f"{what}, in a low tile", lambda size: size[0] > desktop.CLIENT[0] and size[1] < desktop.CLIENT[1])

        other.terminate()
        other.wait(20)
        self.whole_in_tile(f"{what}, alone again", lambda size: size[0] > desktop.CLIENT[0] and size[1] > desktop.CLIENT[1])

        self.sway(select, "floating", "enable")
        self.own_size(f"{what}, floating again")


def cage(session, checks, program):
    """cage keeps its one window at the output's size: the program shows the
    design centred on light green there, and never asks to leave that state."""
    if not shutil.which("cage"):
        print("SKIPPED: cage: cage is not installed")
        return
    # cage ends with its application; the session ends both.
    runtime, _ = session.start_unprivileged(["cage", "--", "sleep", "infinity"], "cage.log")
    socket = desktop.wait_for(lambda: next(iter(glob.glob(os.path.join(runtime, "wayland-[0-9]"))), None), 30)
    if not checks.check("cage starts", socket is not None):
        return
    kavrelo = session.start_program(program, env={"WAYLAND_DISPLAY": socket, "QT_QPA_PLATFORM": "wayland",
                                                  "DISPLAY": None, "WAYLAND_DEBUG": "1"}, log="cage-client.log")
    # Qt 6.4 draws a title bar of its own where the compositor draws none.
    seen = {"problem": "not shown", "area": None}

    def fills():
        image = session.screenshot("cage")
        area = seen["area"] = desktop.client_area(image)
        if area is None:
            return None
        seen["problem"] = desktop.design_whole(image, area)
        x, y, width, height = area
        if not seen["problem"] and (x > 3 or y > 40 or OUTPUT[0] - x - width > 3 or OUTPUT[1] - y - height > 3):
            seen["problem"] = f"light green at {area}"
        return None if seen["problem"] else area

    area = desktop.wait_for(fills, 30)
    checks.check(f"cage: light green fills the output, bar a title bar, with the design whole and centred"
                 f" ({area or seen['problem']})", area is not None)
    checks.check("cage: Space asks a question", desktop.space_asks(session, seen["area"], "cage"))
    log = open(session.path("cage-client.log"), encoding="utf-8", errors="replace").read()
    asked = len(re.findall(r"-> xdg_toplevel[@#]\d+\.unset_(?:maximized|fullscreen)\(", log))
    checks.check(f"cage: the program asks to leave the kiosk's state at most once (asked {asked} times)", asked <= 1)
    checks.check("cage: the program runs", kavrelo.alive())


def main(program, qt_version):
    if not shutil.which("sway"):
        desktop.skip("sway: sway is not installed")
    checks = desktop.Checks()
    with desktop.Session("sway") as session:
        session.start_bus()
        session.start_x(1280, 800)
        sway = Sway(session)
        test = Test(session, checks, program, sway, qt_version)
        test.run("XWayland", {"DISPLAY": sway.xwayland, "WAYLAND_DISPLAY": sway.wayland, "QT_QPA_PLATFORM": None},
                 native=False)
        test.run("native", {"DISPLAY": sway.xwayland, "WAYLAND_DISPLAY": sway.wayland,
                            "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "1"}, native=True)
        sway.exit()
        checks.check(f"sway removes its X display's lock file ({sway.xwayland})",
                     desktop.wait_for(lambda: not os.path.exists(f"/tmp/.X{sway.xwayland.lstrip(':')}-lock"), 20))
    with desktop.Session("cage") as session:
        session.start_bus()
        session.start_x(1280, 800)
        cage(session, checks, program)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
