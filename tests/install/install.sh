#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Installs a build into a scratch DESTDIR and builds its Debian package, and
# checks both, the licence and the versions they carry.
# Usage: install.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
source "$(dirname "$0")/../lib/check.sh"
build=$(realpath "$1")
source_dir=$(realpath "$2")
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
id=org.kavrelo.Kavrelo
check "program in bin" test -x "$root/bin/kavrelo"
check "desktop entry" test -f "$root/share/applications/$id.desktop"
check "metainfo" test -f "$root/share/metainfo/$id.metainfo.xml"
for size in 32 48 64 128 256; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
    check "${size}px icon" sh -c "file '$icon' | grep -q '$size x $size'"
done
check "desktop entry is valid" desktop-file-validate "$root/share/applications/$id.desktop"
check "desktop entry names the icon by its id" grep -qx "Icon=$id" "$root/share/applications/$id.desktop"
check "desktop entry has Japanese and English names" sh -c \
    "grep -q '^Name=' '$root/share/applications/$id.desktop' && grep -q '^Name\[ja\]=' '$root/share/applications/$id.desktop'"
# Valid, but for the missing homepage that AppStream 1.0 warns of: the project
# has none of its own yet.
metainfo_problems() {
    appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" | grep -E '^[EW]:' |
        grep -v ': url-homepage-missing$' || true
}
check "metainfo is valid$(metainfo_problems | tr '\n' ' ')" test -z "$(metainfo_problems)"
check "licence installed in the copyright file" sh -c \
    "grep -q '^License: MIT' '$root/share/doc/kavrelo/copyright' && grep -q 'Permission is hereby granted' '$root/share/doc/kavrelo/copyright'"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/kavrelo.1.gz" 2>&1 >/dev/null || echo "man failed")
check "manual page renders without warnings${man_warnings:+: $man_warnings}" test -z "$man_warnings"
check "the program names its desktop entry" sh -c "strings -e l '$root/bin/kavrelo' | grep -qx '$id'"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libqt6core6 fonts-ipafont-gothic; do
    check "package depends on $package" grep -q "$package" <<<"$depends"
done
check "package recommends Qt's Wayland plugin" test "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland
check "package section education" test "$(dpkg-deb -f "$deb" Section)" = education
check "package holds the program" sh -c "dpkg-deb -c '$deb' | grep -q './usr/bin/kavrelo$'"
check "package holds the manual page and the copyright file" sh -c \
    "dpkg-deb -c '$deb' | grep -q './usr/share/man/man1/kavrelo.1.gz$' && dpkg-deb -c '$deb' | grep -q './usr/share/doc/kavrelo/copyright$'"
check "lintian finds no error or warning" lintian --fail-on error,warning "$deb"

# One version everywhere.
check "package version $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
check "metainfo release $version" grep -q "<release version=\"$version\"" "$root/share/metainfo/$id.metainfo.xml"
check "manual page version $version" sh -c "zcat '$root/share/man/man1/kavrelo.1.gz' | grep -q '^\.TH KAVRELO 1 .* \"Kavrelo $version\"'"
check "changelog version $version" sh -c "zcat '$root/share/doc/kavrelo/changelog.gz' | head -n 1 | grep -q '^kavrelo ($version) '"

check "the sources carry their licence and copyright (reuse lint)" sh -c "cd '$source_dir' && reuse lint >/dev/null"

finish
