# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Sourced by the shell tests. check DESCRIPTION COMMAND...: runs the command
# and reports "ok: DESCRIPTION" or "FAIL: DESCRIPTION". finish: prints
# "N passed, N failed" and returns non-zero when any check failed.
# eventually COMMAND...: runs the command until it succeeds, for at most ten
# seconds; fails if it never does. eventually_for SECONDS COMMAND...: the same
# for at most SECONDS.
passes=0
failures=0

check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passes=$((passes + 1))
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}

eventually() {
    eventually_for 10 "$@"
}

eventually_for() {
    local seconds=$1 i
    shift
    for i in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

finish() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
