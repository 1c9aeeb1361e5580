#!/usr/bin/env bash
# Times Quor's VST3 against ZamCompX2 (Debian's zam-plugins package) with quor-host: the same
# built-in signal, sample rate and block size for both, several alternating rounds, and the best
# round of each. Prints both costs in ns per sample frame, the real-time factors and the ratio.
# Not part of the set-up or of CI: it installs zam-plugins itself when it is missing.
#
# Usage: benchmarks/peer/compare.sh [seconds of signal, default 30] [block size, default 512] [rounds, default 3]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-30}
block=${2:-512}
rounds=${3:-3}

if ! dpkg-query -W -f='${Status}' zam-plugins 2>/dev/null | grep -q "install ok installed"; then
    echo "compare: installing zam-plugins"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends zam-plugins
fi

peer=$(dpkg -L zam-plugins | grep -E '/ZamCompX2\.vst3$' | head -n 1 || true)
if [ -z "$peer" ]; then
    echo "compare: this zam-plugins package has no VST3 build of ZamCompX2 (dpkg -L zam-plugins lists none)" >&2
    exit 1
fi

"$repo/scripts/setup.sh"
"$repo/scripts/build.sh" release Quor_VST3 quor-host >/dev/null
host="$repo/build/release/tools/quor-host/quor-host_artefacts/Release/quor-host"
quor="$repo/build/release/Quor_artefacts/Release/VST3/Quor.vst3"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Keep the modules' preset folders and the like out of the real home folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

# Quor runs at its defaults (threshold -18 dB). The peer's default threshold of 0 dB would leave
# this signal untouched, so it gets the same -18 dB threshold where it has such a parameter.
peer_options=()
threshold_id=$("$host" list "$peer" 2>/dev/null | awk '$4 == "Threshold" { print $2; exit }')
if [ -n "$threshold_id" ]; then
    peer_options=(--set "$threshold_id=-18")
else
    echo "compare: no Threshold parameter found on the peer; it runs at its defaults"
fi

common=(--seconds "$seconds" --rate 48000 --channels 2 --block "$block" --time)

# Prints "<ns per frame> <real-time factor> <RMS change>" for one render.
measure() {
    local output
    output=$("$host" render "$@" "${common[@]}" --out "$work/out.wav" 2>/dev/null)
    awk '/^time/ { ns = $2; rt = $7 } /^change/ { rms = $6 } END { sub(/x$/, "", rt); print ns, rt, rms }' <<<"$output"
}

best_quor="" best_peer=""
echo "Quor $quor"
echo "ZamCompX2 $peer ${peer_options[*]}"
echo "signal: built-in, $seconds s, stereo, 48000 Hz, block $block"
for round in $(seq 1 "$rounds"); do
    read -r q_ns q_rt q_rms < <(measure "$quor")
    read -r p_ns p_rt p_rms < <(measure "$peer" "${peer_options[@]}")
    printf 'round %d: Quor %8.1f ns/frame (RMS change %s dB)   ZamCompX2 %8.1f ns/frame (RMS change %s dB)\n' \
        "$round" "$q_ns" "$q_rms" "$p_ns" "$p_rms"
    if [ -z "$best_quor" ] || awk -v a="$q_ns" -v b="${best_quor%% *}" 'BEGIN { exit !(a < b) }'; then best_quor="$q_ns $q_rt"; fi
    if [ -z "$best_peer" ] || awk -v a="$p_ns" -v b="${best_peer%% *}" 'BEGIN { exit !(a < b) }'; then best_peer="$p_ns $p_rt"; fi
done

read -r q_ns q_rt <<<"$best_quor"
read -r p_ns p_rt <<<"$best_peer"
echo
printf 'best of %d   Quor:      %8.1f ns per sample frame, %8.1fx real time\n' "$rounds" "$q_ns" "$q_rt"
printf 'best of %d   ZamCompX2: %8.1f ns per sample frame, %8.1fx real time\n' "$rounds" "$p_ns" "$p_rt"
awk -v q="$q_ns" -v p="$p_ns" 'BEGIN { printf "ratio       Quor / ZamCompX2 = %.2f\n", q / p }'
