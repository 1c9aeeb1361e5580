#!/usr/bin/env bash
# Builds the artwork program and redraws the editor's pictures into source/resources/images.
# The pictures are committed; run this only after changing tools/artwork.
# Fonts come from the npm packages that scripts/setup.sh fetches (override with QUOR_FONT_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

font_dir="${QUOR_FONT_DIR:-node_modules/@expo-google-fonts}"
if [ ! -d "$font_dir" ]; then
    echo "make-artwork: no fonts in $font_dir; run scripts/setup.sh or set QUOR_FONT_DIR" >&2
    exit 1
fi

build_dir="${QUOR_ARTWORK_BUILD_DIR:-build/artwork}"
cmake -S tools/artwork -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
"$build_dir/quor_artwork_artefacts/Release/quor_artwork" source/resources/images "$font_dir" "$@"
