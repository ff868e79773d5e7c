# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Sourced. Finds and ends processes by a tag in their environment: a process
# keeps the environment it was started with, so everything started under an
# exported tag carries it, daemons that detach from their parent included.
# Tags nest: a test run by the suite tags its processes SUITE-TAG/TEST-TAG, so
# that the suite finds what any of its tests left and a test finds its own.

# kavrelo_tag NAME: exports KAVRELO_TEST_TAG for what this shell starts from
# now on, under the tag it already carries, if any.
kavrelo_tag() {
    KAVRELO_TEST_TAG="${KAVRELO_TEST_TAG:+$KAVRELO_TEST_TAG/}$1-$$-$RANDOM"
    export KAVRELO_TEST_TAG
}

# tagged_processes TAG: the processes, other than this shell, whose tag at
# start was TAG or one under it.
tagged_processes() {
    local entry pid pattern="KAVRELO_TEST_TAG=${1//./\\.}(/.*)?"
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        [ "$pid" = "$$" ] || [ "$pid" = "${BASHPID:-}" ] && continue
        grep -qzxE "$pattern" "$entry/environ" 2>/dev/null && echo "$pid"
    done
    return 0
}

# end_processes COMMAND...: ends the processes COMMAND lists, with SIGTERM
# first and SIGKILL for what is still there after two seconds, for at most ten
# seconds; COMMAND is run again each round, so that what they start meanwhile
# ends too.
end_processes() {
    local i pids
    for i in $(seq 100); do
        pids=$("$@")
        [ -n "$pids" ] || return 0
        # shellcheck disable=SC2046,SC2086
        kill $([ "$i" -gt 20 ] && echo -KILL) $pids 2>/dev/null || true
        sleep 0.1
    done
}

# end_tagged TAG: ends the processes tagged TAG or under it.
end_tagged() {
    end_processes tagged_processes "$1"
}
