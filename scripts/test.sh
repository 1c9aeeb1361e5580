#!/usr/bin/env bash
# Sets everything up, checks the formatting, builds and runs the whole test suite: release, then
# ASan+UBSan, then the threading tests under ThreadSanitizer, then the 64-bit Windows build with its
# tests under Wine.
# Set-up, build and test logs go to build/logs; a failed step prints the end of its log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

jobs=$(nproc)
# Window tests run one at a time in a virtual display, after the others so that they don't wait
# for focus on a loaded machine; a window manager that is late with focus gets a second chance.
window_retries="--repeat until-pass:2"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"

quor_step "set-up" setup scripts/setup.sh --tests
quor_step "formatting (clang-format)" format scripts/check-format.sh

# The main job may have configured build/release without its tests and benchmarks.
quor_step "configure (release)" release-configure cmake --preset release -DQUOR_BUILD_TESTS=ON -DQUOR_BUILD_BENCHMARKS=ON
quor_step "build (release)" release-build cmake --build build/release -j "$jobs"
quor_ctest "tests (release)" release-test --test-dir build/release -j "$jobs" -LE window
quor_ctest "window tests (release)" release-window-test --test-dir build/release -L window $window_retries

quor_step "configure (ASan+UBSan)" asan-configure cmake --preset asan
quor_step "build (ASan+UBSan)" asan-build cmake --build build/asan -j "$jobs"
quor_ctest "tests (ASan+UBSan)" asan-test --test-dir build/asan -j "$jobs" -LE window
quor_ctest "window tests (ASan+UBSan)" asan-window-test --test-dir build/asan -L window $window_retries

quor_step "configure (TSan)" tsan-configure cmake --preset tsan
quor_step "build (TSan, threading tests)" tsan-build cmake --build build/tsan -j "$jobs" --target quor_threading_tests
quor_ctest "tests (TSan, threading)" tsan-test --test-dir build/tsan -j "$jobs" -L threading

# The Windows tests compare with the release build above.
quor_step "configure (Windows)" windows-configure cmake --preset windows
quor_step "build (Windows)" windows-build cmake --build build/windows -j "$jobs"
quor_ctest "tests (Windows, under Wine)" windows-test --test-dir build/windows

echo "all tests passed"
