#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Start-up benchmark: the release program against a minimal Qt Widgets window
# of the same size, started alternately under one Xvfb, ten times each.
# Prints the median time from launch to the first painted frame and the
# resident memory then, with the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-10}

cmake --preset release >/dev/null
cmake --build --preset release --target kavrelo kavrelo_minimal first_frame >/dev/null
build=build/release

dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 800x480x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
read -r number <"$dir/display"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Any placement of a 714 x 407 window on this screen covers its centre.
probe() { "$build/bench/first_frame" 400 240 "$1" >>"$2"; }
probe "$build/bench/kavrelo_minimal" /dev/null # warm the caches
probe "$build/kavrelo" /dev/null
for _ in $(seq "$runs"); do
    probe "$build/kavrelo" "$dir/kavrelo"
    probe "$build/bench/kavrelo_minimal" "$dir/minimal"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
k_ms=$(cut -d' ' -f1 "$dir/kavrelo" | median)
m_ms=$(cut -d' ' -f1 "$dir/minimal" | median)
k_kib=$(cut -d' ' -f2 "$dir/kavrelo" | median)
m_kib=$(cut -d' ' -f2 "$dir/minimal" | median)
printf '%-16s %14s %14s\n' "" "first frame" "resident"
printf '%-16s %11.1f ms %10.0f KiB\n' kavrelo "$k_ms" "$k_kib" minimal "$m_ms" "$m_kib"
printf '%-16s %12.2f x %12.2f x\n' ratio "$(awk "BEGIN { print $k_ms / $m_ms }")" "$(awk "BEGIN { print $k_kib / $m_kib }")"
