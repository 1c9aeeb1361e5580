# Sourced by the scripts: runs each step with its output in a log file under build/logs and
# prints one line per step; a failed step prints the end of its log.
quor_logs="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/logs"
mkdir -p "$quor_logs"

# quor_step <label> <log name> <command...>
quor_step() {
    local label="$1" log="$quor_logs/$2.log" start=$SECONDS code=0
    shift 2
    printf '%-40s' "$label"
    "$@" >"$log" 2>&1 || code=$?
    if [ "$code" -eq 0 ]; then
        echo "done ($((SECONDS - start)) s)"
        return 0
    fi
    echo "FAILED (exit code $code)"
    echo "---- last lines of $log"
    tail -n 40 "$log"
    echo "---- the whole log: $log"
    exit "$code"
}

# quor_ctest <label> <log name> <ctest arguments...>: like quor_step, and prints ctest's summary.
quor_ctest() {
    local label="$1" log="$quor_logs/$2.log" start=$SECONDS code=0
    shift 2
    printf '%-40s' "$label"
    ctest --output-on-failure --no-tests=error "$@" >"$log" 2>&1 || code=$?
    if [ "$code" -eq 0 ]; then
        echo "done ($((SECONDS - start)) s)"
        grep -E '^[0-9]+% tests passed' "$log" | sed 's/^/    /'
        return 0
    fi
    echo "FAILED (exit code $code)"
    echo "---- failures from $log"
    sed -n '/tests passed, /,$p' "$log"
    grep -E '^\[  FAILED  \]|Failure$|^[^ ].*: Failure' "$log" | head -n 40
    echo "---- the whole log: $log"
    exit "$code"
}

# quor_release_switches: the release preset's switches for a build of the module and the host tool
# alone. GoogleTest and Google Benchmark come with the test set-up (scripts/setup.sh --tests); where
# they are installed, build/release keeps its tests and benchmarks, so that the main job and
# scripts/test.sh share it without switching its settings back and forth.
quor_release_switches() {
    local tests=ON benchmarks=ON p
    for p in libgtest-dev libgmock-dev; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || tests=OFF
    done
    dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "install ok installed" || benchmarks=OFF
    echo "-DQUOR_BUILD_TESTS=$tests -DQUOR_BUILD_BENCHMARKS=$benchmarks"
}
