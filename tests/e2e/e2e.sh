#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Drives the real program as a person would, under Xvfb with openbox.
# Usage: e2e.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../check.sh"
program=$(realpath "$1")
here=$(dirname "$0")
source "$here/xsession.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"; stop_xsession' EXIT

shot() { xwd -silent -id "$window" | convert xwd:- "$work/$1.png"; }
pixel() { convert "$work/$1.png" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
region() { convert "$work/$1.png" -crop "$2" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
has_dark() { # has_dark SHOT GEOMETRY: some pixel darker than 64 on every channel
    local darkest
    darkest=$(convert "$work/$1.png" -crop "$2" +repage -channel RGB -separate -evaluate-sequence max \
        -format '%[fx:int(minima * 255)]' info:)
    [ "$darkest" -lt 64 ]
}

start_xsession

# Started without any display: one line and status 1, no abort.
set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)
status=$?
set -e
check "no display: exit status 1 (got $status)" test "$status" -eq 1
check "no display: says so in one line" sh -c "[ \"\$(printf '%s\n' \"\$1\" | wc -l)\" -eq 1 ] && printf '%s' \"\$1\" | grep -q 'no display'" _ "$message"

set +e
message=$(DISPLAY=:1999 "$program" 2>&1 >/dev/null)
status=$?
set -e
check "unreachable display: exit status 1 (got $status)" test "$status" -eq 1
check "unreachable display: says so in one line" sh -c "[ \"\$(printf '%s\n' \"\$1\" | wc -l)\" -eq 1 ] && printf '%s' \"\$1\" | grep -q 'cannot start: could not connect to display'" _ "$message"

"$program" &
pid=$!
window=$(wait_for_window Kavrelo)

geometry=$(xwininfo -id "$window")
check "client area 714 x 407" sh -c "printf '%s' \"\$1\" | grep -q 'Width: 714' && printf '%s' \"\$1\" | grep -q 'Height: 407'" _ "$geometry"

hints=$(xprop -id "$window" WM_NORMAL_HINTS _MOTIF_WM_HINTS)
check "minimum size 714 by 407" grep -q 'minimum size: 714 by 407' <<<"$hints"
check "maximum size 714 by 407" grep -q 'maximum size: 714 by 407' <<<"$hints"
functions=$(sed -n 's/^_MOTIF_WM_HINTS.* = \([^,]*\), \([^,]*\),.*/\2/p' <<<"$hints")
check "no minimize or maximize function, close kept (functions $functions)" \
    test $(((functions & 0x19) == 0 && (functions & 0x20) != 0)) -eq 1

wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz || true
xdotool windowsize "$window" 1000 700 || true
sleep 0.5
geometry=$(xwininfo -id "$window")
check "maximize and resize are refused" sh -c "printf '%s' \"\$1\" | grep -q 'Width: 714' && printf '%s' \"\$1\" | grep -q 'Height: 407'" _ "$geometry"

shot start
check "window background light green" test "$(pixel start 2 2)" = 80FF80
check "heading on red" test "$(pixel start 12 12)" = FF0000
check "question area light yellow" test "$(pixel start 20 360)" = FFFF80
check "value area empty at start" test "$(pixel start 472 300)" = FFFF80
check "banner at the bottom right" test "$(pixel start 430 380)" != 80FF80
check "banner ends at its own size" test "$(pixel start 427 374)" = 80FF80
check "radical bar over the value" has_dark start 200x40+420+104

timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
heading=$(region start 409x89+8+8)
value=$(region start 353x217+296+144)

xdotool mousemove --window "$window" 564 52 click 1
changed() { shot now && [ "$(region now "$1")" != "$2" ]; }
check "a click changes the heading" eventually changed 409x89+8+8 "$heading"
check "a click shows a value under the radical" eventually changed 353x217+296+144 "$value"
heading=$(region now 409x89+8+8)

xdotool key space
check "Space changes the heading" eventually changed 409x89+8+8 "$heading"
shot now
check "a value is shown after Space" has_dark now 353x217+296+144

# Minimized and restored, it shows the same question and still works.
question=$(region now 697x265+8+104)$(region now 409x89+8+8)
timeout 5 xdotool windowminimize --sync "$window" >/dev/null 2>&1 || true
wmctrl -i -a "$window"
same() { shot now && [ "$(region now 697x265+8+104)$(region now 409x89+8+8)" = "$question" ]; }
check "restored after minimizing, the question is unchanged" eventually same
heading=$(region now 409x89+8+8)
timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key space
check "and Space still asks the next question" eventually changed 409x89+8+8 "$heading"

close_window "$window" "$pid"
check "closing the window ends the program with status 0 (got $closed_status)" test "$closed_status" -eq 0

# At 150 % (Xft.dpi 144) the same window is one and a half times the size.
echo 'Xft.dpi: 144' | xrdb -merge
"$program" &
pid=$!
window=$(wait_for_window Kavrelo)
geometry=$(xwininfo -id "$window")
check "at 150 %: client area 1071 x 610" sh -c "printf '%s' \"\$1\" | grep -q 'Width: 1071' && printf '%s' \"\$1\" | grep -qE 'Height: 61[01]'" _ "$geometry"
shot scaled
check "at 150 %: heading on red" test "$(pixel scaled 18 18)" = FF0000
check "at 150 %: question area light yellow" test "$(pixel scaled 30 540)" = FFFF80
wmctrl -i -c "$window"
wait "$pid" || true
xrdb -remove

finish
