# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""What every Python test shares: checks reported one per line, waits for a
condition with a limit, skipping, and the process tags of processes.sh, so
that a test ends everything it started (and the suite finds what a test left).
"""

import os
import random
import signal
import sys
import time

SKIP = 77


def wait_for(condition, timeout=20.0, interval=0.05):
    """condition's first true result, tried until timeout seconds have
    passed; None when it never is."""
    end = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            return None
        time.sleep(interval)


class Checks:
    """Reports each check as "ok: ..." or "FAIL: ..." and counts them."""

    def __init__(self):
        self.passes = 0
        self.failures = 0

    def check(self, what, ok):
        print(("ok: " if ok else "FAIL: ") + what, flush=True)
        if ok:
            self.passes += 1
        else:
            self.failures += 1
        return bool(ok)

    def finish(self):
        print(f"{self.passes} passed, {self.failures} failed", flush=True)
        return 0 if self.failures == 0 else 1


def free_display():
    """A display number that no X server here has taken, from the hundreds
    up: the low ones are those of the desktop and of the Debian roots'
    sessions, whose servers also listen on abstract sockets, common to the
    host and its roots (xsession.sh does the same)."""
    with open("/proc/net/unix", encoding="utf-8") as f:
        sockets = f.read()
    number = 100 + random.randrange(800)
    while (os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}")
           or f"@/tmp/.X11-unix/X{number}\n" in sockets):
        number += 1
    return number


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIP)


def new_tag(name):
    """A tag for what a test starts, under the tag the test runs under (the
    suite's), as processes.sh's kavrelo_tag makes one; to be put in the
    environment as KAVRELO_TEST_TAG."""
    parent = os.environ.get("KAVRELO_TEST_TAG")
    own = f"{name}-{os.getpid()}-{random.randrange(1 << 30)}"
    return f"{parent}/{own}" if parent else own


def tagged(tag):
    """Processes other than this one whose tag at start was tag or one under it."""
    exact = f"KAVRELO_TEST_TAG={tag}".encode()
    under = exact + b"/"
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if any(entry == exact or entry.startswith(under) for entry in environ.read().split(b"\0")):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def end_tagged(tag):
    """Ends the processes tagged tag or under it: SIGTERM, then SIGKILL for
    what is still there after two seconds, for at most ten seconds."""
    for attempt in range(100):
        pids = tagged(tag)
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL if attempt >= 20 else signal.SIGTERM)
            except OSError:
                pass
        time.sleep(0.1)


