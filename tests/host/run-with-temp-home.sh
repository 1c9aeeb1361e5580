#!/usr/bin/env bash
# Usage: run-with-temp-home.sh <expected exit code> <command...>
# Runs the command with HOME and XDG_CONFIG_HOME in a fresh temporary folder, removed afterwards;
# "@TEMP@" in an argument stands for that folder. Prints whether the exit code was the expected
# one, since a test that matches the output alone would not see it.
set -uo pipefail
expected="$1"; shift
home=$(mktemp -d "${TMPDIR:-/tmp}/quor-host-test-XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
args=()
for a in "$@"; do args+=("${a//@TEMP@/$home}"); done
"${args[@]}"
code=$?
if [ "$code" -eq "$expected" ]; then
    echo "exit code $code as expected"
    exit 0
fi
echo "unexpected exit code $code (expected $expected)"
exit 1
