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
