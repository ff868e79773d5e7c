#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Installs the MSI silently for the machine, as IT deploys it, into a new
# Wine prefix, starts the installed
# kavrelo.exe in a Wine desktop on Xvfb (where Wine draws Windows' own window
# frames) and checks its window, a question and Alt+F4, then uninstalls it
# silently. Usage: installed.sh BUILD-DIR MSI
set -euo pipefail
build=$(realpath "$1")
msi=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"

work=$(mktemp -d)
trap 'stop_xsession; rm -rf "$work"' EXIT
start_xsession bare

# The installed program runs on its own files alone.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_FONTDIR QT_QPA_PLATFORM
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1


installed="$WINEPREFIX/drive_c/Program Files/Kavrelo"
# The client area's size at a scale (1 at 96 dpi), as Windows rounds it, from
# the design the build writes (KAVRELO_DESIGN_JSON).
client_at() {
    /usr/bin/python3 -c 'import json, os, sys
w, h = json.load(open(os.environ["KAVRELO_DESIGN_JSON"], encoding="utf-8"))["client"]
s = float(sys.argv[1])
print("%dx%d" % (int(w * s + 0.5), int(h * s + 0.5)))' "$1"
}
own=$(client_at 1)
large=$(client_at 1.5)
# Windows puts a machine's Start menu entries in ProgramData, Wine (8) in the
# user's folder.
start_menu_entry() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Kavrelo.lnk' | grep -q .; }
uninstall_entry() {
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
        tr -d '\r' | grep -q -E 'DisplayName +REG_SZ +Kavrelo$'
}

check "msiexec /i /qn installs the package for the machine" wine msiexec /i "$(winepath -w "$msi")" /qn
check "kavrelo.exe and its libraries are under Program Files" \
    test -f "$installed/kavrelo.exe" -a -f "$installed/Qt6Widgets.dll" -a -f "$installed/platforms/qwindows.dll"
check "the Start menu has Kavrelo" start_menu_entry
check "installed programs list Kavrelo" uninstall_entry
version=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductVersion\t//p')
check "kavrelo.exe is a GUI program" \
    bash -c "x86_64-w64-mingw32-objdump -p '$installed/kavrelo.exe' | grep -q 'Subsystem.*Windows GUI'"
check "kavrelo.exe carries the version $version" \
    bash -c "strings -el '$installed/kavrelo.exe' | grep -qx '$version'"

out=$work/out
mkdir -p "$out"
wine explorer /desktop=kavrelo,1024x768 "$(winepath -w "$build/window_driver.exe")" \
    "$(winepath -w "$out")" 'C:\Program Files\Kavrelo\kavrelo.exe' >/dev/null 2>&1 &
check "the installed program opens its window" eventually_for 60 test -s "$out/window.txt"
tr -d '\r' <"$out/window.txt" 2>/dev/null | sed 's/^/  /'
field() { tr -d '\r' <"$out/window.txt" 2>/dev/null | sed -n "s/^$1=//p"; }
check "a caption with the system menu and the close button" test "$(field caption)$(field sysmenu)" = 11
check "no minimize or maximize button" test "$(field minimizebox)$(field maximizebox)" = 00
check "a border that cannot be dragged" test "$(field thickframe)" = 0
check "client area $own" test "$(field client)" = "$own"

desktop=$(xdotool search --name 'Wine desktop' | head -n 1)
shot() { # shot NAME: the Wine desktop as NAME.ppm, and what it shows as NAME.txt
    xwd -silent -id "$desktop" | convert xwd:- "$work/$1.ppm" &&
        /usr/bin/python3 "$here/window_pixels.py" "$work/$1.ppm" >"$work/$1.txt"
}
shown() { sed -n "s/^$2=//p" "$work/$1.txt"; }
painted() { shot opened && [ "$(shown opened yellow)" -gt 1000 ] && [ "$(shown opened heading)" -gt 100 ]; }
check "the window is painted" eventually_for 30 painted
cat "$work/opened.txt" | sed 's/^/  /'
check "the light-green client area is $own on screen" bash -c "[[ '$(shown opened client)' == $own+* ]]"
check "the heading is red, the question area light yellow" \
    test "$(shown opened red)" -gt 20000 -a "$(shown opened yellow)" -gt 100000
check "the radical is one shape" test "$(shown opened radical)" = 1
check "the value area is empty" test "$(shown opened value)" = 0

xdotool windowfocus --sync "$desktop" 2>/dev/null || true
xdotool key space
asked() { shot asked && [ "$(shown asked heading_hash)" != "$(shown opened heading_hash)" ] && [ "$(shown asked value)" -gt 1000 ]; }
check "Space asks a question: a new heading and a value" eventually_for 30 asked
cp "$work/asked.ppm" "${KAVRELO_WINDOWS_SHOT:-/dev/null}" 2>/dev/null || true

xdotool key alt+F4
check "Alt+F4 ends the program" eventually_for 30 test -s "$out/exit.txt"
check "with status 0 (got $(tr -d '\r\n' <"$out/exit.txt" 2>/dev/null))" test "$(tr -d '\r\n' <"$out/exit.txt")" = 0

# At 144 dpi (150 %): the same design at 1.5 times the size, 出題 as bold as
# at 96 dpi (its ink in proportion to the area).
wineserver -w 2>/dev/null || true
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
out=$work/out144
mkdir -p "$out"
wine explorer /desktop=kavrelo,1280x800 "$(winepath -w "$build/window_driver.exe")" \
    "$(winepath -w "$out")" 'C:\Program Files\Kavrelo\kavrelo.exe' >/dev/null 2>&1 &
check "at 144 dpi the installed program opens its window" eventually_for 60 test -s "$out/window.txt"
check "client area $large at 144 dpi (got $(field client))" test "$(field client)" = "$large"
desktop=$(xdotool search --name 'Wine desktop' | head -n 1)
large() {
    xwd -silent -id "$desktop" | convert xwd:- "$work/large.ppm" &&
        /usr/bin/python3 "$here/window_pixels.py" "$work/large.ppm" 1.5 >"$work/large.txt" &&
        [ "$(shown large yellow)" -gt 200000 ] && [ "$(shown large button)" -gt 1000 ]
}
check "the window is painted at 144 dpi" eventually_for 30 large
sed 's/^/  /' "$work/large.txt"
# Bold widens strokes by a fixed share of the size: the ink grows with the area.
weight=$(awk -v a="$(shown opened button)" -v b="$(shown large button)" 'BEGIN { printf "%.3f", b / (a * 2.25) }')
check "出題 is as bold at 144 dpi as at 96 dpi (ink ratio $weight)" \
    awk -v w="$weight" 'BEGIN { exit !(w > 0.9 && w < 1.1) }'
check "the radical is one shape at 144 dpi" test "$(shown large radical)" = 1
xdotool key alt+F4
check "Alt+F4 ends it at 144 dpi" eventually_for 30 test -s "$out/exit.txt"

check "msiexec /x /qn uninstalls it" wine msiexec /x "$(winepath -w "$msi")" /qn
check "the program's files are gone" test ! -e "$installed/kavrelo.exe"
check "the Start menu entry is gone" bash -c "$(declare -f start_menu_entry); ! start_menu_entry"
check "installed programs no longer list Kavrelo" bash -c "$(declare -f uninstall_entry); ! uninstall_entry"
wineserver -k 2>/dev/null || true
finish
