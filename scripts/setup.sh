#!/usr/bin/env bash
# Installs what the build needs. Does nothing when everything is present.
#
# Usage: scripts/setup.sh [--tests]
#   scripts/setup.sh            the release build of Quor.vst3 and quor-host, and the render (the main job)
#   scripts/setup.sh --tests    also the test tools and the Windows build, whose image libraries it
#                               builds once (scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

tests=no
case "${1:-}" in
    "") ;;
    --tests) tests=yes ;;
    *) echo "usage: scripts/setup.sh [--tests]" >&2; exit 2 ;;
esac

# The headers the module and the host tool include: JUCE's modules use FreeType (through pkg-config),
# the system's libpng, libjpeg and zlib, and X11's headers; they open no audio device.
packages=(
    juce-modules-source cmake ninja-build g++ pkg-config curl ca-certificates
    libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
)
if [ "$tests" = yes ]; then
    packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev clang-format
        xvfb xauth openbox imagemagick x11-utils xdotool
        # The Windows build: MinGW-w64, its zlib, GoogleTest's sources, Wine, and dpkg-source for
        # the libpng and libjpeg sources that scripts/build-windows-deps.sh builds.
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64 dpkg-dev
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The typefaces the module embeds, pinned in package-lock.json; fetched only when the lock file changed.
scripts/fetch-typefaces.sh

if [ "$tests" = yes ]; then
    scripts/build-windows-deps.sh
fi
