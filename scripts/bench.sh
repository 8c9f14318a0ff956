#!/usr/bin/env bash
# Runs every benchmark binary the build produced (bench/ targets are named bench_*), then the
# HTTP benchmarks of bench/http.
set -euo pipefail
BUILD=${1:-build}
found=0
for b in "$BUILD"/bench/*/bench_* "$BUILD"/bench/bench_*; do
    [ -x "$b" ] || continue
    found=1
    echo "== $(basename "$b")"
    "$b"
done
[ $found -eq 1 ] || echo "bench: no benchmarks built"

# The service from outside over HTTP against nginx, and several processes behind HAProxy (it
# says what it skips when wrk, nginx, PostgreSQL or HAProxy is missing).
echo "== bench/http"
bash "$(dirname "$0")/../bench/http/run.sh" "$BUILD"
bash "$(dirname "$0")/../bench/http/tail.sh" "$BUILD"
