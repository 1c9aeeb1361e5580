#!/usr/bin/env bash
# Usage: compare-with-linux.sh <wine prefix> <quor-host.exe> <Windows Quor.vst3> <Linux quor-host> <Linux Quor.vst3>
# Runs the Windows module under Wine and the Linux module natively through quor-host and checks
# that they show the same parameters with the same texts and render the same levels (0.01 dB).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix="$1" win_host="$2" win_bundle="$3" linux_host="$4" linux_bundle="$5"
for f in "$win_host" "$linux_host"; do
    [ -x "$f" ] || { echo "compare-with-linux: '$f' is not built (build the release preset first)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quor-compare-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

linux() { HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$linux_host" "$@"; }
windows() { "$here/run-under-wine.sh" "$prefix" "$win_host" "$@" | tr -d '\r'; }

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The parameter table and the bus layouts, everything but the module's path.
linux list "$linux_bundle" | grep -v '^module:' >"$work/linux-list.txt"
windows list "Z:$win_bundle" | grep -v '^module:' >"$work/windows-list.txt"
if diff -u "$work/linux-list.txt" "$work/windows-list.txt"; then
    echo "list: $(sed -n "s/^parameters (\([0-9]*\),.*/\1/p" "$work/windows-list.txt") parameters and the bus layouts, the same on both"
else
    fail "the parameter lists differ"
fi

# The level lines of a render: "input/output/change  peak X  RMS Y".
levels() { awk '/^(input|output|change) +peak/ { print $1, $3, $6 }'; }

compare_render() {
    local name="$1"; shift
    linux render "$linux_bundle" --out "$work/linux.wav" "$@" | levels >"$work/linux-levels.txt"
    windows render "Z:$win_bundle" --out "Z:$work/windows.wav" "$@" | levels >"$work/windows-levels.txt"
    if [ "$(wc -l <"$work/linux-levels.txt")" -ne 3 ] || [ "$(wc -l <"$work/windows-levels.txt")" -ne 3 ]; then
        fail "render '$name' printed no levels"
        return
    fi
    if paste -d ' ' "$work/linux-levels.txt" "$work/windows-levels.txt" |
        awk '{ if ($1 != $4 || ($2 - $5) ^ 2 > 0.0001001 || ($3 - $6) ^ 2 > 0.0001001) bad = 1 } END { exit bad }'; then
        echo "render $name: $(tr '\n' ' ' <"$work/windows-levels.txt")(the same within 0.01 dB)"
    else
        fail "render '$name' levels differ"
        paste -d ' ' "$work/linux-levels.txt" "$work/windows-levels.txt"
    fi
}

compare_render "defaults"
compare_render "settings" --set threshold=-30 --set-text mode=2A --set drive=0.6 --set autoGainOn=1 --set tilt=3
compare_render "factory preset" --preset "Factory/Vocal Push"
compare_render "mono 44.1 kHz" --channels 1 --rate 44100 --block 128 --set autoRelease=1 --set scHpf=40

[ "$failures" -eq 0 ] && echo "the Windows module matches the Linux module" && exit 0
exit 1
