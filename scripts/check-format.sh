#!/usr/bin/env bash
# Checks every C++ file of the project against the committed .clang-format and names the files
# that are off. To fix one: clang-format -i <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find source tests tools benchmarks -name '*.cpp' -o -name '*.h' | sort)
fi

off=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || off+=("$f")
done
if [ ${#off[@]} -gt 0 ]; then
    echo "not formatted with .clang-format (clang-format -i <file> fixes it):"
    printf '  %s\n' "${off[@]}"
    exit 1
fi
echo "${#files[@]} C++ files formatted"
