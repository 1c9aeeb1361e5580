#!/usr/bin/env bash
# The main job: sets everything up, builds the plug-in and the host tool, and renders audio through
# the built Quor.vst3 with quor-host, printing the levels it measured and where the output is.
# Set-up and build logs go to build/logs; a failed step prints the end of its log.
#
# Usage: scripts/run.sh [input.wav] [more quor-host render options]
#   scripts/run.sh                                  the built-in test signal
#   scripts/run.sh song.wav --set threshold=-30     a WAV file and a parameter
#   scripts/run.sh --preset "Factory/Vocal Push"    a factory preset
# The output goes to out/quor-render.wav in the repository unless --out says otherwise.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/steps.sh"

jobs=$(nproc)
quor_step "set-up" setup "$repo/scripts/setup.sh"
# shellcheck disable=SC2046
quor_step "configure (release)" release-configure cmake -S "$repo" --preset release $(quor_release_switches)
quor_step "build (Quor.vst3, quor-host)" release-build \
    cmake --build "$repo/build/release" -j "$jobs" --target Quor_VST3 quor-host

host="$repo/build/release/tools/quor-host/quor-host_artefacts/Release/quor-host"
bundle="$repo/build/release/Quor_artefacts/Release/VST3/Quor.vst3"

args=()
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
    args+=(--in "$1")
    shift
fi
given_out=no
for a in "$@"; do
    [ "$a" = "--out" ] && given_out=yes
done
[ "$given_out" = yes ] || args+=(--out "$repo/out/quor-render.wav")

echo "render"
echo
# Relative paths in the options stay relative to the folder the script was started from.
exec "$host" render "$bundle" "${args[@]}" "$@"
