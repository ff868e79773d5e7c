#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR and builds its Debian package, and
# checks both. Usage: install.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../check.sh"
build=$(realpath "$1")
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
check "metainfo is valid" appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml"
check "the program names its desktop entry" sh -c "strings -e l '$root/bin/kavrelo' | grep -qx '$id'"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libqt6core6 fonts-ipafont-gothic; do
    check "package depends on $package" grep -q "$package" <<<"$depends"
done
check "package section education" test "$(dpkg-deb -f "$deb" Section)" = education
check "package holds the program" sh -c "dpkg-deb -c '$deb' | grep -q './usr/bin/kavrelo$'"

finish
