# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""The program in Wayland sessions nested on Xvfb, where the pointer and
keyboard are driven through the X server:
  weston  Weston without XWayland (a kiosk or a Weston session): the program
          is a native Wayland client with the title bar Qt draws itself;
  mutter  GNOME's compositor with XWayland, as a GNOME session runs it: the
          program goes through XWayland and mutter draws its frame; then again
          as a native Wayland client, as a user who sets QT_QPA_PLATFORM=wayland
          has it. A mutter without a nested mode (49 and later) runs headless
          instead, with XWayland as the test's X server, and takes the native
          client's keys through its remote-desktop interface;
  kwin    Plasma's compositor, the same two ways; it draws the frame of both.
Every frame action (title bar buttons, double-click, keyboard shortcuts, a
border drag) must leave the client area at its own size and the program running;
Space still asks a question and the close button ends it with status 0.
Exits 77 (skipped) with the reason when the compositor cannot run here.

Usage: wayland.py PROGRAM weston|mutter|kwin QT_VERSION
"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True

import desktop  # noqa: E402
from PIL import ImageOps  # noqa: E402

# The compositor's output window sits at 0,0 of the X screen, which leaves
# room outside it on the right and at the bottom.
OUTPUT = (1200, 760)
AWAY = (OUTPUT[0] + 40, OUTPUT[1] + 20)
SOCKET = "kavrelo-test"


class ProtocolLog:
    """What a native Wayland client has sent and received, from its
    WAYLAND_DEBUG log; libwayland writes object@id before 1.23, object#id
    since."""

    def __init__(self, path):
        self.path = path

    def text(self):
        with open(self.path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def lines(self):
        return self.text().splitlines()

    def find(self, pattern):
        """(line number, match) of each line that matches pattern."""
        found = []
        for number, line in enumerate(self.lines()):
            match = re.search(pattern, line)
            if match:
                found.append((number, match))
        return found

    def sizes(self, request):
        """The (width, height) of each xdg request that takes a size, with its line number."""
        return [(n, (int(m.group(1)), int(m.group(2))))
                for n, m in self.find(rf"-> xdg_\w+[@#]\d+\.{request}\((?:-?\d+, -?\d+, )?(\d+), (\d+)\)")]

    def keys(self, code, state):
        """Line numbers at which the client got that evdev key code in that state."""
        return [n for n, _ in self.find(rf"wl_keyboard[@#]\d+\.key\(\d+, \d+, {code}, {state}\)")]


    def frames(self):
        """Line numbers at which the client attached a buffer to a surface."""
        return [n for n, _ in self.find(r"-> wl_surface[@#]\d+\.attach\(wl_buffer")]

    def native(self):
        """Whether the client took the xdg-shell: a native Wayland client."""
        return "xdg_wm_base" in self.text()


class Test:
    def __init__(self, session, checks, program):
        self.session = session
        self.checks = checks
        self.program = program
        self.kavrelo = None
        self.log = None
        self.protocol = None
        self.area = None
        self.buttons = []
        self.title_y = 0

    # What the screen shows.

    def client(self, name="now"):
        """The client area (x, y, width, height): the one place drawn in the
        window's light green; None when the window is not on screen."""
        self.area = desktop.client_area(self.session.screenshot(name))
        return self.area

    def steady(self, size=desktop.CLIENT):
        """Whether the window shows that client area, the same in three
        screenshots in a row a fifth of a second apart, within the limit."""
        seen = []

        def same():
            seen.append(self.client("steady"))
            if len(seen) >= 3 and all(area is not None and area[2:] == size and area == seen[-1]
                                      for area in seen[-3:]):
                return True
            time.sleep(0.2)
            return False

        return desktop.wait_for(same, 30) is not None

    def title_buttons(self, image):
        """The centres of the buttons on the right of the title bar, left to
        right, as x on the screen: runs of columns in the band above the
        client area with a pixel well darker than the title bar (inactive
        buttons are drawn grey: Qt 6.8's at 190 on 239)."""
        x, y, width, _ = self.area
        left, top = x + width - 150, y - 28
        band = ImageOps.grayscale(image.crop((left, top, left + 149, top + 24)))
        columns = [min(band.getpixel((c, r)) for r in range(band.height)) for c in range(band.width)]
        dark = [v < max(columns) - 40 for v in columns]
        runs, start, end, gap = [], None, 0, 0
        for c, is_dark in enumerate(dark + [False] * 4):
            if is_dark:
                start = c if start is None else start
                end, gap = c, 0
            elif start is not None:
                gap += 1
                if gap > 3:
                    runs.append((start + end) // 2 + left)
                    start = None
        return runs

    def find_buttons(self, expected=None):
        """Sets the title bar's buttons and their height, with the pointer
        away from them: the same in two screenshots in a row, and as many as
        expected where given. The pointer crosses the output's empty corner on
        its way out, so that the compositor sees it leave any button."""
        self.session.xdotool("mousemove", 4, OUTPUT[1] - 4)
        self.session.xdotool("mousemove", *AWAY)
        seen = []

        def settled():
            image = self.session.screenshot("buttons")
            self.area = desktop.client_area(image)
            if self.area is None:
                seen.append(None)
                return False
            seen.append(self.title_buttons(image))
            return len(seen) >= 2 and seen[-1] == seen[-2] and (expected is None or len(seen[-1]) == expected)

        desktop.wait_for(settled, 30)
        self.buttons = seen[-1] or []
        if self.area is not None:
            self.title_y = self.area[1] - 16
        return self.buttons

    # Input, as a person gives it.

    def click_at(self, x, y, count=1):
        """Moves the pointer in from outside the output (Weston's X11 output
        only knows where the pointer is from the moment it enters its window)
        and clicks."""
        self.session.xdotool("mousemove", *AWAY)
        self.session.xdotool("mousemove", x, y)
        if count == 1:
            self.session.xdotool("click", 1)
        else:
            self.session.xdotool("click", "--repeat", count, "--delay", 80, 1)

    def focus(self):
        x, y = self.area[:2]
        self.click_at(x + 200, y + 300)

    def drag_corner(self):
        x, y, width, height = self.area
        right, bottom = x + width, y + height
        self.session.xdotool("mousemove", *AWAY)
        self.session.xdotool("mousemove", right + 1, bottom + 1)
        self.session.xdotool("mousedown", 1)
        for i in range(1, 11):
            self.session.xdotool("mousemove", right + 1 + i * 20, bottom + 1 + i * 12)
        self.session.xdotool("mouseup", 1)

    def requests(self, name):
        """How many times the program has sent that xdg_toplevel request."""
        return len(self.protocol.find(rf"xdg_toplevel[@#]\d+\.{name}\("))

    def asked(self, name, before):
        return desktop.wait_for(lambda: self.requests(name) > before, 30) is not None

    # The program.

    def start(self, env, log="client.log"):
        self.log = self.session.path(log)
        self.protocol = ProtocolLog(self.log)
        self.kavrelo = self.session.start_program(self.program, env=env, log=log)

    def kept(self, what):
        self.checks.check(f"{what} the client area is {desktop.SIZE} ({self.area})", self.steady())
        self.checks.check("and the program runs", self.kavrelo.alive())

    def full_screen_whole(self, what):
        """Whether the whole output is the program's, the same in three
        screenshots in a row, with the design whole and centred in it, and
        Space asks a question there."""
        check = self.checks.check
        problem = desktop.fills_whole(self.session, (0, 0, *OUTPUT), "full")
        if not check(f"{what}: the output is light green with the design whole and centred ({problem or 'whole'})",
                     not problem):
            return False
        return check(f"{what}: Space asks a question", desktop.space_asks(self.session, (0, 0, *OUTPUT), "full"))

    def ask_and_close(self, what, count):
        self.steady()
        x, y = self.area[:2]
        heading = (x + desktop.HEADING[0], y + desktop.HEADING[1], *desktop.HEADING[2:])
        before = desktop.region_key(self.session.screenshot("before"), heading)
        self.focus()
        self.session.xdotool("key", "space")
        self.checks.check(f"{what}: Space asks a question", desktop.wait_for(
            lambda: desktop.region_key(self.session.screenshot("asked"), heading) != before, 30))
        self.find_buttons(count)
        if not self.checks.check(f"{what}: the title bar shows {count} buttons (found {len(self.buttons)})",
                                 len(self.buttons) == count):
            return
        # As a person would, clicks once more where the first click went
        # unnoticed (seen once on a loaded machine with a nested mutter 43)
        # and the window still shows; says so.
        clicks = 0
        status = None
        while status is None and clicks < 2:
            clicks += 1
            self.click_at(self.buttons[-1], self.title_y)
            status = self.kavrelo.exit_status(20)
            if status is None and self.client("close") is None:
                status = self.kavrelo.exit_status(20)
        if clicks > 1:
            print(f"note: {what}: the close button took {clicks} clicks")
        self.checks.check(f"{what}: the close button ends the program with status 0 (got {status})", status == 0)

    def no_protocol_error(self, what):
        self.checks.check(f"{what}: no Wayland protocol error", not self.protocol.find(r"wl_display[@#]\d+\.error\("))

    # Sessions.

    def weston(self, qt_version):
        session, check = self.session, self.checks.check
        weston = session.start_weston(SOCKET, *OUTPUT)
        self.start({"WAYLAND_DISPLAY": SOCKET, "WAYLAND_DEBUG": "1", "DISPLAY": None, "QT_QPA_PLATFORM": None})
        check(f"the window opens with a client area of {desktop.SIZE}", self.steady())
        check("a native Wayland client", self.protocol.native())
        # Qt may draw the title bar a frame after the window's contents.
        self.find_buttons(3)
        if not check(f"Qt's title bar shows its three buttons (found {len(self.buttons)} at y {self.title_y})",
                     len(self.buttons) == 3):
            return

        before = self.requests("set_maximized")
        self.click_at(self.buttons[1], self.title_y)
        check("the maximize button asks to maximize", self.asked("set_maximized", before))
        self.kept("after the maximize button")

        self.click_at(self.area[0] + 60, self.title_y, count=2)
        self.kept("after a double-click on the title bar")

        # Qt 6.4 keeps a fixed size when the compositor maximizes the window
        # on its own, before the program can know, and Weston ends it for that.
        if desktop.version_tuple(qt_version) < (6, 5):
            print(f"SKIPPED: weston: super+shift+m with Qt {qt_version}, which ends the program (known Qt 6.4 fault)")
        else:
            self.steady()
            self.focus()
            before = self.requests("unset_maximized")
            session.xdotool("key", "super+shift+m")
            check("Weston's super+shift+m maximizes the window, and it leaves that state",
                  self.asked("unset_maximized", before))
            self.kept("after Weston's super+shift+m")

        # Full screen stays until the user ends it: the output light green
        # with the design whole and centred.
        self.steady()
        self.focus()
        leaving = self.requests("unset_fullscreen")
        session.xdotool("key", "super+shift+f")
        self.full_screen_whole("Weston's super+shift+f")
        check("the program does not leave full screen", self.requests("unset_fullscreen") == leaving)
        session.xdotool("key", "super+shift+f")
        self.kept("after Weston's super+shift+f again")

        self.steady()
        self.drag_corner()
        self.kept("after a drag on the border")

        self.find_buttons(3)
        if not check(f"the title bar is there again (found {len(self.buttons)} buttons)", len(self.buttons) == 3):
            return
        self.click_at(self.buttons[0], self.title_y)
        check("the minimize button hides the window",
              desktop.wait_for(lambda: self.client("gone") is None, 30) is not None)
        check("and the program runs", self.kavrelo.alive())
        session.xdotool("keydown", "super", "key", "Tab", "keyup", "super")
        check(f"brought back with Super+Tab, the client area is {desktop.SIZE}", self.steady())

        self.ask_and_close("after all that", 3)
        self.no_protocol_error("Weston")

        # Weston's kiosk shell makes every window full screen and keeps it so:
        # the program stays so, and shows the design whole in whatever size it has.
        weston.terminate()
        weston.wait(20)
        session.start_weston("kiosk", *OUTPUT, "--shell=kiosk-shell.so", log="kiosk.log")
        self.start({"WAYLAND_DISPLAY": "kiosk", "WAYLAND_DEBUG": "1", "DISPLAY": None, "QT_QPA_PLATFORM": None},
                   log="kiosk-client.log")
        seen = {"problem": "not shown"}

        def whole():
            image = session.screenshot("kiosk")
            area = desktop.client_area(image)
            seen["problem"] = desktop.design_whole(image, area) if area else "not shown"
            return area if not seen["problem"] else None

        area = desktop.wait_for(whole, 30)
        check(f"kiosk: the design is whole ({area or seen['problem']})", area is not None)
        self.steady(area[2:] if area else desktop.CLIENT)
        if area is not None:
            _, place = desktop.design_in(area)
            heading = place(desktop.HEADING)
            before = desktop.region_key(session.screenshot("kiosk"), heading)
            x, y = place(desktop.QUESTION)[:2]
            self.click_at(x + 20, y + 20)
            session.xdotool("key", "space")
            check("kiosk: Space asks a question", desktop.wait_for(
                lambda: desktop.region_key(session.screenshot("kiosk-asked"), heading) != before, 30))
        asks = self.requests("unset_fullscreen")
        check(f"kiosk: the program does not ask to leave full screen (asked {asks} times)", asks == 0)
        check("kiosk: and the program runs", self.kavrelo.alive())

    def with_xwayland(self, what, xwayland, xauthority, count, shortcuts):
        """As a desktop session runs it, with both displays set, the program
        goes through XWayland; the compositor's title bar shows that many
        buttons (close last) and offers neither maximize nor resize."""
        check = self.checks.check
        in_xwayland = {"DISPLAY": xwayland, "XAUTHORITY": xauthority}
        self.start(dict(in_xwayland, WAYLAND_DISPLAY=SOCKET, QT_QPA_PLATFORM=None), log=f"{what}.log")
        check(f"{what}: the window opens with a client area of {desktop.SIZE}", self.steady())
        # By class: mutter 44 and later draw X11 frames in windows of their
        # own that carry the same title.
        found = desktop.wait_for(lambda: self.session.run(
            ["xdotool", "search", "--onlyvisible", "--class", "^Kavrelo$"], env=in_xwayland), 30)
        window = found.split()[0] if found else None
        check(f"{what}: the program runs through XWayland", window is not None)
        self.find_buttons(count)
        check(f"{what}: the title bar shows {count} button(s), close last (found {len(self.buttons)})",
              len(self.buttons) == count)
        actions = (self.session.run(["xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"], env=in_xwayland)
                   if window else None) or ""
        check(f"{what}: the window manager allows close, but neither maximize nor resize",
              "_NET_WM_ACTION_CLOSE" in actions and not re.search("MAXIMIZE|RESIZE", actions))

        self.click_at(self.area[0] + 60, self.title_y, count=2)
        self.kept(f"{what}: after a double-click on the title bar")
        self.frame_actions(what, count, shortcuts)

    def native(self, what, xwayland, xauthority, count, shortcuts):
        """As QT_QPA_PLATFORM=wayland asks, the program is a native Wayland
        client; with three buttons the title bar is Qt's own, and its
        maximize button is clicked too."""
        check = self.checks.check
        self.start({"DISPLAY": xwayland, "XAUTHORITY": xauthority, "WAYLAND_DISPLAY": SOCKET,
                    "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "1"}, log=f"{what}.log")
        check(f"{what}: the window opens with a client area of {desktop.SIZE}", self.steady())
        check(f"{what}: a native Wayland client", self.protocol.native())
        self.find_buttons(count)
        check(f"{what}: the title bar shows {count} buttons (found {len(self.buttons)})", len(self.buttons) == count)
        if len(self.buttons) == 3:
            before = self.requests("set_maximized")
            self.click_at(self.buttons[1], self.title_y)
            check(f"{what}: the maximize button asks to maximize", self.asked("set_maximized", before))
            self.kept(f"{what}: after the maximize button")
        self.frame_actions(what, count, shortcuts)
        self.no_protocol_error(what)

    def frame_actions(self, what, count, shortcuts):
        """Each of the compositor's shortcuts for maximizing or resizing a
        window, and a drag on the border, leave the client area as it was;
        then Space asks a question and the close button ends the program."""
        for keys in shortcuts:
            self.steady()
            self.focus()
            self.session.xdotool("key", keys)
            self.session.xdotool("key", "Escape")
            self.kept(f"{what}: after {keys}")
        self.steady()
        self.drag_corner()
        self.kept(f"{what}: after a drag on the border")
        self.ask_and_close(what, count)


class RemoteDesktop:
    """Keys pressed through mutter's remote-desktop D-Bus interface, as a
    remote desktop client presses them: the only input a headless mutter
    takes for its Wayland clients."""

    SERVICE = "org.gnome.Mutter.RemoteDesktop"
    KEYSYMS = {"super": 0xFFEB, "alt": 0xFFE9, "Up": 0xFF52, "F4": 0xFFC1, "F8": 0xFFC5, "F10": 0xFFC7,
               "Escape": 0xFF1B, "space": 0x20}

    def __init__(self, address):
        import dbus  # pylint: disable=import-outside-toplevel

        self.dbus = dbus
        bus = dbus.bus.BusConnection(address)
        path = desktop.wait_for(lambda: self._create(bus), 20)
        if path is None:
            raise RuntimeError("mutter offers no remote desktop session")
        self.session = dbus.Interface(bus.get_object(self.SERVICE, path), self.SERVICE + ".Session")
        self.session.Start()

    def _create(self, bus):
        try:
            return bus.get_object(self.SERVICE, "/org/gnome/Mutter/RemoteDesktop").CreateSession(
                dbus_interface=self.SERVICE)
        except self.dbus.exceptions.DBusException:
            return None

    def key(self, keys):
        """Presses keys given as xdotool names them ("super+Up"), releasing
        them in the reverse order."""
        keysyms = [self.dbus.UInt32(self.KEYSYMS[name]) for name in keys.split("+")]
        for keysym in keysyms:
            self.session.NotifyKeyboardKeysym(keysym, True)
        for keysym in reversed(keysyms):
            self.session.NotifyKeyboardKeysym(keysym, False)


# evdev key codes, as wl_keyboard.key gives them.
KEY_ESCAPE, KEY_SPACE = 1, 57


def gnome_settings(session, layout="appmenu:close"):
    """GNOME's settings daemon gives GTK, which draws mutter's X11 frames
    since mutter 44, the title bar's button layout: GNOME's own is close
    only."""
    os.makedirs(session.path("config/gtk-4.0"))
    with open(session.path("config/gtk-4.0/settings.ini"), "w", encoding="utf-8") as out:
        out.write(f"[Settings]\ngtk-decoration-layout={layout}\n")
    session.env["XDG_CONFIG_HOME"] = session.path("config")


# GNOME's title bar has the close button only; its shortcuts maximize
# (Super+Up, Alt+F10) and resize (Alt+F8).
GNOME_SHORTCUTS = ["super+Up", "alt+F10", "alt+F8"]


def gnome_headless(session, test):
    """mutter 49 and later run only on a display device or headless: here
    headless, with one virtual monitor and XWayland, which is the test's X
    server (rootless, without a picture of its own: screenshots are put
    together from its windows). The title bar's layout asks for minimize,
    maximize and close, as a user who turns the first two on has it: mutter
    shows the maximize button only for a window that can be maximized."""
    gnome_settings(session, "appmenu:minimize,maximize,close")
    xwayland, xauthority = session.start_desktop(
        ["mutter", "--headless", "--virtual-monitor", f"{OUTPUT[0]}x{OUTPUT[1]}", "--wayland",
         f"--wayland-display={SOCKET}", "--", "SESSION"], "mutter.log")
    session.use_x(xwayland, xauthority)
    test.with_xwayland("GNOME session", xwayland, xauthority, 2, GNOME_SHORTCUTS)
    native_headless(session, test, xwayland, xauthority)


def native_headless(session, test, xwayland, xauthority):
    """As QT_QPA_PLATFORM=wayland asks, under a headless mutter: no picture
    of a native client can be taken there, nor can the pointer be placed on
    it, so the keys go through mutter's remote-desktop interface and what
    happened is read from the client's protocol log. The window's geometry,
    Qt's title bar included, is what must not change."""
    what = "mutter headless, QT_QPA_PLATFORM=wayland"
    check = test.checks.check
    keyboard = RemoteDesktop(session.env["DBUS_SESSION_BUS_ADDRESS"])
    test.start({"DISPLAY": xwayland, "XAUTHORITY": xauthority, "WAYLAND_DISPLAY": SOCKET,
                "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "1"}, log="native.log")
    log = test.protocol
    # The seat has a keyboard from the first key pressed through mutter.
    shown = desktop.wait_for(lambda: log.sizes("set_window_geometry") and log.frames(), 30)
    if not check(f"{what}: the window is shown", shown):
        return
    check(f"{what}: a native Wayland client", log.native())
    size = log.sizes("set_window_geometry")[-1][1]
    limits = (log.sizes("set_min_size")[-1][1] if log.sizes("set_min_size") else None,
              log.sizes("set_max_size")[-1][1] if log.sizes("set_max_size") else None)
    check(f"{what}: the window is of one size, {size} with Qt's title bar (limits {limits})",
          limits == (size, size))

    def settled(keys):
        """Presses keys, then Escape, and waits until the client has the
        Escape: mutter has handled keys by then, and sent any new size."""
        escapes = len(log.keys(KEY_ESCAPE, 0))
        keyboard.key(keys)
        keyboard.key("Escape")
        return desktop.wait_for(lambda: len(log.keys(KEY_ESCAPE, 0)) > escapes, 30) is not None

    # mutter makes the seat's keyboard on the first key pressed through it,
    # and gives it to the window some time later: until then keys go nowhere.
    def escape_arrives():
        escapes = len(log.keys(KEY_ESCAPE, 0))
        keyboard.key("Escape")
        return desktop.wait_for(lambda: len(log.keys(KEY_ESCAPE, 0)) > escapes, 2) is not None

    if not check(f"{what}: the window has the keyboard", desktop.wait_for(escape_arrives, 30)):
        return
    for keys in GNOME_SHORTCUTS:
        start = len(log.lines())
        arrived = settled(keys)
        offered = [(w, h) for n, m in log.find(r"xdg_toplevel[@#]\d+\.configure\((\d+), (\d+),")
                   if n >= start for w, h in [(int(m.group(1)), int(m.group(2)))] if (w, h) != (0, 0)]
        geometry = log.sizes("set_window_geometry")[-1][1]
        check(f"{what}: after {keys} the window keeps {size} (offered {offered or 'nothing'}, now {geometry})",
              arrived and geometry == size and all(offer == size for offer in offered))
        check("and the program runs", test.kavrelo.alive())

    start = len(log.lines())
    keyboard.key("space")

    def drawn_after_space():
        pressed = [n for n in log.keys(KEY_SPACE, 1) if n >= start]
        return pressed and any(n > pressed[0] for n in log.frames())

    check(f"{what}: Space reaches the program, which draws anew", desktop.wait_for(drawn_after_space, 30))
    keyboard.key("alt+F4")
    status = test.kavrelo.exit_status(20)
    check(f"{what}: Alt+F4 ends the program with status 0 (got {status})", status == 0)
    test.no_protocol_error(what)


def main(program, compositor, qt_version):
    if compositor == "weston":
        if not shutil.which("weston"):
            desktop.skip("weston: weston is not installed")
    elif compositor == "mutter":
        if not shutil.which("mutter"):
            desktop.skip("mutter: mutter is not installed")
        usage = subprocess.run(["mutter", "--help"], capture_output=True, text=True, check=False).stdout
        if "--nested" not in usage and "--headless" not in usage:
            version = subprocess.run(["mutter", "--version"], capture_output=True, text=True,
                                     check=False).stdout.splitlines()
            desktop.skip(f"mutter: this mutter ({version[0] if version else '?'}) runs neither nested nor headless")
    elif compositor == "kwin":
        if not shutil.which("kwin_wayland"):
            desktop.skip("kwin: kwin_wayland is not installed")
    else:
        print(f"unknown compositor {compositor}", file=sys.stderr)
        return 2

    checks = desktop.Checks()
    with desktop.Session(compositor) as session:
        session.start_bus()
        test = Test(session, checks, program)
        if compositor == "mutter" and "--nested" not in usage:
            gnome_headless(session, test)
            return checks.finish()
        session.start_x(1280, 800)
        if compositor == "weston":
            test.weston(qt_version)
        elif compositor == "mutter":
            gnome_settings(session)
            session.env["MUTTER_DEBUG_DUMMY_MODE_SPECS"] = f"{OUTPUT[0]}x{OUTPUT[1]}"
            xwayland, xauthority = session.start_desktop(
                ["mutter", "--nested", "--wayland", f"--wayland-display={SOCKET}", "--", "SESSION"], "mutter.log")
            test.with_xwayland("GNOME session", xwayland, xauthority, 1, GNOME_SHORTCUTS)
            test.native("mutter, QT_QPA_PLATFORM=wayland", xwayland, xauthority, 3, GNOME_SHORTCUTS)
        else:
            # A copy of the program carries no file capabilities, which
            # containers may forbid; KWin runs without them.
            kwin = session.path("kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), kwin)
            xwayland, xauthority = session.start_desktop(
                [kwin, "--x11-display", session.display, "--socket", SOCKET, "--width", str(OUTPUT[0]),
                 "--height", str(OUTPUT[1]), "--xwayland", "SESSION"], "kwin.log")
            # KWin draws the frame of both kinds of client itself, with
            # minimize and close for a window of one size; its shortcuts
            # maximize (Meta+PgUp), tile (Meta+Up) and resize (Alt+F8).
            shortcuts = ["super+Prior", "super+Up", "alt+F8"]
            test.with_xwayland("Plasma session", xwayland, xauthority, 2, shortcuts)
            test.native("KWin, QT_QPA_PLATFORM=wayland", xwayland, xauthority, 2, shortcuts)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
