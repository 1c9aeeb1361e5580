#!/usr/bin/env bash
# Times Quor's VST3 against three other compressors with quor-host: ZamCompX2 (VST3, Debian's
# zam-plugins), LSP Compressor Stereo (LV2, lsp-plugins-lv2) and x42 darc stereo (LV2, x42-plugins).
# Every module gets the same built-in signal, sample rate, channel count and block size; the modules
# take turns for several rounds in one run, so machine load weighs on all of them alike, and the best
# round of each counts. Quor runs twice: at its defaults and with every stage on. Prints the cost in
# ns per sample frame and the ratio of each Quor row to ZamCompX2 and to the leanest peer.
# Not part of the set-up or of CI: it installs the peers itself when they are missing. The peers are
# only measured here; nothing of them enters the product or its tests.
#
# Usage: benchmarks/peer/compare.sh [seconds, default 30] [block size, default 512] [rounds, default 3]
#                                   [sample rate, default 48000] [channels 1 or 2, default 2]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-30}
block=${2:-512}
rounds=${3:-3}
rate=${4:-48000}
channels=${5:-2}

source "$repo/benchmarks/peer/common.sh"
peer_install compare zam-plugins lsp-plugins-lv2 x42-plugins

# ZamCompX2 is stereo only; a mono run takes its mono twin, ZamComp.
zamName=$([ "$channels" -eq 1 ] && echo ZamComp || echo ZamCompX2)
zam=$(dpkg -L zam-plugins | grep -E "/$zamName\.vst3\$" | head -n 1 || true)
if [ -z "$zam" ]; then
    echo "compare: this zam-plugins package has no VST3 build of $zamName (dpkg -L zam-plugins lists none)" >&2
    exit 1
fi
suffix=$([ "$channels" -eq 1 ] && echo mono || echo stereo)
lsp="http://lsp-plug.in/plugins/lv2/compressor_$suffix"
darc="http://gareus.org/oss/lv2/darc#$suffix"

peer_build "$(nproc)"
peer_scratch_home

# Quor runs at its defaults (threshold -18 dB); the peers get the same threshold, since their own
# defaults would leave much of this signal untouched (darc's default ratio compresses nothing).
# ZamCompX2's parameter goes by its VST3 id, the LV2 ones by name (LSP's threshold is linear).
zam_threshold=$("$host" list "$zam" 2>/dev/null | awk '$4 == "Threshold" { print "--set " $2 "=-18"; exit }')
[ -n "$zam_threshold" ] || echo "compare: no Threshold parameter found on $zamName; it runs at its defaults"
names=("Quor, defaults" "Quor, every stage" "$zamName" "LSP Compressor" "x42 darc")
modules=("$quor" "$quor" "$zam" "$lsp" "$darc")
options=(
    ""
    "--set autoRelease=1 --set autoGainOn=1 --set mix=0.5 --set outputHpf=40 --set outputLpf=16000 --set mode=1
     --set safeMode=2 --set scHpf=90 --set tilt=3 --set clarity=2 --set depth=-4 --set drive=0.6 --set detail=5
     --set kneeHard=0"
    "$zam_threshold"
    "--set-text Attack_threshold=0.125893"
    "--set-text Threshold=-18 --set-text Ratio=0.5"
)

common=(--seconds "$seconds" --rate "$rate" --channels "$channels" --block "$block" --time)

# Prints "<ns per frame> <RMS change>" for one render.
measure() {
    local module=$1
    shift
    local output
    output=$("$host" render "$module" "$@" "${common[@]}" --out "$work/out.wav" 2>&1) || {
        echo "compare: $module failed: $output" >&2
        return 1
    }
    awk '/^time/ { ns = $2 } /^change/ { rms = $6 } END { print ns, rms }' <<<"$output"
}

echo "signal: built-in, $seconds s, $channels channel(s), $rate Hz, block $block, $rounds rounds"
best=()
for round in $(seq 1 "$rounds"); do
    line="round $round:"
    for i in "${!names[@]}"; do
        # Parameter names with spaces are written with underscores above.
        read -r -a opts <<<"${options[$i]}"
        for k in "${!opts[@]}"; do opts[$k]=${opts[$k]//_/ }; done
        read -r ns rms < <(measure "${modules[$i]}" "${opts[@]}")
        line+=$(printf '  %s %.1f (RMS %s dB)' "${names[$i]}" "$ns" "$rms")
        if [ -z "${best[$i]:-}" ] || awk -v a="$ns" -v b="${best[$i]}" 'BEGIN { exit !(a < b) }'; then best[$i]=$ns; fi
    done
    echo "$line"
done

echo
printf '%-20s %14s %12s %16s\n' "best of $rounds" "ns per frame" "/ $zamName" "/ leanest peer"
leanest=$(printf '%s\n' "${best[2]}" "${best[3]}" "${best[4]}" | sort -g | head -n 1)
for i in "${!names[@]}"; do
    awk -v name="${names[$i]}" -v ns="${best[$i]}" -v zam="${best[2]}" -v lean="$leanest" \
        'BEGIN { printf "%-20s %14.1f %12.2f %16.2f\n", name, ns, ns / zam, ns / lean }'
done
