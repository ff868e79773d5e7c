#!/usr/bin/env bash
# Runs the program with its accessibility bridge on, on a private session bus
# with the AT-SPI bus, under Xvfb, and reads it as a screen reader would.
# Usage: screen_reader.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
start_xsession

exec dbus-run-session -- bash -c '
    set -euo pipefail
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" &
    pid=$!
    status=0
    /usr/bin/python3 "$2" || status=$?
    kill "$pid" "$launcher" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    exit "$status"
' _ "$program" "$here/screen_reader.py"
