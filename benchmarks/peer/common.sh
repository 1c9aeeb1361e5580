# shellcheck shell=bash disable=SC2034,SC2154
# Sourced by the peer scripts, after they set `repo`: the peers' installation, the build of Quor and
# quor-host, and a scratch home folder; the variables it sets are the scripts' own.

# peer_install <script name> <package...>: installs those of the packages that are missing.
peer_install() {
    local script=$1 package
    shift
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "$script: installing ${missing[*]}"
        local sudo_cmd=()
        [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
        "${sudo_cmd[@]}" apt-get update -q
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

# peer_build <jobs>: builds Quor's VST3 and quor-host in build/release; sets `host` to quor-host and
# `quor` to the module to measure.
peer_build() {
    source "$repo/scripts/steps.sh"
    "$repo/scripts/setup.sh"
    # shellcheck disable=SC2046
    cmake -S "$repo" --preset release $(quor_release_switches) >/dev/null
    cmake --build "$repo/build/release" -j "$1" --target Quor_VST3 quor-host >/dev/null
    host="$repo/build/release/tools/quor-host/quor-host_artefacts/Release/quor-host"
    # QUOR_VST3 names another build of Quor to measure, an older one say, in place of this tree's.
    quor=${QUOR_VST3:-"$repo/build/release/Quor_artefacts/Release/VST3/Quor.vst3"}
}

# peer_scratch_home: sets `work` to a temporary folder, removed on exit, and HOME to a folder in it,
# so that the modules' preset folders and the like stay out of the real home folder.
peer_scratch_home() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
    mkdir -p "$HOME"
}
