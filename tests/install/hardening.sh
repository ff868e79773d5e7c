#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Reads the hardening of a release binary off its ELF headers.
# Usage: hardening.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../lib/check.sh"
program=$1
header=$(readelf -h "$program")
dynamic=$(readelf -d "$program")
segments=$(readelf -lW "$program")
symbols=$(readelf --dyn-syms -W "$program")
check "position independent (PIE)" grep -q 'Type:.*DYN' <<<"$header"
check "PIE flag" grep -q 'FLAGS_1.*PIE' <<<"$dynamic"
check "full RELRO: GNU_RELRO segment" grep -q GNU_RELRO <<<"$segments"
check "full RELRO: immediate binding" grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic"
check "stack protector" grep -q __stack_chk_fail <<<"$symbols"
check "fortified libc calls" grep -qE '__[a-z]+_chk' <<<"$symbols"
finish
