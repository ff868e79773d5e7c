# Sourced: start_xsession starts Xvfb on a free display with the openbox
# window manager and exports DISPLAY; both end when the calling shell exits.
# wait_for_window TITLE prints the id of the first window with that title.

start_xsession() {
    local fifo dir
    dir=$(mktemp -d)
    fifo="$dir/display"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    XSESSION_XVFB=$!
    read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; return 1; }
    rm -rf "$dir"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    openbox --sm-disable >/dev/null 2>&1 &
    XSESSION_WM=$!
    trap stop_xsession EXIT
    # openbox is ready once it owns the window manager selection.
    local i
    for i in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start" >&2
    return 1
}

stop_xsession() {
    kill "${XSESSION_WM:-}" "${XSESSION_XVFB:-}" 2>/dev/null || true
    wait 2>/dev/null || true
}

wait_for_window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || true
    [ -n "$id" ] || { echo "no window titled $1" >&2; return 1; }
    echo "$id"
}
