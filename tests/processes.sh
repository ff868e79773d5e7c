# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Sourced. Finds and ends processes by a tag in their environment: a process
# keeps the environment it was started with, so everything started under an
# exported tag carries it, daemons that detach from their parent included.

# tagged_processes VARIABLE VALUE: the processes, other than this shell, whose
# environment at start held VARIABLE=VALUE.
tagged_processes() {
    local entry pid
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        [ "$pid" = "$$" ] || [ "$pid" = "${BASHPID:-}" ] && continue
        grep -qzx "$1=$2" "$entry/environ" 2>/dev/null && echo "$pid"
    done
    return 0
}

# end_tagged VARIABLE VALUE: ends those processes, with SIGTERM first and
# SIGKILL for what is still there after two seconds.
end_tagged() {
    local i pids
    for i in $(seq 30); do
        pids=$(tagged_processes "$1" "$2")
        [ -n "$pids" ] || return 0
        # shellcheck disable=SC2046,SC2086
        kill $([ "$i" -gt 20 ] && echo -KILL) $pids 2>/dev/null || true
        sleep 0.1
    done
}
