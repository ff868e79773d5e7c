#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Builds Kavrelo for 64-bit Windows on a Debian host, and tests it under Wine.
#
# Usage: scripts/windows.sh [deps|qt|build|test|all]   (default: all)
#   deps: only install what it needs; qt: only build Qt for MinGW-w64, where
#   it is not cached yet
#
# Qt for MinGW-w64 is built from Debian's own source package of the Qt the
# host has (fetched and checked by apt from the mirror in the host's apt
# sources), once: the result is kept under /var/cache/kavrelo, keyed on the
# source's checksum and the configure options. The program is then built in
# build/windows, and build/windows-dist holds:
#   Kavrelo/                         kavrelo.exe and all it needs, as it runs
#   Kavrelo-VERSION-windows-x64.zip  that folder
#   Kavrelo-VERSION-x64.msi          the installer for one user, no administrator
#   Kavrelo-VERSION-x64-machine.msi  the installer for every user of a machine
# Given a code-signing certificate (KAVRELO_SIGN_CERT, KAVRELO_SIGN_KEY; see
# scripts/sign.sh), the executables, libraries and the MSI are signed.
# "test" runs the drill and window tests under Wine, then tests the installer
# (upgrades, both kinds of install, signing) and the installed program.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/deps.sh
source scripts/sign.sh

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=CI,KAVRELO_DEBIAN_MIRROR,KAVRELO_SIGN_CERT,KAVRELO_SIGN_KEY,KAVRELO_SIGN_PASS_FILE,KAVRELO_SIGN_TIMESTAMP \
        "$0" "$@"
fi
step=${1:-all}

kavrelo_install "${KAVRELO_BUILD_PACKAGES[@]}" g++-mingw-w64-x86-64-posix wine wine64 wixl msitools osslsigncode binutils zip python3 \
    xz-utils openssl fonts-dejavu-core xvfb xdotool x11-utils imagemagick
[ "$step" != deps ] || exit 0

cache=/var/cache/kavrelo
mkdir -p "$cache"
exec 9>"$cache/windows.lock"
flock 9

# The options Qt is configured with: Core, Gui, Widgets, Test and the Windows
# platform, third-party libraries built in, nothing else. Tablet input would
# need wintab.h, which Debian's source leaves out; DirectWrite 3 needs
# Direct2D, which MinGW's Qt does not build.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DINPUT_opengl=no -DFEATURE_opengl=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF
)
host_qt=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
toolchain=$repo/packaging/windows/mingw-w64.cmake

# Debian's source of the host's Qt, checked by apt against the archive's
# signed index. Prints the folder it is in.
fetch_qt_source() {
    local version dir mirror codename
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    dir=$cache/qt6-base-$version
    if [ ! -f "$dir/.complete" ]; then
        mirror=${KAVRELO_DEBIAN_MIRROR:-$(host_mirror)}
        [ -n "$mirror" ] || { echo "windows.sh: no Debian mirror in the host's apt sources" >&2; return 1; }
        codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
        rm -rf "$dir"
        mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial"
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
            >"$dir/apt/sources.list"
        local apt=(apt-get -q -o Dir::Etc::SourceList="$dir/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
            -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache="$dir/apt/cache" -o Debug::NoLocking=1
            -o APT::Sandbox::User=root)
        "${apt[@]}" update >/dev/null
        (cd "$dir" && "${apt[@]}" source --download-only "qt6-base=$version" >/dev/null)
        touch "$dir/.complete"
    fi
    echo "$dir"
}

# Qt for MinGW-w64, built once. Prints its prefix.
build_qt() {
    local source tarball key prefix work
    source=$(fetch_qt_source)
    tarball=$(ls "$source"/qt6-base_*.orig.tar.xz)
    key=$({
        sha256sum "$tarball" | cut -d' ' -f1
        printf '%s\n' "${qt_options[@]}"
        x86_64-w64-mingw32-g++-posix --version | head -n 1
    } | sha256sum | cut -c1-16)
    prefix=$cache/qt-mingw-$key
    if [ ! -f "$prefix/.complete" ]; then
        echo "== building Qt for Windows from $(basename "$tarball") (once; about half an hour on 2 cores)" >&2
        work=$(mktemp -d /var/tmp/kavrelo-qt.XXXXXX)
        tar -C "$work" -xf "$tarball"
        rm -rf "$prefix"
        cmake -S "$work"/qtbase-everywhere-src-* -B "$work/build" -G Ninja --log-level=ERROR \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
            "${host_qt[@]}" "${qt_options[@]}" >"$work/configure.log" 2>&1 ||
            { tail -n 30 "$work/configure.log" >&2; return 1; }
        cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; return 1; }
        cmake --install "$work/build" >/dev/null
        mkdir -p "$prefix/licenses"
        cp "$work"/qtbase-everywhere-src-*/LICENSES/* "$prefix/licenses/"
        printf '%s\n' "$(basename "$tarball")" "${qt_options[@]}" >"$prefix/configure-options.txt"
        rm -rf "$work"
        touch "$prefix/.complete"
    fi
    echo "$prefix"
}

build=$repo/build/windows
dist=$repo/build/windows-dist
version=$(sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)

build_program() {
    local qt=$1 warnings=()
    [ "${CI:-}" = true ] && warnings=(-DKAVRELO_WARNINGS_AS_ERRORS=ON)
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$qt" \
        "${host_qt[@]}" -DCMAKE_BUILD_TYPE=Release "${warnings[@]}" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/tests/wine/wine-run.sh" >/dev/null
    cmake --build "$build"
    rm -rf "$dist"
    cmake --install "$build" --prefix "$dist/Kavrelo" >/dev/null
    find "$dist/Kavrelo" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
    local binaries
    mapfile -t binaries < <(find "$dist/Kavrelo" \( -name '*.dll' -o -name '*.exe' \) | sort)
    kavrelo_sign "${binaries[@]}"
    (cd "$dist" && zip -q -r "Kavrelo-$version-windows-x64.zip" Kavrelo)
    /usr/bin/python3 packaging/windows/make_msi.py "$dist/Kavrelo" "$version" user "$dist/Kavrelo-$version-x64.msi"
    /usr/bin/python3 packaging/windows/make_msi.py "$dist/Kavrelo" "$version" machine \
        "$dist/Kavrelo-$version-x64-machine.msi"
    kavrelo_sign "$dist/Kavrelo-$version-x64.msi" "$dist/Kavrelo-$version-x64-machine.msi"
    echo "== built $(cd "$dist" && ls -- *.zip *.msi | tr '\n' ' ')"
}

qt=$(build_qt)
[ "$step" != qt ] || exit 0
case "$step" in
build | all) build_program "$qt" ;;
esac
case "$step" in
test | all)
    export KAVRELO_WINDOWS_QT=$qt
    # The design in pixels, for the checks on screen, written by the build
    # machine's own compiler.
    cmake -S . -B "$repo/build/windows-design" -G Ninja -DKAVRELO_DESKTOP=OFF >/dev/null
    cmake --build "$repo/build/windows-design" --target design_json >/dev/null
    export KAVRELO_DESIGN_JSON=$repo/build/windows-design/design.json
    tests/wine/run.sh "$build" "$dist"
    ;;
esac
