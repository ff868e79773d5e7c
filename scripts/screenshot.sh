#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Takes a screenshot of the program's window, frame included, after one
# question, under Xvfb with openbox. Usage: screenshot.sh PROGRAM OUT.png
set -euo pipefail
program=$(realpath "$1")
out=$2
source "$(dirname "$0")/../tests/lib/xsession.sh"
start_xsession
"$program" &
pid=$!
window=$(wait_for_window Kavrelo)
timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key space
sleep 1
xwd -silent -frame -id "$(xwininfo -id "$window" -children | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p')" |
    convert xwd:- "$out"
wmctrl -i -c "$window"
wait "$pid"
