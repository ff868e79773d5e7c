#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole suite through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

kavrelo_install "${KAVRELO_BUILD_PACKAGES[@]}" "${KAVRELO_TEST_PACKAGES[@]}"

cmake --preset dev
cmake --build --preset dev
ctest --preset dev
