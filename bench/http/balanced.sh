#!/usr/bin/env bash
# Part of bench/http/run.sh, run inside scripts/with-postgres.sh (QUIBBIX_TEST_PG names the
# throwaway database): getGameData through HAProxy (scripts/balance.sh) with one quibbix-server
# process behind it, then with three, each process on one core of its own.
set -euo pipefail
IFS=, read -r -a CORES <<<"$SERVICE_CORES"
THREADS=${BALANCED_THREADS:-4}
DATA="$WORK/shared"
mkdir -p "$DATA"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/ports.sh"
wrk_once() {
    local out
    out=$(taskset -c "$LOAD_CORES" wrk -t4 -c64 -d"${SECONDS_EACH}s" -s "$WORK/pg-calls/gamedata.lua" "$1/api/v1/call" 2>&1)
    grep -q "Non-2xx" <<<"$out" && echo "balanced: refused answers: $(grep Non-2xx <<<"$out")" >&2
    awk '/Requests\/sec/ {print $2}' <<<"$out"
}
measure() {
    local rates=()
    for _ in $(seq 1 "$RUNS"); do rates+=("$(wrk_once "$1")"); done
    printf '%s\n' "${rates[@]}" | sort -g | awk '{a[NR]=$1} END {printf "%.0f %.0f %.0f", a[int((NR+1)/2)], a[1], a[NR]}'
}
start_service() {
    taskset -c "$1" "$SERVER" serve --config "$WORK/quibbix.toml" --listen "127.0.0.1:$2" --db "$QUIBBIX_TEST_PG" \
        --data "$DATA" --threads "$THREADS" >>"$WORK/balanced-service.log" 2>&1 &
    PIDS+=($!)
    wait_up "$2"
}
balance() {
    local front=$1
    shift
    taskset -c "$PROXY_CORES" bash "$SOURCE/scripts/balance.sh" "127.0.0.1:$front" "$@" >>"$WORK/haproxy.log" 2>&1 &
    BALANCER=$!
    PIDS+=("$BALANCER")
    wait_up "$front"
    sleep 2  # the first health checks
}

PORTS=($(free_port) $(free_port) $(free_port))
start_service "${CORES[0]}" "${PORTS[0]}"
"$FIXTURE" --port "${PORTS[0]}" --out "$WORK/pg-calls" >&2

FRONT=$(free_port)
balance "$FRONT" "127.0.0.1:${PORTS[0]}"
ONE=$(measure "http://127.0.0.1:$FRONT")
kill "$BALANCER"; wait "$BALANCER" 2>/dev/null || true

start_service "${CORES[1]}" "${PORTS[1]}"
start_service "${CORES[2]}" "${PORTS[2]}"
FRONT=$(free_port)
balance "$FRONT" "127.0.0.1:${PORTS[0]}" "127.0.0.1:${PORTS[1]}" "127.0.0.1:${PORTS[2]}"
THREE=$(measure "http://127.0.0.1:$FRONT")

read -r m ml mh <<<"$THREE"
read -r c cl ch <<<"$ONE"
printf '| "read/getGameData", 3 processes on one PostgreSQL behind HAProxy, 1 core each | %s /s (%s to %s) | 1 process behind the same HAProxy: %s /s (%s to %s) | %s |\n' \
    "$m" "$ml" "$mh" "$c" "$cl" "$ch" "$(awk -v a="$m" -v b="$c" 'BEGIN {printf "%.2f", a / b}')"
