#!/usr/bin/env bash
# Puts the typeface packages pinned in package-lock.json into node_modules, straight from the npm
# registry: each tarball is checked against the lock file's sha512 before it is unpacked, so a
# changed or truncated download never reaches the build. Needs only curl and coreutils, not Node.js.
# Does nothing when node_modules already matches the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

lock=package-lock.json
stamp=node_modules/.quor-lock-stamp
[ -f "$lock" ] || exit 0
cmp -s "$lock" "$stamp" 2>/dev/null && exit 0

# The registry npm is set to use, where npm is installed; the public one otherwise.
registry=${QUOR_NPM_REGISTRY:-}
if [ -z "$registry" ] && command -v npm >/dev/null 2>&1; then
    registry=$(npm config get registry 2>/dev/null || true)
fi
registry=${registry:-https://registry.npmjs.org/}
registry=${registry%/}

# "node_modules/<name>": { "version": ..., "integrity": "sha512-..." } entries of the lock file.
entries=$(awk '
    /"node_modules\// { match($0, /"node_modules\/[^"]+"/); name = substr($0, RSTART + 14, RLENGTH - 15); version = "" }
    name != "" && /"version":/ { split($0, v, "\""); version = v[4] }
    name != "" && /"integrity":/ { split($0, v, "\""); print name, version, v[4]; name = "" }
' "$lock")
[ -n "$entries" ] || { echo "fetch-typefaces: no packages found in $lock" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
while read -r name version integrity; do
    case "$integrity" in
        sha512-*) ;;
        *) echo "fetch-typefaces: $name has no sha512 integrity in $lock" >&2; exit 1 ;;
    esac
    tarball="$work/package.tgz"
    curl -fsSL --retry 3 -o "$tarball" "$registry/$name/-/${name##*/}-$version.tgz"
    expected=$(printf '%s' "${integrity#sha512-}" | base64 -d | od -An -v -tx1 | tr -d ' \n')
    actual=$(sha512sum "$tarball" | cut -d ' ' -f 1)
    if [ "$expected" != "$actual" ]; then
        echo "fetch-typefaces: $name $version does not match its sha512 in $lock" >&2
        exit 1
    fi
    rm -rf "node_modules/$name"
    mkdir -p "node_modules/$name"
    tar -xzf "$tarball" -C "node_modules/$name" --strip-components=1 --no-same-owner
done <<<"$entries"
cp "$lock" "$stamp"
