#!/usr/bin/env bash
# Measures what an open editor costs, Quor's against ZamCompX2's (VST3, Debian's zam-plugins), with
# quor-host's editor command in one virtual display with a window manager: the time from
# construction to the first paint, again for a second editor in the same process, then the
# process's user+system CPU over the idle time as a share of one core, once with nothing playing
# and once with the built-in signal playing in real time (the meters move). The modules take turns
# for several rounds, so machine load weighs on both alike; each figure is given as its range.
# Not part of the set-up or of CI: it installs zam-plugins itself when it is missing. The peer is
# only measured here; nothing of it enters the product or its tests.
#
# Usage: benchmarks/peer/editor-idle.sh [idle seconds, default 10] [rounds, default 3]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-10}
rounds=${2:-3}

source "$repo/benchmarks/peer/common.sh"
peer_install editor-idle zam-plugins xvfb xauth openbox x11-utils

zam=$(dpkg -L zam-plugins | grep -E '/ZamCompX2\.vst3$' | head -n 1 || true)
if [ -z "$zam" ]; then
    echo "editor-idle: this zam-plugins package has no VST3 build of ZamCompX2" >&2
    exit 1
fi

peer_build 3
peer_scratch_home

# Everything runs inside one display, so both modules see the same server and window manager.
cat >"$work/rounds.sh" <<'EOF'
set -euo pipefail
host=$1 seconds=$2 rounds=$3
shift 3
for round in $(seq 1 "$rounds"); do
    for module in "$@"; do
        for mode in idle audio; do
            flag=()
            [ "$mode" = audio ] && flag=(--audio)
            output=$("$host" editor "$module" --seconds "$seconds" "${flag[@]}" 2>&1) || {
                echo "editor-idle: $module failed: $output" >&2
                exit 1
            }
            awk -v r="$round" -v mod="$(basename "$module" .vst3)" -v mode="$mode" '
                /^first open/ { first = $3 } /^second open/ { second = $3 }
                /^(idle|with audio) / { cpu = ($1 == "idle") ? $2 : $3 }
                /^audio thread/ { audio = $3 }
                END { print r, mod, mode, first, second, cpu, (audio == "" ? 0 : audio) }' <<<"$output"
        done
    done
done
EOF
"$repo/tests/support/run-in-display.sh" bash "$work/rounds.sh" "$host" "$seconds" "$rounds" "$quor" "$zam" \
    | tee "$work/results.txt"

echo
# "with meters" is the whole process, its audio thread included; the audio thread's own share follows.
printf '%-12s %-18s %-18s %-16s %-16s %-16s\n' editor "idle % of a core" "with meters" "(audio thread)" \
    "first open ms" "second open ms"
for module in "$(basename "$quor" .vst3)" "$(basename "$zam" .vst3)"; do
    awk -v mod="$module" '
        function range(lo, hi) { return lo == hi ? sprintf("%.1f", lo) : sprintf("%.1f to %.1f", lo, hi) }
        function note(key, v) {
            if (!(key in low) || v < low[key]) low[key] = v
            if (!(key in high) || v > high[key]) high[key] = v
        }
        $2 == mod && $3 == "idle" { note("idle", $6); note("first", $4); note("second", $5) }
        $2 == mod && $3 == "audio" { note("audio", $6); note("thread", $7); note("first", $4); note("second", $5) }
        END {
            printf "%-12s %-18s %-18s %-16s %-16s %-16s\n", mod, range(low["idle"], high["idle"]),
                range(low["audio"], high["audio"]), range(low["thread"], high["thread"]),
                range(low["first"], high["first"]), range(low["second"], high["second"])
        }' "$work/results.txt"
done
