# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Runs the real program in real desktop sessions and looks at it as a person
does: one way to start a session (Xvfb, a private bus, a window manager or a
compositor), start the program, find its window, press, take screenshots and
close. Every wait is for a condition, with a limit.

Everything a Session starts carries a tag in its environment and is ended when
the session ends, however the test ends (a failure, an exception, SIGTERM from
a time-out), daemons that detach from their parent included.
"""

import glob
import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops
from Xlib import X, Xatom
from Xlib import display as xdisplay
from Xlib import error as xerror

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from harness import SKIP, Checks, end_tagged, free_display, new_tag, skip, wait_for  # noqa: E402,F401  (shared with the tests)

# The design, logical px: the client area and its elements at their own size,
# as the build writes it from the program's own statement of the design (the
# file KAVRELO_DESIGN_JSON names).
with open(os.environ["KAVRELO_DESIGN_JSON"], encoding="utf-8") as _design:
    DESIGN = json.load(_design)
CLIENT = tuple(DESIGN["client"])
SIZE = "%d x %d" % CLIENT
WINDOW_GREEN = tuple(DESIGN["window_colour"])
HEADING_RED = tuple(DESIGN["heading_colour"])
QUESTION_YELLOW = tuple(DESIGN["area_colour"])
HEADING = tuple(DESIGN["Label2"])
BUTTON = tuple(DESIGN["Command1"])
QUESTION = tuple(DESIGN["Label3"])
VALUE = tuple(DESIGN["Label1"])
BANNER = tuple(DESIGN["Image1"])

def version_tuple(text):
    """(major, minor) of a version such as "6.8.2"."""
    return tuple(int(part) for part in re.findall(r"\d+", text)[:2])


class Program:
    """The program as started in a session."""

    def __init__(self, process, log):
        self.process = process
        self.log = log

    def alive(self):
        return self.process.poll() is None

    def exit_status(self, timeout=20.0):
        """The exit status, or None when it has not ended within timeout."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None


class Session:
    """A desktop session of the test's own: with start_bus, start_x and one
    of the window managers or compositors."""

    def __init__(self, name):
        self.tag = new_tag(name)
        self.env = dict(os.environ, KAVRELO_TEST_TAG=self.tag)
        for variable in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DISPLAY", "XAUTHORITY"):
            self.env.pop(variable, None)
        self.work = tempfile.mkdtemp(prefix=f"kavrelo-{name}-")
        self.display = None
        self.x = None
        self.rootless = False
        self.shots = 0
        self.children = []
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
        signal.signal(signal.SIGINT, lambda *_: sys.exit(130))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.end()

    def end(self):
        if self.x is not None:
            try:
                self.x.close()
            except (xerror.XError, xerror.ConnectionClosedError, OSError, ConnectionError):
                pass
            self.x = None
        end_tagged(self.tag)
        for child in self.children:
            try:
                child.wait(1)
            except subprocess.TimeoutExpired:
                pass
        # After the children are reaped: an ended child's process stays
        # visible in /proc until then.
        self._remove_stale_x_displays()
        keep = os.environ.get("KAVRELO_TEST_KEEP")
        if keep:
            # Not the runtime directory, which holds the compositors' sockets.
            shutil.copytree(self.work, keep, dirs_exist_ok=True, ignore=shutil.ignore_patterns("runtime*"))
        shutil.rmtree(self.work, ignore_errors=True)

    def _remove_stale_x_displays(self):
        """An XWayland display that a compositor run as 'nobody' left: its lock
        file and socket, where the process the lock names has ended (cage
        leaves them when it ends), so that no later X server meets them."""
        nobody = pwd.getpwnam("nobody").pw_uid
        for lock in glob.glob("/tmp/.X*-lock"):
            try:
                if os.stat(lock).st_uid != nobody:
                    continue
                with open(lock, "rb") as text:  # wlroots ends it with a NUL
                    found = re.search(rb"\d+", text.read())
                pid = int(found.group()) if found else 0
                if pid and os.path.exists(f"/proc/{pid}"):
                    continue
                number = lock[len("/tmp/.X"):-len("-lock")]
                for path in (lock, f"/tmp/.X11-unix/X{number}"):
                    if os.path.exists(path) and os.stat(path).st_uid == nobody:
                        os.remove(path)
            except (OSError, ValueError):
                pass

    def path(self, name):
        return os.path.join(self.work, name)

    def spawn(self, argv, env=None, log=None, **kwargs):
        """Starts a process in the session; its output goes to the log file
        named, or nowhere."""
        environment = dict(self.env)
        environment.update(env or {})
        for variable, value in list(environment.items()):
            if value is None:
                del environment[variable]
        out = open(self.path(log), "wb") if log else subprocess.DEVNULL
        try:
            child = subprocess.Popen(argv, env=environment, stdout=out, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL, **kwargs)
            self.children.append(child)
            return child
        finally:
            if log:
                out.close()

    def run(self, argv, env=None, timeout=20.0):
        """Runs a command in the session to its end; its output, or None when
        it fails."""
        environment = dict(self.env)
        environment.update(env or {})
        try:
            result = subprocess.run(argv, env=environment, capture_output=True, timeout=timeout,
                                    stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout.decode(errors="replace") if result.returncode == 0 else None

    def _read_fd(self, argv, what):
        """Starts argv, with FD in it replaced by the number of a pipe's
        descriptor, and returns the first line it writes there."""
        read_end, write_end = os.pipe()
        self.spawn([a.replace("FD", str(write_end)) if a.endswith("FD") else a for a in argv], pass_fds=(write_end,))
        os.close(write_end)
        line = b""
        end = time.monotonic() + 20
        os.set_blocking(read_end, False)
        while not line.endswith(b"\n") and time.monotonic() < end:
            try:
                chunk = os.read(read_end, 256)
                if not chunk:
                    break
                line += chunk
            except BlockingIOError:
                time.sleep(0.02)
        os.close(read_end)
        if not line.strip():
            raise RuntimeError(f"{what} did not start")
        return line.decode().strip()

    def start_bus(self):
        """A private D-Bus session bus."""
        address = self._read_fd(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=FD"],
                                "dbus-daemon")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_x(self, width=1280, height=800):
        """Xvfb on a free display, and a connection to it."""
        self.display = f":{free_display()}"
        # -noreset: no reset, which refuses connections, when a client leaves.
        xvfb = self.spawn(["Xvfb", self.display, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
                           "-noreset"])
        self.env["DISPLAY"] = self.display
        self.x = wait_for(lambda: xvfb.poll() is None and self._connect(self.display), 20)
        if not self.x:
            raise RuntimeError(f"Xvfb did not start on {self.display}")

    def use_x(self, display, xauthority):
        """Makes a compositor's rootless XWayland the session's X server, as
        for a compositor without an output window on Xvfb: screenshots are
        put together from its top-level windows, input goes through it."""
        self.env["DISPLAY"] = self.display = display
        self.env["XAUTHORITY"] = xauthority
        previous = os.environ.get("XAUTHORITY")
        os.environ["XAUTHORITY"] = xauthority
        try:
            self.x = wait_for(lambda: self._connect(display), 20)
        finally:
            if previous is None:
                del os.environ["XAUTHORITY"]
            else:
                os.environ["XAUTHORITY"] = previous
        if self.x is None:
            raise RuntimeError(f"cannot connect to XWayland at {display}")
        self.rootless = True

    @staticmethod
    def _connect(display):
        try:
            return xdisplay.Display(display)
        except (xerror.DisplayError, ConnectionError, OSError):
            return None

    def _window_manager_ready(self):
        root = self.x.screen().root
        check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        prop = root.get_full_property(check, Xatom.WINDOW)
        return prop is not None and len(prop.value) > 0

    def start_openbox(self, applications=""):
        """openbox, with the given per-application rules (the XML inside
        rc.xml's <applications>) where there are any."""
        argv = ["openbox", "--sm-disable"]
        if applications:
            config = self.path("openbox.xml")
            with open(config, "w", encoding="utf-8") as out:
                out.write('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">\n'
                          f"<applications>{applications}</applications>\n</openbox_config>\n")
            argv += ["--config-file", config]
        self.spawn(argv, log="openbox.log")
        if not wait_for(self._window_manager_ready):
            raise RuntimeError("openbox did not start")

    def start_i3(self, config):
        """i3 with the given configuration text; returns a function that
        sends i3 a command and returns its reply."""
        with open(self.path("i3.config"), "w", encoding="utf-8") as out:
            out.write(config)
        socket = self.path("i3.sock")
        self.spawn(["i3", "-c", self.path("i3.config"), "-a", "--shmlog-size", "0"],
                   env={"I3SOCK": socket}, log="i3.log")
        if not wait_for(lambda: os.path.exists(socket) and self._window_manager_ready()):
            raise RuntimeError("i3 did not start")
        return lambda *command: self.run(["i3-msg", "-s", socket, *command])

    def runtime_dir(self):
        """A private XDG_RUNTIME_DIR for the session's compositor and clients."""
        runtime = self.path("runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env["XDG_RUNTIME_DIR"] = runtime
        return runtime

    def start_weston(self, socket, width, height, *options, log="weston.log"):
        """Weston on the X server as its output window at 0,0, without
        animations or panel, so that every screenshot shows a finished picture
        and no title bar is hidden."""
        config = self.path("weston.ini")
        with open(config, "w", encoding="utf-8") as out:
            out.write("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
                      "focus-animation=none\npanel-position=none\n")
        runtime = self.runtime_dir()
        weston = self.spawn(["weston", f"--config={config}", "--backend=x11-backend.so", f"--socket={socket}",
                             f"--width={width}", f"--height={height}", "--idle-time=0", *options], log=log)
        if not wait_for(lambda: os.path.exists(os.path.join(runtime, socket)) or weston.poll() is not None) \
                or weston.poll() is not None:
            raise RuntimeError("weston did not start:\n" + open(self.path(log), errors="replace").read())
        return weston

    def start_unprivileged(self, argv, log, env=None):
        """Starts a compositor that refuses to run as root (sway, cage) as the
        system's unprivileged user 'nobody' (XWayland lets in its own user by
        name, so the user needs an account), on the X server as its output
        window, with a runtime directory of its own; returns that directory,
        where its sockets appear, and the process. The process keeps the
        session's tag and is ended with the session at the latest."""
        user = pwd.getpwnam("nobody")
        os.chmod(self.work, 0o711)
        runtime = self.path(f"runtime-{user.pw_name}")
        os.makedirs(runtime, mode=0o700)
        os.chown(runtime, user.pw_uid, user.pw_gid)
        environment = {"XDG_RUNTIME_DIR": runtime, "HOME": runtime, "WLR_BACKENDS": "x11",
                       "WLR_RENDERER": "pixman", "WLR_X11_OUTPUTS": "1", **(env or {})}
        process = self.spawn(["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups",
                              *argv], env=environment, log=log)
        self.runtime_dir()
        return runtime, process

    def start_desktop(self, argv, log):
        """A compositor that runs a session command once its displays are up,
        given as SESSION in argv; returns the session's XWayland display and
        its XAUTHORITY, as the compositor gives them to the session."""
        self.runtime_dir()
        written = self.path("session.env")
        script = self.path("session-started")
        with open(script, "w", encoding="utf-8") as out:
            out.write(f'#!/bin/sh\nenv >"{written}.part" && mv "{written}.part" "{written}" && exec sleep infinity\n')
        os.chmod(script, 0o755)
        compositor = self.spawn([script if a == "SESSION" else a for a in argv], log=log)
        if not wait_for(lambda: os.path.exists(written) or compositor.poll() is not None, 60) \
                or not os.path.exists(written):
            raise RuntimeError(f"{argv[0]} did not start:\n" + open(self.path(log), errors="replace").read())
        values = dict(line.split("=", 1) for line in open(written, encoding="utf-8").read().splitlines()
                      if "=" in line)
        return values.get("DISPLAY"), values.get("XAUTHORITY")

    # The program.

    def start_program(self, program, env=None, log="program.log"):
        return Program(self.spawn([program], env=env, log=log), self.path(log))

    # Windows and screenshots, through the X connection.

    def windows(self, title=None, wm_class=None):
        """Viewable windows with that title or class, top-level first."""
        found = []
        name_atom = self.x.intern_atom("_NET_WM_NAME")
        utf8 = self.x.intern_atom("UTF8_STRING")

        def visit(window):
            try:
                attributes = window.get_attributes()
                if attributes.map_state == X.IsViewable:
                    matches = True
                    if title is not None:
                        name = window.get_full_property(name_atom, utf8)
                        text = name.value.decode() if name is not None else window.get_wm_name()
                        matches = text == title
                    if matches and wm_class is not None:
                        classes = window.get_wm_class()
                        matches = classes is not None and wm_class in classes
                    if matches:
                        found.append(window)
                for child in window.query_tree().children:
                    visit(child)
            except xerror.XError:
                pass

        visit(self.x.screen().root)
        return found

    def find_window(self, title="Kavrelo", timeout=20.0, wm_class=None):
        """The first viewable window with that title, or None."""
        found = wait_for(lambda: self.windows(title, wm_class), timeout)
        return found[0] if found else None

    def client_rect(self, window):
        """The window's area on the screen, (x, y, width, height), or None."""
        try:
            geometry = window.get_geometry()
            origin = window.translate_coords(self.x.screen().root, 0, 0)
        except xerror.XError:
            return None
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def screenshot(self, name=None):
        """The whole screen as an RGB image; kept under name when the test
        keeps its files."""
        self.x.sync()
        root = self.x.screen().root
        geometry = root.get_geometry()
        if self.rootless:
            image = self._rootless_screenshot(root, geometry)
        else:
            raw = root.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
            image = Image.frombytes("RGB", (geometry.width, geometry.height), raw.data, "raw", "BGRX")
        if os.environ.get("KAVRELO_TEST_KEEP"):
            self.shots += 1
            image.save(self.path(f"{self.shots:03d}-{name or 'shot'}.png"))
        return image

    def _rootless_screenshot(self, root, geometry):
        """A rootless X server has no picture of its root: the viewable
        top-level windows drawn bottom to top on black, each with its own
        contents and its children's (a frame window shows the client in
        it); a 32-bit window's alpha is kept, for its shadow."""
        image = Image.new("RGB", (geometry.width, geometry.height))
        for window in root.query_tree().children:
            try:
                attributes = window.get_attributes()
                if attributes.map_state != X.IsViewable or attributes.win_class != X.InputOutput:
                    continue
                box = window.get_geometry()
                raw = window.get_image(0, 0, box.width, box.height, X.ZPixmap, 0xFFFFFFFF)
            except xerror.XError:
                continue
            if box.depth == 32:
                picture = Image.frombytes("RGBA", (box.width, box.height), raw.data, "raw", "BGRA")
                image.paste(picture.convert("RGB"), (box.x, box.y), picture)
            else:
                image.paste(Image.frombytes("RGB", (box.width, box.height), raw.data, "raw", "BGRX"),
                            (box.x, box.y))
        return image

    # Input, as xdotool gives it through the X server.

    def xdotool(self, *arguments):
        return self.run(["xdotool", *[str(a) for a in arguments]]) is not None


def colour_box(image, colour, box=None):
    """Bounding box (x, y, width, height) of the pixels of exactly that
    colour within box (x, y, width, height) of image, or None."""
    area = image if box is None else image.crop((box[0], box[1], box[0] + box[2], box[1] + box[3]))
    channels = area.split()
    mask = None
    for channel, value in zip(channels, colour):
        single = channel.point(lambda v, value=value: 255 if v == value else 0)
        mask = single if mask is None else ImageChops.multiply(mask, single)
    bounds = mask.getbbox()
    if bounds is None:
        return None
    left, top = (0, 0) if box is None else box[:2]
    return (bounds[0] + left, bounds[1] + top, bounds[2] - bounds[0], bounds[3] - bounds[1])


def client_area(image):
    """The window's client area: the bounding box of its light green."""
    return colour_box(image, WINDOW_GREEN)


def region_key(image, box):
    """A value that changes when anything drawn in box changes."""
    return image.crop((box[0], box[1], box[0] + box[2], box[1] + box[3])).tobytes()


def has_dark(image, box, limit=64):
    area = image.crop((box[0], box[1], box[0] + box[2], box[1] + box[3]))
    return any(max(pixel) < limit for pixel in area.getdata())


def design_in(client):
    """Where the design's elements should be within a client area (x, y,
    width, height) of that size: centred at their own size, or scaled down to
    fit. Returns the scale and a function mapping a design box to the screen."""
    x, y, width, height = client
    scale = min(1.0, width / CLIENT[0], height / CLIENT[1])
    left = x + (width - CLIENT[0] * scale) / 2
    top = y + (height - CLIENT[1] * scale) / 2

    def place(box):
        return (round(left + box[0] * scale), round(top + box[1] * scale), round(box[2] * scale),
                round(box[3] * scale))

    return scale, place


def design_whole(image, client, tolerance=3):
    """Why the design is not shown whole in the client area of image, or an
    empty string: the heading's red and the question's yellow each where and
    as large as they should be, the button's face and the banner inside the
    client area."""
    scale, place = design_in(client)
    problems = []
    for name, box, colour in (("heading", HEADING, HEADING_RED), ("question area", QUESTION, QUESTION_YELLOW)):
        expected = place(box)
        found = colour_box(image, colour, client)
        if found is None or any(abs(a - b) > tolerance for a, b in zip(found, expected)):
            problems.append(f"{name} at {found}, not {expected}")
    cx, cy, cw, ch = client
    for name, box in (("button", BUTTON), ("banner", BANNER)):
        bx, by, bw, bh = place(box)
        inside = bx >= cx and by >= cy and bx + bw <= cx + cw and by + bh <= cy + ch
        drawn = colour_box(image, WINDOW_GREEN, (bx + 2, by + 2, max(bw - 4, 1), max(bh - 4, 1)))
        if not inside or drawn == (bx + 2, by + 2, max(bw - 4, 1), max(bh - 4, 1)):
            problems.append(f"{name} not whole at {(bx, by, bw, bh)} in {client}")
    if not has_dark(image, place(BUTTON)):
        problems.append("no text on the button")
    return "; ".join(problems)


def fills_whole(session, area, name, timeout=30.0):
    """Waits until the program's light green fills exactly area (x, y, width,
    height) of the screen, the same in three screenshots in a row, with the
    design whole in it. Returns an empty string then, or what was wrong."""
    seen = {"problem": "not shown", "last": None, "same": 0}

    def steady():
        image = session.screenshot(name)
        found = client_area(image)
        seen["problem"] = design_whole(image, found) if found else "not shown"
        if not seen["problem"] and found != tuple(area):
            seen["problem"] = f"light green at {found}"
        key = (found, image.tobytes())
        seen["same"] = seen["same"] + 1 if key == seen["last"] else 0
        seen["last"] = key
        return not seen["problem"] and seen["same"] >= 2

    return "" if wait_for(steady, timeout) else seen["problem"]


def space_asks(session, area, name, timeout=30.0):
    """Presses Space; whether the heading of the design shown in area changes."""
    _, place = design_in(area)
    heading = place(HEADING)
    before = region_key(session.screenshot(name), heading)
    session.xdotool("key", "space")
    return wait_for(lambda: region_key(session.screenshot(name), heading) != before, timeout) is not None
