# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""The built page in real browsers: a static server on 127.0.0.1 for the site,
and Debian's Chromium driven through chromedriver and the DevTools protocol.
Everything started here is ended by close(), which the tests call in a
finally block."""

import base64
import functools
import http.server
import io
import json
import os
import shutil
import sys
import tempfile
import threading

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from harness import Checks, wait_for  # noqa: E402

__all__ = ["Checks", "Chromium", "Server", "load_design", "wait_for"]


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

    def emulate(self, width, height, scale, touch=False):
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                 mobile=touch)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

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
