#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Start-up benchmark: the release program raced against two Qt Widgets
# windows of the same size, started in turn under one Xvfb, ten times each:
# the least window (minimal.cpp) and the same window built of plain widgets
# with the same faces, texts and pictures (plain.cpp). Prints the median time
# from launch to the first painted frame and the resident memory then, with
# the program's ratios to each.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-10}

cmake --preset release >/dev/null
cmake --build --preset release --target kavrelo kavrelo_minimal kavrelo_plain first_frame >/dev/null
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
programs=(kavrelo bench/kavrelo_plain bench/kavrelo_minimal)
for program in "${programs[@]}"; do
    probe "$build/$program" /dev/null # warm the caches
done
for _ in $(seq "$runs"); do
    for program in "${programs[@]}"; do
        probe "$build/$program" "$dir/$(basename "$program")"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { cut -d' ' -f"$2" "$dir/$1" | median; }
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
printf '%-16s %14s %14s %10s %10s\n' "" "first frame" "resident" "time" "memory"
for name in kavrelo kavrelo_plain kavrelo_minimal; do
    printf '%-16s %11.1f ms %10.0f KiB %8s x %8s x\n' "$name" "$(column "$name" 1)" "$(column "$name" 2)" \
        "$(ratio "$(column kavrelo 1)" "$(column "$name" 1)")" "$(ratio "$(column kavrelo 2)" "$(column "$name" 2)")"
done
echo "(time and memory: kavrelo's as a multiple of each)"
