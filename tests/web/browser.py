# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""The built page in real browsers: a static server on 127.0.0.1 for the site;
Debian's Chromium driven through chromedriver and the DevTools protocol;
Firefox ESR through Marionette, which it speaks itself; WebKitGTK (the engine
of iPad's Safari) through WebKitWebDriver, under an Xvfb of its own.
Everything started here is ended by close(), which the tests call in a
finally block."""

import base64
import functools
import glob
import http.server
import io
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import urllib.error
import urllib.request

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from harness import Checks, end_tagged, free_display, new_tag, wait_for  # noqa: E402

__all__ = ["Checks", "Chromium", "Firefox", "Server", "WebKit", "load_design", "wait_for"]


def load_design(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class Server:
    """Serves a folder on 127.0.0.1 until stopped. wasm_type: the MIME type
    given to .wasm files; missing: file names answered with 404."""

    def __init__(self, folder, wasm_type="application/wasm", missing=()):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": wasm_type, ".js": "text/javascript",
                              ".webmanifest": "application/manifest+json"}

            def send_head(self):
                if os.path.basename(self.path.split("?")[0]) in missing:
                    self.send_error(404)
                    return None
                return super().send_head()

            def log_message(self, *args):
                pass

        class Quiet(http.server.ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                if not isinstance(sys.exc_info()[1], ConnectionError):
                    super().handle_error(request, client_address)

        handler = functools.partial(Handler, directory=folder)
        self.httpd = Quiet(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.thread:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread.join()
            self.thread = None


class Chromium:
    """A headless Chromium with a profile of its own; fontconfig: a fontconfig
    file that gives it other faces."""

    def __init__(self, javascript=True, fontconfig=None):
        if not shutil.which("chromium") or not shutil.which("chromedriver"):
            sys.exit("chromium or chromedriver is not installed (./test.sh installs them)")
        self.profile = tempfile.mkdtemp(prefix="kavrelo-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in ["--headless=new",
                "--no-sandbox", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", "--password-store=basic", f"--user-data-dir={self.profile}",
                "--window-size=1280,800"]:
            options.add_argument(flag)
        prefs = {"translate": {"enabled": False}}
        if not javascript:
            prefs["profile.managed_default_content_settings.javascript"] = 2
        options.add_experimental_option("prefs", prefs)
        env = dict(os.environ)
        if fontconfig:
            env["FONTCONFIG_FILE"] = fontconfig
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver"), env=env), options=options)
        self.driver.set_script_timeout(60)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def emulate(self, width, height, scale, touch=False):
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                 mobile=touch)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

    def navigate(self, url):
        self.driver.get(url)

    def open(self, url, ready=True):
        self.driver.get(url)
        if ready and not wait_for(lambda: self.js("return document.documentElement.dataset.ready === 'true'")):
            raise AssertionError(f"the page at {url} did not get ready")

    def screenshot(self):
        """The viewport in device pixels, as RGB."""
        data = self.cdp("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def faces(self, selector):
        """The names of the faces the browser draws an element's text in."""
        self.cdp("DOM.enable")
        self.cdp("CSS.enable")
        root = self.cdp("DOM.getDocument")["root"]["nodeId"]
        node = self.cdp("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        return [f["familyName"] for f in self.cdp("CSS.getPlatformFontsForNode", nodeId=node)["fonts"]]

    def rect(self, selector):
        """An element's box in CSS px from the viewport's top-left corner."""
        return self.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];", selector)

    def text(self, selector):
        return self.js("return document.querySelector(arguments[0]).textContent;", selector)

    def key(self, key, code, text="", repeats=0, target_body=False):
        """Presses a key through the browser's input, held down for the given
        number of auto-repeats."""
        if target_body:
            self.js("document.activeElement.blur();")
        vk = {" ": 32, "Enter": 13}[key]
        base = {"key": key, "code": code, "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        self.cdp("Input.dispatchKeyEvent", type="keyDown", text=text, unmodifiedText=text, **base)
        for _ in range(repeats):
            self.cdp("Input.dispatchKeyEvent", type="keyDown", text=text, unmodifiedText=text, autoRepeat=True,
                     **base)
        self.cdp("Input.dispatchKeyEvent", type="keyUp", **base)

    def tap(self, x, y):
        point = [{"x": x, "y": y}]
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def end(process, terminate=True):
    """Ends a process (asked to, where terminate), killing it after 20 s."""
    if terminate:
        process.terminate()
    try:
        process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Engine:
    """What the page's tests ask of a browser other than Chromium, over a
    W3C WebDriver command set: call(name, params) is the engine's own.
    emulate() starts the browser again where the device scale changes."""

    scales = [1]

    def __init__(self):
        self.scale = None
        self.tag = new_tag(type(self).__name__.lower())
        self.home = tempfile.mkdtemp(prefix=f"kavrelo-{type(self).__name__.lower()}-")

    def emulate(self, width, height, scale, touch=False):
        if scale != self.scale:
            self.stop()
            self.start(scale)
            self.scale = scale
        self.resize(width, height)
        inner = self.js("return [innerWidth, innerHeight];")
        if inner != [width, height]:
            self.resize(2 * width - inner[0], 2 * height - inner[1])

    def open(self, url, ready=True):
        self.navigate(url)
        if ready and not wait_for(lambda: self.js("return document.documentElement.dataset.ready === 'true'")):
            raise AssertionError(f"the page at {url} did not get ready")

    def rect(self, selector):
        return self.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];", selector)

    def text(self, selector):
        return self.js("return document.querySelector(arguments[0]).textContent;", selector)

    def screenshot(self):
        """The viewport in device pixels, as RGB, once what was asked before
        has been painted (two frames on)."""
        self.js_async("const done = arguments[arguments.length - 1];"
                      "requestAnimationFrame(() => requestAnimationFrame(() => done()));")
        return Image.open(io.BytesIO(base64.b64decode(self.png()))).convert("RGB")

    def key(self, key, code=None, text="", repeats=0, target_body=False):
        if target_body:
            self.js("document.activeElement.blur();")
        value = {" ": " ", "Enter": "\ue007"}[key]
        self.actions([{"type": "key", "id": "keyboard",
                       "actions": [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]}])

    def click(self, x, y):
        self.actions([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                       "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                                   {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])
        self.release()

    def close(self):
        try:
            self.stop()
        finally:
            end_tagged(self.tag)
            shutil.rmtree(self.home, ignore_errors=True)

    def environment(self, **extra):
        home = self.home
        return dict(os.environ, KAVRELO_TEST_TAG=self.tag, HOME=home, XDG_DATA_HOME=f"{home}/data",
                    XDG_CACHE_HOME=f"{home}/cache", XDG_CONFIG_HOME=f"{home}/config", **extra)


class Firefox(Engine):
    """Firefox ESR, headless, with a profile of its own, through Marionette;
    the device scale is the profile's layout.css.devPixelsPerPx."""

    scales = [1, 1.5, 2, 4]

    def __init__(self):
        super().__init__()
        self.binary = shutil.which("firefox-esr") or shutil.which("firefox")
        if not self.binary:
            sys.exit("firefox-esr is not installed (./test.sh installs it)")
        self.process = None
        self.sock = None
        self.serial = 0

    def start(self, scale):
        profile = tempfile.mkdtemp(dir=self.home)
        port = free_port()
        prefs = {
            "marionette.port": port, "layout.css.devPixelsPerPx": str(scale),
            "browser.shell.checkDefaultBrowser": False, "browser.startup.homepage_override.mstone": "ignore",
            "datareporting.policy.dataSubmissionEnabled": False, "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.disabledForTesting": True, "network.captive-portal-service.enabled": False,
            "network.connectivity-service.enabled": False, "browser.safebrowsing.update.enabled": False,
            "extensions.update.enabled": False, "browser.translations.enable": False,
            "browser.newtabpage.enabled": False, "browser.startup.page": 0,
        }
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as f:
            for key, value in prefs.items():
                f.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
        env = self.environment(MOZ_HEADLESS="1", MOZ_HEADLESS_WIDTH="4800", MOZ_HEADLESS_HEIGHT="4800")
        env.pop("DISPLAY", None)
        self.process = subprocess.Popen([self.binary, "--headless", "--marionette", "--no-remote", "--profile", profile],
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def connect():
            try:
                return socket.create_connection(("127.0.0.1", port), timeout=120)
            except OSError:
                return None
        self.sock = wait_for(connect, timeout=60, interval=0.2)
        if not self.sock:
            raise AssertionError("Firefox did not open Marionette's port")
        self.buffer = b""
        self.read()
        self.call("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": True}}})
        self.call("WebDriver:SetTimeouts", {"script": 60000})

    def read(self):
        while b":" not in self.buffer:
            self.buffer += self.sock.recv(65536)
        length, _, rest = self.buffer.partition(b":")
        while len(rest) < int(length):
            rest += self.sock.recv(65536)
        self.buffer = rest[int(length):]
        return json.loads(rest[:int(length)])

    def call(self, name, params=None):
        self.serial += 1
        message = json.dumps([0, self.serial, name, params or {}]).encode()
        self.sock.sendall(str(len(message)).encode() + b":" + message)
        while True:
            reply = self.read()
            if reply[0] == 1 and reply[1] == self.serial:
                break
        if reply[2]:
            raise RuntimeError(f"{name}: {reply[2]}")
        result = reply[3]
        return result.get("value") if isinstance(result, dict) and "value" in result else result

    def navigate(self, url):
        self.call("WebDriver:Navigate", {"url": url})

    def js(self, script, *args):
        return self.call("WebDriver:ExecuteScript", {"script": script, "args": list(args)})

    def js_async(self, script, *args):
        return self.call("WebDriver:ExecuteAsyncScript", {"script": script, "args": list(args)})

    def png(self):
        return self.call("WebDriver:TakeScreenshot", {"full": False, "hash": False})

    def resize(self, width, height):
        self.call("WebDriver:SetWindowRect", {"width": width, "height": height})

    def actions(self, actions):
        self.call("WebDriver:PerformActions", {"actions": actions})

    def release(self):
        self.call("WebDriver:ReleaseActions")

    def stop(self):
        if self.sock:
            try:
                self.call("Marionette:Quit", {"flags": ["eForceQuit"]})
            except (OSError, RuntimeError, ValueError):
                pass
            self.sock.close()
            self.sock = None
        if self.process:
            end(self.process, terminate=False)  # Marionette:Quit ends it
            self.process = None


class WebKit(Engine):
    """WebKitGTK's MiniBrowser through WebKitWebDriver, on an Xvfb of its own;
    the device scale is GTK's, whole numbers only."""

    scales = [1, 2, 4]

    def __init__(self):
        super().__init__()
        self.driver_binary = shutil.which("WebKitWebDriver")
        browsers = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser") + glob.glob("/usr/lib/*/webkitgtk-6.*/MiniBrowser"))
        if not self.driver_binary or not browsers or not shutil.which("Xvfb"):
            sys.exit("WebKitWebDriver, MiniBrowser or Xvfb is not installed (./test.sh installs them)")
        self.browser_binary = browsers[-1]
        self.xvfb = None
        self.driver = None
        self.base = None

    def start(self, scale):
        if not self.xvfb:
            self.display = f":{free_display()}"
            self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "4800x4800x24", "-nolisten", "tcp",
                                          "-noreset"],
                                         env=self.environment(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            socket_path = f"/tmp/.X11-unix/X{self.display[1:]}"
            if not wait_for(lambda: self.xvfb.poll() is None and os.path.exists(socket_path), timeout=20):
                raise AssertionError(f"Xvfb did not start on {self.display}")
        port = free_port()
        env = self.environment(DISPLAY=self.display, GDK_SCALE=str(scale), GDK_BACKEND="x11")
        env.pop("WAYLAND_DISPLAY", None)
        self.driver = subprocess.Popen([self.driver_binary, f"--port={port}"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{port}"
        capabilities = {"webkitgtk:browserOptions": {"binary": self.browser_binary, "args": ["--automation"]}}
        session = wait_for(lambda: self.request("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}},
                                                quiet=True), timeout=60, interval=0.2)
        if not session:
            raise AssertionError("WebKitWebDriver did not start a session")
        self.base += f"/session/{session['sessionId']}"
        self.request("POST", "/timeouts", {"script": 60000})

    def request(self, method, path, body=None, quiet=False):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as response:
                return json.load(response)["value"]
        except (urllib.error.URLError, ConnectionError) as error:
            if quiet:
                return None
            detail = error.read().decode(errors="replace") if isinstance(error, urllib.error.HTTPError) else error
            raise RuntimeError(f"{method} {path}: {detail}") from None

    def navigate(self, url):
        self.request("POST", "/url", {"url": url})

    def js(self, script, *args):
        return self.request("POST", "/execute/sync", {"script": script, "args": list(args)})

    def js_async(self, script, *args):
        return self.request("POST", "/execute/async", {"script": script, "args": list(args)})

    def png(self):
        return self.request("GET", "/screenshot")

    def resize(self, width, height):
        self.request("POST", "/window/rect", {"width": width, "height": height})

    def actions(self, actions):
        self.request("POST", "/actions", {"actions": actions})

    def release(self):
        self.request("DELETE", "/actions")

    def stop(self):
        if self.driver:
            try:
                self.request("DELETE", "")
            except RuntimeError:
                pass
            end(self.driver)
            self.driver = None

    def close(self):
        try:
            super().close()
        finally:
            if self.xvfb:
                end(self.xvfb)
                self.xvfb = None
