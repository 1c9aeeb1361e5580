#!/usr/bin/env bash
# check-install.sh <cmake> <build dir>: installs the build into a temporary prefix and checks that
# exactly the VST3 bundle arrives, at <prefix>/lib/vst3/Quor.vst3.
set -euo pipefail
cmake="$1"; build="$2"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
module="$prefix/lib/vst3/Quor.vst3/Contents/x86_64-linux/Quor.so"
[ -f "$module" ] || { echo "missing: $module"; find "$prefix"; exit 1; }
others=$(find "$prefix" -type f ! -path "$prefix/lib/vst3/Quor.vst3/*")
[ -z "$others" ] || { echo "installed besides the bundle:"; echo "$others"; exit 1; }
echo "installed $module"
