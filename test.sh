#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Installs what the tests need, builds, and runs the whole suite through CTest:
# in a debug build, under AddressSanitizer and UndefinedBehaviorSanitizer
# (leak detection on, every report fatal), and in the hardened release build,
# which also tests the page in real browsers.
# Under CI=true compiler warnings are errors in every build.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source tests/lib/processes.sh

kavrelo_install "${KAVRELO_BUILD_PACKAGES[@]}" "${KAVRELO_TEST_PACKAGES[@]}" "${KAVRELO_WEB_PACKAGES[@]}"
kavrelo_install_npm_tools

# Everything the suite starts carries this tag; whatever of it still runs at
# the end is a fault of the suite, reported and ended.
kavrelo_tag suite
suite=$KAVRELO_TEST_TAG
leftovers() {
    local pids
    pids=$(tagged_processes "$suite")
    [ -n "$pids" ] || return 0
    echo "left running by the suite:"
    # shellcheck disable=SC2086
    ps -o pid=,args= -p $pids | sed 's/^/  /'
    end_tagged "$suite"
    return 1
}
trap 'leftovers >/dev/null || true' EXIT

configure=()
if [ "${CI:-}" = true ]; then
    configure=(-DKAVRELO_WARNINGS_AS_ERRORS=ON)
fi

for preset in dev asan release; do
    echo "== $preset"
    cmake --preset "$preset" "${configure[@]}" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
    # What was skipped, and why.
    grep -h '^SKIPPED: ' "build/$preset/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true
done

echo "== processes"
leftovers
echo "nothing left running"
