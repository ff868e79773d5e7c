#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Tests the Windows build under Wine: the drill and window tests through CTest
# (offscreen, with the project's faces given through QT_QPA_FONTDIR), then the
# installer (installer.sh) and the installed program (installed.sh).
# Everything it starts, Wine's server included, is ended when it exits.
# Usage: run.sh BUILD-DIR DIST-DIR   (KAVRELO_WINDOWS_QT: the Qt for MinGW prefix)
set -euo pipefail
build=$(realpath "$1")
dist=$(realpath "$2")
msi=$(ls "$dist"/Kavrelo-*-x64-machine.msi)
here=$(cd "$(dirname "$0")" && pwd)
: "${KAVRELO_WINDOWS_QT:?the Qt for MinGW prefix}"

source "$here/../lib/processes.sh"
kavrelo_tag wine
work=$(mktemp -d)
trap 'end_tagged "$KAVRELO_TEST_TAG"; rm -rf "$work"' EXIT

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mingw=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
WINEPATH="$(winepath -w "$KAVRELO_WINDOWS_QT/bin" 2>/dev/null);$(winepath -w "$mingw" 2>/dev/null);$(winepath -w "$pthread" 2>/dev/null)"
export WINEPATH
wineboot -i >/dev/null 2>&1

# Offscreen Qt on Windows reads faces only from QT_QPA_FONTDIR.
mkdir -p "$work/fonts"
ln -s /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/fonts/"
QT_PLUGIN_PATH=$(winepath -w "$KAVRELO_WINDOWS_QT/plugins" 2>/dev/null)
QT_QPA_FONTDIR=$(winepath -w "$work/fonts" 2>/dev/null)
export QT_QPA_FONTDIR QT_FORCE_STDERR_LOGGING=1 QT_PLUGIN_PATH
status=0
ctest --test-dir "$build" --output-on-failure || status=1
unset QT_QPA_FONTDIR QT_PLUGIN_PATH
wineserver -k 2>/dev/null || true

bash "$here/installer.sh" "$dist" || status=1
bash "$here/installed.sh" "$build" "$msi" || status=1
exit "$status"
