#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Installs a built package with apt, which resolves its dependencies from the
# distribution, and runs the installed program as a user would, under Xvfb
# with openbox.
# Meant for a fresh system (see scripts/debian.sh).
# Usage: KAVRELO_DESIGN_JSON=FILE installed_deb.sh DEB   (FILE: the design.json of the build)
set -euo pipefail
: "${KAVRELO_DESIGN_JSON:?the design.json the build wrote}"
export KAVRELO_DESIGN_JSON
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/check.sh"
source "$here/../../scripts/deps.sh"
deb=$(realpath "$1")

kavrelo_install xvfb openbox xdotool wmctrl x11-utils x11-xserver-utils dbus-daemon python3-xlib python3-pil
echo "Installing $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/dev/null

check "installed in /usr/bin" test -x /usr/bin/kavrelo
# The installed program as a person uses it, as the built one is tested.
check "the installed program passes the desktop test" /usr/bin/python3 "$here/../e2e/openbox.py" /usr/bin/kavrelo
finish
