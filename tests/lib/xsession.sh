# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Sourced by the shell tests and scripts that run the program in a session of
# their own.
#
# start_xsession [bare]: a private D-Bus session bus, Xvfb on a free display and
# the openbox window manager (none when bare); exports DISPLAY and
# DBUS_SESSION_BUS_ADDRESS.
# Everything started from the sourcing shell on, the session included, carries
# a tag of its own (processes.sh), and all of it is ended when that shell
# exits, whether it passes, fails, is interrupted or is stopped by a time-out
# (SIGTERM).
# wait_for_window TITLE prints the id of the first window with that title.
# close_window WINDOW PID closes the window as its close button does and sets
# closed_status to the program's exit status (124 when it has not ended
# within ten seconds).

source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"
kavrelo_tag "$(basename "$0" .sh)"

stop_xsession() {
    end_tagged "$KAVRELO_TEST_TAG"
    # A child whose environment no longer shows the tag (a process may write
    # over it) and that is still there after five seconds is killed, so that
    # waiting for the children ends.
    local pid i
    for pid in $(jobs -p); do
        for i in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap stop_xsession EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One try: Xvfb on the first free display from FIRST, and, unless bare,
# openbox owning the window manager selection; on failure says why.
# Displays are taken from the hundreds up: the low ones are those of the
# Debian roots' sessions and of the desktop, which a root shares (an X server
# listens on an abstract socket as well, common to the host and its roots),
# so that a client could reach another session's server.
xsession_try() {
    local number=$1 log i
    shift
    while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] ||
        grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null; do
        number=$((number + 1))
    done
    # -noreset: an X server resets when its last client leaves, and refuses
    # connections meanwhile; the display's check was such a client, and
    # openbox, next, could not open the display (seen on a loaded machine).
    Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$number"
    # The display answers before anything is started on it.
    for i in $(seq 200); do
        xprop -root -display "$DISPLAY" >/dev/null 2>&1 && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    xprop -root -display "$DISPLAY" >/dev/null 2>&1 || { echo "Xvfb on $DISPLAY does not answer" >&2; return 1; }
    [ "${1:-}" != bare ] || return 0
    log=$(mktemp)
    openbox --sm-disable >"$log" 2>&1 &
    # openbox is ready once it owns the window manager selection; a loaded
    # machine may take its time.
    for i in $(seq 300); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            rm -f "$log"
            return 0
        fi
        sleep 0.1
    done
    echo "openbox did not start on $DISPLAY; it said:" >&2
    sed 's/^/  /' "$log" >&2
    rm -f "$log"
    return 1
}

start_xsession() {
    local dir
    dir=$(mktemp -d)
    mkfifo "$dir/bus"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus" >/dev/null 2>&1 &
    read -r -t 20 DBUS_SESSION_BUS_ADDRESS <"$dir/bus" || { echo "dbus-daemon did not start" >&2; return 1; }
    rm -rf "$dir"
    export DBUS_SESSION_BUS_ADDRESS
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    # As a person would, starts the display once more where the first did not
    # come up (seen on a loaded machine: a display no client could open, twice
    # in a row on the same number), on a display far from the first, and says so.
    xsession_try $((100 + RANDOM % 800)) "$@" && return 0
    echo "note: starting the X session once more" >&2
    pkill -TERM -P $$ -x openbox 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xsession_try $((100 + RANDOM % 800)) "$@"
}

wait_for_window() {
    local id i
    # A search fails outright where a window goes while it looks (a browser
    # replaces its first window): it is asked again, for up to a minute.
    for i in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -z "$id" ] || break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window titled $1" >&2; return 1; }
    echo "$id"
}

close_window() {
    wmctrl -i -c "$1" || true
    closed_status=0
    if ! timeout 10 tail --pid="$2" -f /dev/null; then
        closed_status=124
        return 0
    fi
    wait "$2" || closed_status=$?
}
