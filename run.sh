#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Installs what is missing, builds a release build and opens the window.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

kavrelo_install "${KAVRELO_BUILD_PACKAGES[@]}"

cmake --preset release >/dev/null
cmake --build --preset release --target kavrelo
exec ./build/release/kavrelo
