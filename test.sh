#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole suite through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

kavrelo_install "${KAVRELO_BUILD_PACKAGES[@]}" "${KAVRELO_TEST_PACKAGES[@]}"

# The whole suite in a debug build, with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak detection on, every report fatal), and in the
# hardened release build.
for preset in dev asan release; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
