#!/usr/bin/env bash
# Sets everything up, builds and runs the whole test suite: release, then ASan+UBSan,
# then the threading tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"

echo "== release build and tests"
scripts/build.sh release
ctest --test-dir build/release --output-on-failure --no-tests=error -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/build.sh asan
ctest --test-dir build/asan --output-on-failure --no-tests=error -j "$jobs"

echo "== ThreadSanitizer (threading tests)"
scripts/build.sh tsan quor_threading_tests
ctest --test-dir build/tsan --output-on-failure --no-tests=error -j "$jobs" -L threading

echo "== all tests passed"
