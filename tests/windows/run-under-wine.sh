#!/usr/bin/env bash
# Usage: run-under-wine.sh <wine prefix> <program.exe> [arguments...]
# Runs a Windows program under Wine in the given prefix, made on first use. The Wine user's
# Zavrin folder is removed first, so every program starts as on a fresh account.
set -uo pipefail
prefix="$1"; shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    wineboot -i >/dev/null 2>&1 || { echo "run-under-wine: wineboot failed in $prefix" >&2; exit 1; }
    wineserver -w
fi
find "$prefix/drive_c/users" -mindepth 4 -maxdepth 4 -path '*/AppData/Roaming/Zavrin' -exec rm -rf {} + 2>/dev/null
wine "$@"
