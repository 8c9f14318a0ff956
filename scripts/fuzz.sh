#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for FUZZ_SECONDS (default 60), then prints one line per target:
# executions, executions per second, coverage (edges and features), corpus size and crashes.
#
#   FUZZ_SECONDS=600 FUZZ_PARALLEL=4 FUZZ_NICE=19 make fuzz
#   FUZZ_TARGETS="tiles board" make fuzz
#   FUZZ_MAX_LEN=500000 FUZZ_TARGETS=call make fuzz   (records, call, scripts: 300000 bytes by default)
#
# Inputs that reach new code are kept in build-fuzz/corpus/<target>/ (the starting inputs in
# fuzz/corpus/<target>/ are read, never written); crashes land in build-fuzz/crashes/<target>/
# and make the script fail. Logs: build-fuzz/logs/<target>.log.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${FUZZ_BUILD:-$ROOT/build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
PARALLEL=${FUZZ_PARALLEL:-1}
NICE=${FUZZ_NICE:-0}
JOBS=${JOBS:-$(nproc)}

# shellcheck disable=SC2086
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBIX_FUZZ=ON -DQUIBBIX_TESTS=OFF -DQUIBBIX_BENCH=OFF \
    ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzz_all

TARGETS=${FUZZ_TARGETS:-$(cd "$BUILD/fuzz" && ls fuzz_* | sed 's/^fuzz_//' | grep -v '\.' | sort)}
mkdir -p "$BUILD/logs"

run_one() {
    local target=$1
    local program="$BUILD/fuzz/fuzz_$target"
    rm -rf "$BUILD/crashes/$target"  # each run reports only its own crashes
    mkdir -p "$BUILD/corpus/$target" "$BUILD/crashes/$target"
    # The readers of JSON get inputs large enough to nest past any stack (100,000 levels and
    # more); the others keep libFuzzer's default length.
    local length=()
    case "$target" in
        records | call | scripts) length=(-max_len="${FUZZ_MAX_LEN:-300000}") ;;
    esac
    # A crash ends the run early; the summary below reports it.
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions="$ROOT/fuzz/ubsan.supp" \
        nice -n "$NICE" "$program" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -rss_limit_mb=2048 "${length[@]}" \
        -artifact_prefix="$BUILD/crashes/$target/" "$BUILD/corpus/$target" "$ROOT/fuzz/corpus/$target" \
        >"$BUILD/logs/$target.log" 2>&1 || true
}

running=0
for target in $TARGETS; do
    [ -x "$BUILD/fuzz/fuzz_$target" ] || { echo "fuzz: no target $target" >&2; exit 2; }
    echo "fuzz: $target for ${SECONDS_EACH}s"
    run_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$PARALLEL" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=0
printf '%-12s %12s %10s %8s %8s %8s %8s\n' target executions exec/s cov ft corpus crashes
for target in $TARGETS; do
    log="$BUILD/logs/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
    # slow-unit-* files are inputs that took long, not faults.
    crashes=$(find "$BUILD/crashes/$target" -type f ! -name 'slow-unit-*' | wc -l)
    printf '%-12s %12s %10s %8s %8s %8s %8s\n' "$target" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$crashes"
    if [ "$crashes" -gt 0 ] || grep -q 'ERROR: libFuzzer\|ERROR: AddressSanitizer\|runtime error' "$log"; then
        failed=1
        echo "  see $log and $BUILD/crashes/$target/"
    fi
done
exit $failed
