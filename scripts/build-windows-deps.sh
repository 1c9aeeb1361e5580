#!/usr/bin/env bash
# Builds the static libpng and libjpeg that JUCE needs for 64-bit Windows (Debian's JUCE uses the
# system image libraries and Debian has no MinGW packages of them) from Debian's own source
# packages, once, into build/windows-deps. Does nothing when they are there.
#
# The sources come through a private apt configuration whose deb-src lines are derived from the
# machine's apt sources; the system's apt configuration is never touched.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
deps="$repo/build/windows-deps"
prefix="$deps/prefix"
stamp="$prefix/.quor-deps-v1"

[ -f "$stamp" ] && exit 0

rm -rf "$deps"
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/apt/parts" "$deps/src" "$prefix"

# deb-src twins of the enabled sources, in both of apt's formats.
: >"$deps/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$deps/apt/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" >"$deps/apt/parts/$(basename "$f")"
done
apt_options=(
    -o "Dir::Etc::SourceList=$deps/apt/sources.list"
    -o "Dir::Etc::SourceParts=$deps/apt/parts"
    -o "Dir::State::Lists=$deps/apt/lists"
    -o "Dir::Cache=$deps/apt/cache"
    -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=root"
)
# A third-party source without source packages only warns.
apt-get "${apt_options[@]}" update || true

# Fetches and unpacks a source package: the newest listed version that can be downloaded (a
# mirror can list a version it no longer holds).
fetch_source() {
    local package="$1" version
    local versions
    versions=$(apt-cache "${apt_options[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -u)
    versions=$(for v in $versions; do echo "$v"; done | sort -r -V)
    for version in $versions; do
        if (cd "$deps/src" && apt-get "${apt_options[@]}" source "$package=$version"); then
            return 0
        fi
    done
    echo "build-windows-deps: no downloadable source package for $package" >&2
    return 1
}
fetch_source libpng1.6
fetch_source libjpeg-turbo

toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
jobs=$(nproc)
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)

png_src=$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
cmake -S "$png_src" -B "$deps/build-png" "${common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a
cmake --build "$deps/build-png" -j "$jobs"
cmake --install "$deps/build-png"

jpeg_src=$(find "$deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
cmake -S "$jpeg_src" -B "$deps/build-jpeg" "${common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JPEG8=OFF
cmake --build "$deps/build-jpeg" -j "$jobs" --target jpeg-static
# JUCE includes libjpeg's internal header, which the install leaves out.
cp "$jpeg_src/jpegint.h" "$prefix/include/"
install -m 644 "$deps/build-jpeg/libjpeg.a" "$prefix/lib/libjpeg.a"
install -m 644 "$deps/build-jpeg/jconfig.h" "$prefix/include/jconfig.h"
cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$prefix/include/"
# libjpeg's Windows header declares `boolean` only when the Windows headers have not, which under
# MinGW clashes with JUCE's jpeg namespace. The same type, declared always: the ABI is unchanged.
sed -i 's/^#ifndef __RPCNDR_H__.*$/#if 1/' "$prefix/include/jconfig.h"
grep -q '^#if 1$' "$prefix/include/jconfig.h"

touch "$stamp"
