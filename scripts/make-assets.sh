#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Draws the program's pictures with ImageMagick: the 32 x 32, 256-colour
# window icon and the credit banner built into the program (its size,
# colours and text from the design), the
# larger icons installed for desktops, and the page's icons. Needs
# imagemagick and fonts-ipafont-gothic.
set -euo pipefail
cd "$(dirname "$0")/.."

font=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf

# The design's facts, as the build writes them for the page and the tests.
design=${KAVRELO_DESIGN_JSON:-build/release/design.json}
if [ ! -f "$design" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target design_json
fi
# fact KEY: a fact of the design; a colour as #RRGGBB, a pair as WxH.
fact() {
    /usr/bin/python3 -c 'import json, sys
value = json.load(open(sys.argv[1], encoding="utf-8"))[sys.argv[2]]
if isinstance(value, list) and len(value) == 3:
    value = "#%02X%02X%02X" % tuple(value)
elif isinstance(value, list):
    value = "x".join(map(str, value))
print(value)' "$design" "$1"
}
area=$(fact area_colour)

# icon SIZE OUT: a light-yellow tile with a green frame and a black radical.
icon() {
    local s=$1 out=$2
    local w=$(( s / 10 > 1 ? s / 10 : 2 ))
    local points
    points=$(awk -v s="$s" 'BEGIN {
        split("0.14 0.56 0.27 0.49 0.42 0.80 0.60 0.20 0.88 0.20", p, " ");
        for (i = 1; i <= 10; i += 2) printf "%.1f,%.1f ", p[i] * s, p[i + 1] * s }')
    convert -size "${s}x${s}" xc:none \
        -fill "$area" -stroke '#2E9E2E' -strokewidth "$(( w > 2 ? w / 2 : 1 ))" \
        -draw "roundrectangle 0,0 $(( s - 1 )),$(( s - 1 )) $(( s / 6 )),$(( s / 6 ))" \
        -fill none -stroke black -strokewidth "$w" -draw "fill none stroke-linejoin round stroke-linecap round polyline $points" \
        "$out"
}

icon 32 PNG8:assets/kavrelo.png
for size in 32 48 64 128 256; do
    icon "$size" "packaging/icons/${size}.png"
done
# The page's icons: for installing it as an app, and for an iPad's home screen.
for size in 192 512; do
    icon "$size" "PNG8:assets/icon-${size}.png"
done
icon 180 PNG8:assets/apple-touch-icon.png
# The Windows icon, 16 to 256 px in one file.
small=$(mktemp -d)
icon 16 "$small/16.png"
convert "$small/16.png" packaging/icons/{32,48,64,128,256}.png packaging/windows/kavrelo.ico
rm -rf "$small"

convert -size "$(fact banner)" xc:"$(fact banner_colour)" -font "$font" -pointsize "$(fact banner_pixels)" \
    -fill "$(fact banner_text_colour)" -gravity center -annotate +0+1 "$(fact banner_text)" \
    -colors 32 assets/banner.gif
