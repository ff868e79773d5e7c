# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""The page as schools serve it, in Chromium: from a plain server (files
with an old Last-Modified, no Cache-Control, no compression) that is
updated now and then, shares its origin with other applications, sits behind
a captive portal, drops a file, or accepts connections and never answers.

Two builds of the site are made from the built one, A and B, each with a mark
in every text file, so that a page shows which build each of its files came
from: the page is whole when every mark is its own build's.

Usage: school.py SITE MAKE_SITE WEB_SOURCE_DIR
"""

import email.utils
import http.server
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

from browser import Checks, Chromium, wait_for

site, make_site, web_source = sys.argv[1:4]
checks = Checks()
check = checks.check
work = tempfile.mkdtemp(prefix="kavrelo-school-")
TEN_DAYS = 10 * 24 * 3600
PORTAL = "学校Wi-Fi ログイン"


def make_build(mark, age):
    """A copy of the site whose text files carry mark, stamped as a build of
    its own, with its files' times age seconds in the past; its build name."""
    folder = os.path.join(work, mark)
    shutil.copytree(site, folder)
    additions = {
        "kavrelo.css": f'\n:root {{ --mark: "{mark}"; }}\n',
        "design.css": f'\n:root {{ --design-mark: "{mark}"; }}\n',
        "kavrelo.js": f'\ndocument.documentElement.dataset.script = "{mark}";\n',
        "drill.js": f'\nglobalThis.drillMark = "{mark}";\n',
    }
    for name, text in additions.items():
        with open(os.path.join(folder, name), "a", encoding="utf-8") as f:
            f.write(text)
    others = sorted(n for n in os.listdir(folder) if n not in ("index.html", "sw.js"))
    page = os.path.join(web_source, "index.html.in")
    subprocess.run([make_site, "page", page, os.path.join(folder, "index.html"), folder, *others], check=True)
    subprocess.run([make_site, "worker", os.path.join(web_source, "sw.js.in"), os.path.join(folder, "sw.js"), page,
                    folder, "index.html", *others], check=True)
    then = time.time() - age
    for name in os.listdir(folder):
        os.utime(os.path.join(folder, name), (then, then))
    with open(os.path.join(folder, "index.html"), encoding="utf-8") as f:
        html = f.read()
    return folder, html.split('data-build="', 1)[1].split('"', 1)[0]


class SchoolServer:
    """A static server on 127.0.0.1 as schools run them, with the behaviours
    set by mode: "serve" (folders by path prefix, Last-Modified from the
    files, no Cache-Control), "portal" (200 and a login page for every
    address), "hang" (accepts, never answers), "refuse" (closes each
    connection unanswered, as a network that is gone). drop: file names whose
    requests are cut off unanswered; dropped: how many were."""

    def __init__(self):
        self.folders = {}
        self.mode = "serve"
        self.drop = set()
        self.dropped = 0
        self.release = threading.Event()
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                path = self.path.split("?", 1)[0]
                if owner.mode == "hang":
                    owner.release.wait()
                    self.close_connection = True
                    return
                name = os.path.basename(path)
                if owner.mode == "refuse" or name in owner.drop:
                    owner.dropped += name in owner.drop
                    self.close_connection = True
                    return
                if owner.mode == "portal":
                    self.answer(200, "text/html; charset=utf-8",
                                f"<!DOCTYPE html><title>{PORTAL}</title><h1>{PORTAL}</h1>".encode())
                    return
                for prefix, folder in owner.folders.items():
                    if path == prefix.rstrip("/"):
                        self.send_response(301)
                        self.send_header("Location", prefix)
                        self.send_header("Content-Length", "0")
                        self.end_headers()
                        return
                    if path.startswith(prefix):
                        file = os.path.join(folder, path[len(prefix):] or "index.html")
                        if os.path.isfile(file):
                            self.file(file)
                            return
                self.answer(404, "text/html", b"<!DOCTYPE html><title>404</title>")

            def file(self, file):
                modified = int(os.path.getmtime(file))
                since = self.headers.get("If-Modified-Since")
                if since and email.utils.parsedate_to_datetime(since).timestamp() >= modified:
                    self.send_response(304)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                types = {".html": "text/html", ".js": "text/javascript", ".css": "text/css",
                         ".wasm": "application/wasm", ".png": "image/png",
                         ".webmanifest": "application/manifest+json"}
                with open(file, "rb") as f:
                    body = f.read()
                self.answer(200, types.get(os.path.splitext(file)[1], "application/octet-stream"), body,
                            {"Last-Modified": email.utils.formatdate(modified, usegmt=True)})

            def answer(self, status, kind, body, headers=None):
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                for key, value in (headers or {}).items():
                    self.send_header(key, value)
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass

        self.httpd = Server(("127.0.0.1", 0), Handler)
        self.origin = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def set(self, mode, **folders):
        """Serves in mode, with folders by path prefix where given."""
        if folders:
            self.folders = {f"/{path}/": folder for path, folder in folders.items()}
        self.mode = mode
        if mode != "hang":
            self.release.set()
            self.release = threading.Event()

    def stop(self):
        self.release.set()
        self.httpd.shutdown()
        self.httpd.server_close()


STATE = """
const html = document.documentElement, style = getComputedStyle(html);
const unquote = (s) => s.trim().replace(/^"|"$/g, '');
return {build: html.dataset.build || '', css: unquote(style.getPropertyValue('--mark')),
        design: unquote(style.getPropertyValue('--design-mark')), script: html.dataset.script || '',
        drill: globalThis.drillMark || '', ready: html.dataset.ready === 'true',
        heading: document.querySelector('#Label2 .text')?.textContent || '', title: document.title};
"""


class Page:
    """A Chromium with a profile of its own, loading the page as a learner
    does: each load() a new navigation."""

    def __init__(self, builds):
        self.browser = Chromium()
        self.builds = builds  # build name: mark

    def load(self, url, timeout=20):
        """Navigates and waits for the drill; the page's state, with the
        seconds the navigation took to get ready."""
        start = time.monotonic()
        try:
            self.browser.driver.get(url)
        except Exception as error:  # a navigation that fails shows the browser's error page
            return {"error": str(error).splitlines()[0], "ready": False}
        wait_for(lambda: self.browser.js(STATE)["ready"], timeout=timeout)
        state = self.browser.js(STATE)
        state["seconds"] = time.monotonic() - start
        return state

    def whole(self, state):
        """The mark of the build every file of the page came from, or None
        where it came from two builds or did not get ready."""
        if not state.get("ready"):
            return None
        marks = {self.builds.get(state["build"]), state["css"], state["design"], state["script"], state["drill"]}
        return marks.pop() if len(marks) == 1 else None

    def worker_settled(self):
        """Waits until the worker is neither installing nor waiting."""
        return wait_for(lambda: self.browser.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.getRegistration().then((r) => done(!!r && !!r.active"
            " && r.active.state === 'activated' && !r.installing && !r.waiting));"), timeout=40, interval=0.2)

    def taken_in(self, folder, build):
        """Waits until the worker of the folder has taken in a build and
        serves it."""
        return wait_for(lambda: f"kavrelo {folder} {build}" in self.caches() and self.worker_settled(),
                        timeout=40, interval=0.2)

    def controlled(self, url):
        """Loads until the worker controls the page and keeps its build."""
        return wait_for(lambda: self.load(url)["ready"] and self.browser.js(
            "return navigator.serviceWorker.controller !== null") and self.worker_settled(), timeout=60, interval=0.5)

    def caches(self):
        """{cache name: [(path and query, body start)]} of the origin."""
        return self.browser.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            (async () => {
                const out = {};
                for (const name of await caches.keys()) {
                    const cache = await caches.open(name);
                    out[name] = [];
                    for (const request of await cache.keys()) {
                        const body = await (await cache.match(request)).text();
                        const url = new URL(request.url);
                        out[name].push([url.pathname + url.search, body.slice(0, 200)]);
                    }
                }
                return out;
            })().then(done, (e) => done({error: String(e)}));""")

    def asks(self):
        """Whether 出題 asks a question in the page as it is."""
        before = self.browser.js(STATE)["heading"]
        self.browser.js("document.getElementById('Command1').click();")
        return wait_for(lambda: self.browser.js(STATE)["heading"] != before, timeout=5)

    def close(self):
        self.browser.close()


def ours(caches, folder):
    return {name: entries for name, entries in caches.items() if name.startswith(f"kavrelo {folder} ")}


server = SchoolServer()
page = None
try:
    a, build_a = make_build("A", TEN_DAYS)
    b, build_b = make_build("B", 0)
    builds = {build_a: "A", build_b: "B"}
    url = f"{server.origin}/kavrelo/"
    files = sorted(n for n in os.listdir(a) if n != "sw.js")

    # An update on a server with old files and no Cache-Control.
    server.set("serve", kavrelo=a)
    page = Page(builds)
    check("the first visit: the worker takes the page in", bool(page.controlled(url)))
    kept = ours(page.caches(), url)
    check(f"one cache of the application and folder holds every file of build A ({list(kept)})",
          list(kept) == [f"kavrelo {url} {build_a}"]
          and sorted(p.split("?")[0].rsplit("/", 1)[1] for p, _ in next(iter(kept.values()))) == files)
    server.set("serve", kavrelo=b)
    first = page.load(url)
    check(f"the first load after an update runs one build whole ({page.whole(first)})", page.whole(first) in ("A", "B"))
    check("meanwhile the worker takes in build B", bool(page.taken_in(url, build_b)))
    check("a page opened before the update still asks questions", bool(page.asks()))
    check(f"and is still whole ({page.whole(page.browser.js(STATE))})", page.whole(page.browser.js(STATE)) == page.whole(first))
    second = page.load(url)
    check(f"the second load runs build B whole ({page.whole(second)})", page.whole(second) == "B")
    kept = ours(page.caches(), url)
    check(f"build B is kept, and build A until the next update ({sorted(kept)})",
          sorted(kept) == sorted([f"kavrelo {url} {build_a}", f"kavrelo {url} {build_b}"]))
    server.set("refuse")
    offline = page.load(url)
    check(f"offline it runs build B whole ({page.whole(offline)})", page.whole(offline) == "B" and page.asks())
    for query in ("?utm_source=school", "?v=2"):
        state = page.load(url + query)
        check(f"offline, the page with {query} runs build B whole ({page.whole(state)})", page.whole(state) == "B")
    check("a query stores nothing more", sum(len(e) for e in ours(page.caches(), url).values()) == 2 * len(files))
    page.close()
    page = None

    # A file dropped during the update: build A stays whole, and B comes later.
    server.set("serve", kavrelo=a)
    page = Page(builds)
    page.controlled(url)
    server.drop = {"drill.js"}
    server.set("serve", kavrelo=b)
    state = page.load(url)
    wait_for(lambda: server.dropped, timeout=20)
    page.worker_settled()
    check(f"with drill.js dropped during the update, the page runs build A whole ({page.whole(state)})",
          page.whole(state) == "A" and server.dropped)
    check(f"the failed update keeps only build A ({sorted(ours(page.caches(), url))})",
          sorted(ours(page.caches(), url)) == [f"kavrelo {url} {build_a}"])
    server.set("refuse")
    state = page.load(url)
    check(f"offline after the failed update: build A whole, asking ({page.whole(state)})",
          page.whole(state) == "A" and page.asks())
    server.drop = set()
    server.set("serve", kavrelo=b)
    loads = [page.whole(page.load(url))]
    page.taken_in(url, build_b)
    for _ in range(2):
        loads.append(page.whole(page.load(url)))
    check(f"once drill.js comes whole, the update is tried again: loads run {loads}",
          loads[0] == "A" and loads[1:] == ["B", "B"])
    page.close()
    page = None

    # A captive portal that answers 200 to every address.
    server.set("serve", kavrelo=a)
    page = Page(builds)
    page.controlled(url)
    server.set("portal")
    state = page.load(url)
    page.worker_settled()
    check(f"behind a captive portal the page runs build A whole ({page.whole(state)}, {state.get('title')})",
          page.whole(state) == "A")
    stored = [body for entries in page.caches().values() for _, body in entries]
    check("the portal's page is stored nowhere", not any(PORTAL in body for body in stored))
    server.set("refuse")
    check("offline afterwards, build A whole", page.whole(page.load(url)) == "A")

    # A network that accepts and never answers.
    server.set("hang")
    state = page.load(url)
    check(f"with a network that never answers the page opens from the offline copy in "
          f"{state.get('seconds', 0):.2f} s (at most 3)", page.whole(state) == "A" and state["seconds"] <= 3)
    server.set("serve")
    page.close()
    page = None

    # Neighbours on the same origin: another application with a cache of its
    # own, and a second copy of Kavrelo in another folder.
    other = os.path.join(work, "other")
    os.makedirs(other)
    with open(os.path.join(other, "index.html"), "w", encoding="utf-8") as f:
        f.write("<!DOCTYPE html><title>other</title><script>caches.open('other-app')"
                ".then((c) => c.put('data.json', new Response('{}'))).then(() => document.title = 'kept');</script>")
    server.set("serve", kavrelo=a, **{"kavrelo-new": b, "other": other})
    page = Page(builds)
    page.browser.driver.get(f"{server.origin}/other/")
    check("another application keeps a cache of its own", bool(wait_for(lambda: page.browser.driver.title == "kept")))
    second_url = f"{server.origin}/kavrelo-new/"
    page.controlled(url)
    page.controlled(second_url)
    names = sorted(page.caches())
    check(f"each copy has its own cache, the other application's stays ({names})",
          names == sorted(["other-app", f"kavrelo {url} {build_a}", f"kavrelo {second_url} {build_b}"]))
    page.load(url)
    page.worker_settled()
    check("opening the first copy again deletes neither", sorted(page.caches()) == names)
    server.set("refuse")
    check("offline, the first copy runs build A whole", page.whole(page.load(url)) == "A")
    check("offline, the second copy runs build B whole", page.whole(page.load(second_url)) == "B")
    server.set("serve")
    notes = os.path.join(a, "notes.html")
    with open(notes, "w", encoding="utf-8") as f:
        f.write("<!DOCTYPE html><title>notes</title>")
    page.browser.driver.get(f"{url}notes.html")
    check(f"another page in the folder is the server's, not the drill ({page.browser.driver.title})",
          page.browser.driver.title == "notes")
    check("the folder's address without its slash reaches the page", page.whole(page.load(url.rstrip("/"))) == "A")
finally:
    if page:
        page.close()
    server.stop()
    shutil.rmtree(work, ignore_errors=True)
sys.exit(checks.finish())
