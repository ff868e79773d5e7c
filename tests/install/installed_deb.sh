#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Installs a built package with apt, which resolves its dependencies from the
# distribution, and starts the installed program as a user would, under Xvfb.
# Meant for a fresh system (see scripts/debian13.sh). Usage: installed_deb.sh DEB
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../check.sh"
source "$here/../../scripts/deps.sh"
deb=$(realpath "$1")

kavrelo_install xvfb openbox xdotool wmctrl x11-utils dbus-daemon
echo "Installing $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/dev/null

source "$here/../e2e/xsession.sh"
start_xsession
check "installed in /usr/bin" test -x /usr/bin/kavrelo
kavrelo &
pid=$!
window=$(wait_for_window Kavrelo) || true
check "the installed program shows its window" test -n "$window"
check "client area 714 x 407" sh -c "xwininfo -id '$window' | grep -q 'Width: 714' && xwininfo -id '$window' | grep -q 'Height: 407'"
close_window "$window" "$pid"
check "closing the window ends it with status 0 (got $closed_status)" test "$closed_status" -eq 0
finish
