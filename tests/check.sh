# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Sourced by the shell tests. check DESCRIPTION COMMAND...: runs the command
# and reports "ok: DESCRIPTION" or "FAIL: DESCRIPTION". finish: prints
# "N passed, N failed" and returns non-zero when any check failed.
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

finish() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
