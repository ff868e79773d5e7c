# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""The page's budget, measured in Debian's Chromium (not a test).

- Size: every file a first visit fetches (the service worker keeps them all),
  gzip-compressed, against 64 KB.
- First contentful paint against a static page of the same elements, styles,
  faces and banner without any script, in alternating loads.
- With the CPU slowed down 4 times: when 第0問 first shows, against 1 s from
  navigation, and when the drill is ready; what a press costs in the page
  (its handler, style and layout, from the click to the new picture being
  ready to paint), against one frame, 16 ms.
- Memory: the page's heap after a collection (the script's objects, the
  buffers they hold and the page's objects they reach), on load and every
  2500 presses up to 20 000, against 8 MB.

Usage: bench/web.py [SITE]     (default build/web/site; scripts/web.sh builds it)
RUNS=N sets the loads of each page (default 15).
"""

import gzip
import os
import re
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Chromium, Server, wait_for  # noqa: E402

site = sys.argv[1] if len(sys.argv) > 1 else "build/web/site"
runs = int(os.environ.get("RUNS", "15"))
BUDGET = 64 * 1024


def kb(n):
    return f"{n / 1024:.1f} KB"


sizes = {}
for name in sorted(os.listdir(site)):
    with open(os.path.join(site, name), "rb") as f:
        sizes[name] = len(gzip.compress(f.read(), 9))
total = sum(sizes.values())
print("gzip-compressed size of a first visit:")
for name, size in sorted(sizes.items(), key=lambda item: -item[1]):
    print(f"  {name:24} {kb(size)}")
print(f"  {'all':24} {kb(total)} of {kb(BUDGET)}: " + (
    "within the budget" if total <= BUDGET else f"over by {kb(total - BUDGET)}"))

# The static page: the same document with no script, no module and no worker.
static = tempfile.mkdtemp(prefix="kavrelo-static-")
for name in os.listdir(site):
    shutil.copy(os.path.join(site, name), static)
with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
    html = f.read()
html = re.sub(r"<script[^>]*></script>\n|<link rel=\"modulepreload\"[^>]*>\n|<noscript>.*?</noscript>\n", "", html,
              flags=re.S)
with open(os.path.join(static, "static.html"), "w", encoding="utf-8") as f:
    f.write(html)

PAINT = ("const e = performance.getEntriesByName('first-contentful-paint')[0];"
         "return e ? e.startTime : null;")

server = Server(site)
static_server = Server(static)
browser = Chromium()
try:
    browser.cdp("Network.enable")
    browser.cdp("Network.setCacheDisabled", cacheDisabled=True)
    browser.cdp("Network.setBypassServiceWorker", bypass=True)
    browser.emulate(1280, 800, 1)

    def paint(url):
        browser.driver.get(url)
        return wait_for(lambda: browser.js(PAINT), timeout=20)

    page, plain = [], []
    for _ in range(runs):
        page.append(paint(server.url))
        plain.append(paint(static_server.url + "static.html"))
    ratio = statistics.median(page) / statistics.median(plain)
    print(f"first contentful paint, median of {runs} alternating loads: page {statistics.median(page):.1f} ms,"
          f" static page {statistics.median(plain):.1f} ms: {ratio:.2f} x of at most 1.2: "
          + ("within the budget" if ratio <= 1.2 else f"over by {ratio - 1.2:.2f}"))

    browser.cdp("Emulation.setCPUThrottlingRate", rate=4)
    shown, ready = [], []
    for _ in range(runs):
        browser.driver.get(server.url)
        shown.append(wait_for(lambda: browser.js(PAINT), timeout=20))
        ready.append(wait_for(lambda: browser.js(
            "return document.documentElement.dataset.ready === 'true' &&"
            " performance.now() - performance.getEntriesByType('navigation')[0].startTime;"), timeout=20,
            interval=0.01))
    print(f"with the CPU 4 x slower, median of {runs}: 第0問 shows at {statistics.median(shown):.0f} ms"
          f" (slowest {max(shown):.0f} ms) of at most 1000 ms: "
          + ("within the budget" if max(shown) <= 1000 else f"over by {max(shown) - 1000:.0f} ms")
          + f"; the drill is ready at {statistics.median(ready):.0f} ms (an upper bound: polled)")

    costs = browser.js("""
        const button = document.getElementById('Command1'), costs = [];
        for (let i = 0; i < 200; ++i) {
            const start = performance.now();
            button.click();
            document.body.getBoundingClientRect();
            getComputedStyle(document.getElementById('Label2')).transform;
            costs.push(performance.now() - start);
        }
        return costs.sort((a, b) => a - b);""")
    print(f"with the CPU 4 x slower, a press costs {statistics.median(costs):.1f} ms (median of 200;"
          f" 95th percentile {costs[189]:.1f} ms, slowest {costs[-1]:.1f} ms), the median of at most 16 ms: "
          + ("within the budget" if statistics.median(costs) <= 16 else f"over by {statistics.median(costs) - 16:.1f} ms"))
    # Memory in a browser of its own, as a learner's.
    browser.close()
    browser = Chromium()
    browser.emulate(1280, 800, 1)

    def heap():
        browser.cdp("HeapProfiler.collectGarbage")
        usage = browser.cdp("Runtime.getHeapUsage")
        return sum(usage.get(part, 0) for part in ("usedSize", "backingStorageSize", "embedderHeapUsedSize")) / 2 ** 20

    browser.driver.get(server.url)
    wait_for(lambda: browser.js("return document.documentElement.dataset.ready === 'true'"))
    readings = [heap()]
    for _ in range(8):
        browser.js("const b = document.getElementById('Command1'); for (let i = 0; i < 2500; ++i) b.click();")
        readings.append(heap())
    print("the heap after a collection, on load and every 2500 presses to 20 000: "
          + ", ".join(f"{r:.1f}" for r in readings) + f" MB; at most {max(readings):.1f} of 8 MB: "
          + ("within the budget" if max(readings) <= 8 else "over"))
finally:
    browser.close()
    server.stop()
    static_server.stop()
    shutil.rmtree(static, ignore_errors=True)
