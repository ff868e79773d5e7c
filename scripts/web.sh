#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Builds the page, the drill in WebAssembly, without Qt; or serves it.
#
# Usage: scripts/web.sh [build]       writes the site to build/web/site and
#                                     build/web/Kavrelo-VERSION-web.zip
#        scripts/web.sh serve [PORT]  builds if needed, then serves the site on
#                                     127.0.0.1 (port 8000 by default) until stopped
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
step=${1:-build}

build() {
    kavrelo_install g++ cmake ninja-build emscripten
    cmake --preset web >/dev/null
    cmake --build --preset web
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)
    rm -f "build/web/Kavrelo-$version-web.zip"
    (cd build/web && cmake -E tar cf "Kavrelo-$version-web.zip" --format=zip site)
    echo "the site: build/web/site"
    echo "to copy to a web server: build/web/Kavrelo-$version-web.zip"
}

case $step in
build)
    build
    ;;
serve)
    port=${2:-8000}
    [ -f build/web/site/index.html ] || build
    kavrelo_install python3
    echo "Kavrelo: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
    ;;
*)
    echo "usage: scripts/web.sh [build | serve [PORT]]" >&2
    exit 2
    ;;
esac
