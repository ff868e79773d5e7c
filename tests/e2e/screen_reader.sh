#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Runs the program with its accessibility bridge on, with the AT-SPI bus on
# the test's private session bus, under Xvfb, and reads it as a screen reader
# would. Usage: screen_reader.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/xsession.sh"
start_xsession

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
/usr/bin/python3 "$here/screen_reader.py" "$program"
