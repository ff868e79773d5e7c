#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# CTest's emulator for the Windows build: runs PROGRAM [ARGUMENT...] under
# Wine in WINEPREFIX, with Qt's and MinGW's libraries found through WINEPATH,
# and exits with its status. Wine (8) gives a program none of the QT_*
# variables of its environment, so a batch file sets them again inside.
set -euo pipefail
program=$1
shift
batch=$(mktemp --suffix=.bat)
trap 'rm -f "$batch"' EXIT
{
    echo '@echo off'
    while IFS= read -r -d '' entry; do
        case "$entry" in
        QT_*=*) echo "set $entry" ;;
        esac
    done < <(env -0)
    printf '"%s"' "$(winepath -w "$program" 2>/dev/null)"
    for argument in "$@"; do
        printf ' "%s"' "$argument"
    done
    printf '\nexit /b %%ERRORLEVEL%%\n'
} | sed 's/$/\r/' >"$batch"
wine cmd /c "$(winepath -w "$batch" 2>/dev/null)"
