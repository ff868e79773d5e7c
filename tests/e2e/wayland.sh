#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Drives the real program in a Wayland session nested on Xvfb, so that the
# pointer and keyboard can be driven with xdotool:
#   weston  Weston without XWayland (a kiosk or a Weston session): the program
#           is a native Wayland client with the title bar Qt draws itself;
#   mutter  GNOME's compositor with XWayland, as a GNOME session runs it: the
#           program goes through XWayland and mutter draws its frame; then
#           again as a native Wayland client, as a user who sets
#           QT_QPA_PLATFORM=wayland has it;
#   kwin    Plasma's compositor, the same two ways; it draws the frame of both.
# Every frame action (title bar buttons, double-click, keyboard shortcuts, a
# border drag) must leave a client area of 714 x 407 and the program running;
# Space still asks a question and the close button ends it with status 0.
# Exits 77 (skipped) with the reason when the compositor cannot run nested here.
# Usage: wayland.sh PROGRAM weston|mutter|kwin QT_VERSION
set -euo pipefail
source "$(dirname "$0")/../check.sh"
program=$(realpath "$1")
compositor=$2
qt_version=$3
here=$(dirname "$0")
source "$here/xsession.sh"

# KAVRELO_TEST_KEEP names a directory to keep the screenshots and logs in.
work=$(mktemp -d)
keep() {
    [ -z "${KAVRELO_TEST_KEEP:-}" ] || { mkdir -p "$KAVRELO_TEST_KEEP" && cp -r "$work/." "$KAVRELO_TEST_KEEP/"; }
    rm -rf "$work"
}
trap 'keep; stop_xsession' EXIT

skip() {
    echo "SKIPPED: $compositor: $*"
    exit 77
}

case $compositor in
weston)
    command -v weston >/dev/null || skip "weston is not installed"
    ;;
mutter)
    command -v mutter >/dev/null || skip "mutter is not installed"
    mutter --help 2>&1 | grep -q -- '--nested' ||
        skip "this mutter ($(mutter --version 2>/dev/null | head -n 1)) has no nested mode to run on Xvfb"
    ;;
kwin)
    command -v kwin_wayland >/dev/null || skip "kwin_wayland is not installed"
    ;;
*)
    echo "unknown compositor $compositor" >&2
    exit 2
    ;;
esac

# The compositor's output window sits at 0,0 of this screen, which leaves room
# outside it on the right and at the bottom.
start_xsession bare
output_width=1200
output_height=760
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=kavrelo-test

shot() {
    xwd -root -silent | convert xwd:- "$work/$1.png"
    [ -z "${KAVRELO_TEST_KEEP:-}" ] || cp "$work/$1.png" "$work/shot-$(date +%H%M%S.%N).png"
}
region() { convert "$work/$1.png" -crop "$2" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1; }

# The client area is the one place drawn in the window's light green: its
# bounding box, as "W H X Y", or nothing when the window is not on screen.
client_area() {
    shot "$1"
    convert "$work/$1.png" -alpha off -fill black +opaque '#80FF80' -format '%@' info: 2>/dev/null |
        sed -n 's/^\([1-9][0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p'
}
area_is() { # area_is W H: the window is on screen with that client area
    local w h x y
    read -r w h x y <<<"$(client_area now)" || return 1
    [ "$w" = "$1" ] && [ "$h" = "$2" ]
}
unchanged() { eventually area_is 714 407; }
gone() { [ -z "$(client_area now)" ]; }
alive() { kill -0 "$pid" 2>/dev/null; }

# Where the window is now: left, top, right and bottom of its client area.
locate() {
    local w h
    read -r w h left top <<<"$(client_area now)"
    right=$((left + w))
    bottom=$((top + h))
}

# The centres of the buttons on the right of the title bar, left to right, as
# x on the screen: runs of columns in the band above the client area with a
# pixel well darker than the title bar (inactive buttons are drawn grey).
title_buttons() {
    local x=$((right - 150)) y=$((top - 28)) w=149 h=24
    convert "$work/now.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace gray -depth 8 gray:- |
        python3 -c '
import sys
x0, w, h = (int(a) for a in sys.argv[1:4])
data = sys.stdin.buffer.read()
darkest = [min(data[r * w + c] for r in range(h)) for c in range(w)]
dark = [v < max(darkest) - 64 for v in darkest]
runs, start, gap = [], None, 0
for c, d in enumerate(dark + [False] * 4):
    if d:
        start = c if start is None else start
        end, gap = c, 0
    elif start is not None:
        gap += 1
        if gap > 3:
            runs.append((start + end) // 2 + x0)
            start = None
print(" ".join(map(str, runs)))
' "$x" "$w" "$h"
}

# Sets buttons to the title bar's buttons and title_y to their height.
find_buttons() {
    xdotool mousemove $((output_width + 40)) $((output_height + 20))
    sleep 0.3
    locate
    read -r -a buttons <<<"$(title_buttons)"
    title_y=$((top - 16))
}

# Moves the pointer as a person does. Weston's X11 output only knows where the
# pointer is from the moment it enters its window, so the pointer leaves it
# first.
point() {
    xdotool mousemove $((output_width + 40)) $((output_height + 20))
    sleep 0.2
    xdotool mousemove "$1" "$2"
    sleep 0.3
}
click_at() { point "$1" "$2" && xdotool click 1 && sleep 0.5; }

# A question is asked when the heading changes.
heading_changed() { shot now && [ "$(region now "409x89+$((left + 8))+$((top + 8))")" != "$1" ]; }

drag_corner() {
    point $((right + 1)) $((bottom + 1))
    xdotool mousedown 1
    local i
    for i in $(seq 10); do
        xdotool mousemove $((right + 1 + i * 20)) $((bottom + 1 + i * 12))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.5
}

# requests NAME: how many times the program has sent that xdg_toplevel request.
# libwayland writes object@id before 1.23, object#id since.
requests() { grep -c "xdg_toplevel[@#][0-9]*\.$1(" "$work/client.log" || true; }
asked() { [ "$(requests "$1")" -gt "$2" ]; }

# try_shortcuts WHAT KEYS...: each of the compositor's shortcuts for maximizing
# or resizing a window leaves the client area as it was.
try_shortcuts() {
    local what=$1 keys
    shift
    for keys in "$@"; do
        locate
        click_at $((left + 200)) $((top + 300))
        xdotool key "$keys"
        sleep 0.5
        xdotool key Escape
        check "$what: after $keys the client area is 714 x 407" unchanged
        check "$what: and the program runs" alive
    done
}

ask_and_close() {
    locate
    local heading
    heading=$(region now "409x89+$((left + 8))+$((top + 8))")
    click_at $((left + 200)) $((top + 300))
    xdotool key space
    check "$1: Space asks a question" eventually heading_changed "$heading"

    find_buttons
    [ "${#buttons[@]}" -gt 0 ] || buttons=(0)
    click_at "${buttons[-1]}" "$title_y"
    status=0
    timeout 10 tail --pid="$pid" -f /dev/null || status=124
    [ "$status" -eq 124 ] || wait "$pid" || status=$?
    check "$1: the close button ends the program with status 0 (got $status)" test "$status" -eq 0
}

if [ "$compositor" = weston ]; then
    # Weston 10 and later start no XWayland unless told to. Without
    # animations, every screenshot shows a finished picture; without the
    # panel, no window's title bar is hidden under it.
    printf '%s\n' '[shell]' 'animation=none' 'close-animation=none' 'startup-animation=none' \
        'focus-animation=none' 'panel-position=none' >"$work/weston.ini"
    start_weston() { # start_weston SOCKET [OPTION...]
        weston --config="$work/weston.ini" --backend=x11-backend.so --socket="$1" --width="$output_width" \
            --height="$output_height" --idle-time=0 "${@:2}" >"$work/weston.log" 2>&1 &
        weston_pid=$!
        eventually test -S "$XDG_RUNTIME_DIR/$1" || { cat "$work/weston.log"; exit 1; }
    }
    start_weston "$socket"

    env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=1 "$program" \
        >/dev/null 2>"$work/client.log" &
    pid=$!
    check "the window opens with a client area of 714 x 407" unchanged
    check "a native Wayland client" grep -q 'xdg_wm_base' "$work/client.log"
    # Qt may draw the title bar a frame after the window's contents.
    three_buttons() { find_buttons && [ "${#buttons[@]}" -eq 3 ]; }
    eventually three_buttons || true
    check "Qt's title bar shows its three buttons (found ${#buttons[@]} at y $title_y)" test "${#buttons[@]}" -eq 3
    [ "${#buttons[@]}" -eq 3 ] || { finish; exit 1; }

    before=$(requests set_maximized)
    click_at "${buttons[1]}" "$title_y"
    check "the maximize button asks to maximize" asked set_maximized "$before"
    check "after the maximize button the client area is 714 x 407" unchanged
    check "and the program runs" alive

    click_at $((left + 60)) "$title_y"
    xdotool click --repeat 2 --delay 80 1
    sleep 0.5
    check "after a double-click on the title bar the client area is 714 x 407" unchanged
    check "and the program runs" alive

    for shortcut in super+shift+m:maximized super+shift+f:fullscreen; do
        keys=${shortcut%:*}
        state=${shortcut#*:}
        # Qt 6.4 keeps a fixed size when the compositor maximizes the window on
        # its own, before the program can know, and Weston ends it for that.
        if [ "$state" = maximized ] && [ "$(printf '%s\n' "$qt_version" 6.5 | sort -V | head -n 1)" != 6.5 ]; then
            echo "SKIPPED: weston: $keys with Qt $qt_version, which ends the program (known Qt 6.4 fault)"
            continue
        fi
        locate
        click_at $((left + 200)) $((top + 300))
        before=$(requests "unset_$state")
        xdotool key "$keys"
        check "Weston's $keys makes the window $state, and it leaves that state" eventually asked "unset_$state" "$before"
        check "after Weston's $keys the client area is 714 x 407" unchanged
        check "and the program runs" alive
    done

    locate
    drag_corner
    check "after a drag on the border the client area is 714 x 407" unchanged
    check "and the program runs" alive

    find_buttons
    check "the title bar is there again (found ${#buttons[@]} buttons)" test "${#buttons[@]}" -eq 3
    [ "${#buttons[@]}" -eq 3 ] || { finish; exit 1; }
    click_at "${buttons[0]}" "$title_y"
    check "the minimize button hides the window" eventually gone
    check "and the program runs" alive
    xdotool keydown super key Tab keyup super
    check "brought back with Super+Tab, the client area is 714 x 407" unchanged

    ask_and_close "after all that"
    check "no Wayland protocol error" sh -c '! grep "wl_display[@#][0-9]*\.error(" "$1"' _ "$work/client.log"

    # Weston's kiosk shell makes every window full screen and keeps it so: the
    # program asks once to leave that state, not over and over.
    kill "$weston_pid"
    wait "$weston_pid" 2>/dev/null || true
    start_weston kiosk --shell=kiosk-shell.so
    env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=kiosk WAYLAND_DEBUG=1 "$program" \
        >/dev/null 2>"$work/client.log" &
    pid=$!
    # Qt 6.4 keeps the window's size, centred; Qt 6.8 may take the screen's.
    shown() { [ -n "$(client_area now)" ]; }
    check "kiosk: the window shows" eventually shown
    sleep 2
    asks=$(requests unset_fullscreen)
    check "kiosk: the program asked once to leave full screen (asked $asks times)" test "$asks" -le 1
    locate
    heading=$(region now "409x89+$((left + 8))+$((top + 8))")
    click_at $((left + 200)) $((top + 300))
    xdotool key space
    check "kiosk: Space asks a question" eventually heading_changed "$heading"
    check "kiosk: and the program runs" alive
fi

# The compositor runs this command once its displays are up, with the
# session's DISPLAY, XAUTHORITY and WAYLAND_DISPLAY, which it writes down.
printf '#!/bin/sh\nenv >"%s.part" && mv "%s.part" "%s" && exec sleep infinity\n' \
    "$work/session.env" "$work/session.env" "$work/session.env" >"$work/session-started"
chmod +x "$work/session-started"

# session_with_xwayland WHAT BUTTONS SHORTCUTS...: as a desktop session runs
# it, with both displays set, the program goes through XWayland; the
# compositor's title bar shows that many buttons (close last) and offers
# neither maximize nor resize.
session_with_xwayland() {
    local what=$1 count=$2 actions
    shift 2
    env -u QT_QPA_PLATFORM DISPLAY="$xwayland" XAUTHORITY="$xauthority" WAYLAND_DISPLAY="$socket" \
        "$program" >/dev/null 2>"$work/client.log" &
    pid=$!
    check "$what: the window opens with a client area of 714 x 407" unchanged
    # By class: mutter 44 and later draw X11 frames in windows of their own
    # that carry the same title.
    window=$(in_xwayland xdotool search --onlyvisible --class '^Kavrelo$' 2>/dev/null | head -n 1) || true
    check "$what: the program runs through XWayland" test -n "$window"
    find_buttons
    check "$what: the title bar shows $count button(s), close last (found ${#buttons[@]})" \
        test "${#buttons[@]}" -eq "$count"
    actions=$(in_xwayland xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
    check "$what: the window manager allows close, but neither maximize nor resize" \
        sh -c 'printf "%s" "$1" | grep -q _NET_WM_ACTION_CLOSE && ! printf "%s" "$1" | grep -qE "MAXIMIZE|RESIZE"' \
        _ "$actions"

    click_at $((left + 60)) "$title_y"
    xdotool click --repeat 2 --delay 80 1
    sleep 0.5
    check "$what: after a double-click on the title bar the client area is 714 x 407" unchanged
    try_shortcuts "$what" "$@"
    locate
    drag_corner
    check "$what: after a drag on the border the client area is 714 x 407" unchanged
    ask_and_close "$what"
}

# native_session WHAT BUTTONS SHORTCUTS...: as QT_QPA_PLATFORM=wayland asks,
# the program is a native Wayland client; with three buttons the title bar is
# Qt's own, and its maximize button is clicked too.
native_session() {
    local what=$1 count=$2 before
    shift 2
    env DISPLAY="$xwayland" XAUTHORITY="$xauthority" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
        WAYLAND_DEBUG=1 "$program" >/dev/null 2>"$work/client.log" &
    pid=$!
    check "$what: the window opens with a client area of 714 x 407" unchanged
    check "$what: a native Wayland client" grep -q 'xdg_wm_base' "$work/client.log"
    find_buttons
    check "$what: the title bar shows $count buttons (found ${#buttons[@]})" test "${#buttons[@]}" -eq "$count"
    if [ "${#buttons[@]}" -eq 3 ]; then
        before=$(requests set_maximized)
        click_at "${buttons[1]}" "$title_y"
        check "$what: the maximize button asks to maximize" asked set_maximized "$before"
        check "$what: after the maximize button the client area is 714 x 407" unchanged
        check "$what: and the program runs" alive
    fi
    try_shortcuts "$what" "$@"
    locate
    drag_corner
    check "$what: after a drag on the border the client area is 714 x 407" unchanged
    ask_and_close "$what"
    check "$what: no Wayland protocol error" sh -c '! grep "wl_display[@#][0-9]*\.error(" "$1"' _ "$work/client.log"
}

read_session() {
    eventually test -s "$work/session.env" || { cat "$work/$compositor.log"; exit 1; }
    xwayland=$(sed -n 's/^DISPLAY=//p' "$work/session.env")
    xauthority=$(sed -n 's/^XAUTHORITY=//p' "$work/session.env")
}
in_xwayland() { DISPLAY=$xwayland XAUTHORITY=$xauthority "$@"; }

if [ "$compositor" = mutter ]; then
    # GNOME's settings daemon gives GTK, which draws mutter's X11 frames since
    # mutter 44, GNOME's button layout: close only.
    mkdir -p "$work/config/gtk-4.0"
    printf '[Settings]\ngtk-decoration-layout=appmenu:close\n' >"$work/config/gtk-4.0/settings.ini"
    XDG_CONFIG_HOME="$work/config" MUTTER_DEBUG_DUMMY_MODE_SPECS="${output_width}x${output_height}" \
        mutter --nested --wayland --wayland-display="$socket" -- "$work/session-started" \
        >"$work/mutter.log" 2>&1 &
    read_session
    # GNOME's title bar has the close button only; its shortcuts maximize
    # (Super+Up, Alt+F10) and resize (Alt+F8).
    session_with_xwayland "GNOME session" 1 super+Up alt+F10 alt+F8
    native_session "mutter, QT_QPA_PLATFORM=wayland" 3 super+Up alt+F10 alt+F8
fi

if [ "$compositor" = kwin ]; then
    # A copy of the program carries no file capabilities, which containers
    # may forbid; KWin runs without them.
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    "$work/kwin_wayland" --x11-display "$DISPLAY" --socket "$socket" --width "$output_width" \
        --height "$output_height" --xwayland "$work/session-started" >"$work/kwin.log" 2>&1 &
    read_session
    # KWin draws the frame of both kinds of client itself, with minimize and
    # close for a window of one size; its shortcuts maximize (Meta+PgUp),
    # tile (Meta+Up) and resize (Alt+F8).
    session_with_xwayland "Plasma session" 2 super+Prior super+Up alt+F8
    native_session "KWin, QT_QPA_PLATFORM=wayland" 2 super+Prior super+Up alt+F8
fi

finish
