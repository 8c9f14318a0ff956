#!/usr/bin/env bash
# The fault benchmark: three quibbix-server processes on one PostgreSQL behind HAProxy
# (scripts/balance.sh), 200 players passing in 100 matches through the balancer (fault_load),
# and one fault in the middle of each run:
#   - kill -9 of one process (started again 3 s later),
#   - SIGTERM of one process (it drains, stops, and is started again),
#   - a rolling restart of all three (SIGTERM, wait for the exit, start, wait until it is back),
#   - a restart of PostgreSQL (pg_ctl restart -m fast).
# Prints a table: calls by outcome, the longest wait of a call, frames received and missed and
# caught up, stalls, acknowledged turns lost. Loopback only, bounded in time (about 2 minutes).
#
#   bash bench/fault/run.sh [BUILD]      (PLAYERS, RUN_SECONDS, THINK_MS override the defaults)
set -euo pipefail
BUILD=${1:-build}
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ -z "${QUIBBIX_TEST_PG:-}" ]; then
    exec bash "$SOURCE/scripts/with-postgres.sh" bash "${BASH_SOURCE[0]}" "$@"
fi
SERVER="$BUILD/server/app/quibbix-server"
LOAD="$BUILD/bench/fault/fault_load"
for f in "$SERVER" "$LOAD"; do
    [ -x "$f" ] || { echo "bench/fault: $f is not built" >&2; exit 1; }
done
command -v haproxy >/dev/null 2>&1 || [ -x /usr/sbin/haproxy ] || { echo "bench/fault: haproxy is not installed; skipped" >&2; exit 0; }
PLAYERS=${PLAYERS:-200}
SECONDS_EACH=${RUN_SECONDS:-16}
source "$SOURCE/bench/http/ports.sh"

WORK=$(mktemp -d /tmp/quibbix-fault.XXXXXX)
PIDS=()
cleanup() {
    local rc=$?
    if [ $rc -ne 0 ]; then
        for f in "$WORK"/*.log; do echo "== $f" >&2; tail -5 "$f" >&2; done
    fi
    for pid in "${PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
cat >"$WORK/quibbix.toml" <<TOML
database_schema = "fault_$RANDOM$RANDOM"
drain_seconds = 2
threads = 4
[rate_limits]
sign_in_per_minute_per_client = 0
sign_in_per_minute_per_account = 0
[bots]
enabled = false
TOML

PORTS=($(free_port) $(free_port) $(free_port))
declare -A PROCESS
start() {  # index
    "$SERVER" serve --config "$WORK/quibbix.toml" --listen "127.0.0.1:${PORTS[$1]}" --db "$QUIBBIX_TEST_PG" \
        --data "$WORK/data" --log-level warn >>"$WORK/service$1.log" 2>&1 &
    PROCESS[$1]=$!
    PIDS+=($!)
    for _ in $(seq 1 600); do
        curl -sf "http://127.0.0.1:${PORTS[$1]}/healthz" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "bench/fault: process $1 did not come up" >&2
    exit 1
}
stop() {  # index, signal
    kill "-$2" "${PROCESS[$1]}"
    wait "${PROCESS[$1]}" 2>/dev/null || true
}
for i in 0 1 2; do start $i; done
FRONT=$(free_port)
QUIBBIX_BALANCER_CONFIG="$WORK/haproxy.cfg" bash "$SOURCE/scripts/balance.sh" "127.0.0.1:$FRONT" \
    "127.0.0.1:${PORTS[0]}" "127.0.0.1:${PORTS[1]}" "127.0.0.1:${PORTS[2]}" >>"$WORK/haproxy.log" 2>&1 &
PIDS+=($!)
wait_up "$FRONT"
sleep 1.5  # the first health checks

PGDATA_DIR=$(sed -E 's/.*host=([^&]+).*/\1/' <<<"$QUIBBIX_TEST_PG")/data
PGCTL=""
for d in /usr/lib/postgresql/*/bin; do [ -x "$d/pg_ctl" ] && PGCTL="$d/pg_ctl"; done
RUNAS=()
[ "$(id -u)" -eq 0 ] && RUNAS=(runuser -u postgres --)

# Each run: the players for SECONDS_EACH seconds (longer for the rolling restart), the fault
# after 5 s. The service's balancer needs about a second to see a process back (two checks).
run() {  # label, fault function, seconds
    "$LOAD" --port "$FRONT" --players "$PLAYERS" --seconds "$3" --think-ms "${THINK_MS:-1600}" --label "$1" >"$WORK/load.out" 2>&1 &
    local load=$!
    until grep -q "matches playing" "$WORK/load.out" 2>/dev/null; do
        kill -0 "$load" 2>/dev/null || { cat "$WORK/load.out" >&2; exit 1; }
        sleep 0.2
    done
    sleep 5
    "$2"
    wait "$load"
    grep '^|' "$WORK/load.out"
}
fault_none() { :; }
fault_kill() { stop 1 KILL; sleep 3; start 1; }
fault_term() { stop 1 TERM; start 1; }
fault_rolling() { for i in 0 1 2; do stop $i TERM; start $i; sleep 1.5; done; }
fault_pg() { "${RUNAS[@]}" "$PGCTL" -D "$PGDATA_DIR" -m fast -w restart >/dev/null; }

echo "| fault | calls | failed (by status/reason) | longest call | turns acknowledged | frames received / expected | frames missed | acknowledged turns lost | stored, not acknowledged |"
echo "|---|---|---|---|---|---|---|---|---|"
run "none" fault_none "$SECONDS_EACH"
run "kill -9 of one of three" fault_kill "$SECONDS_EACH"
run "SIGTERM of one of three" fault_term "$SECONDS_EACH"
run "rolling restart of all three" fault_rolling $((SECONDS_EACH + 6))
run "PostgreSQL restart" fault_pg "$SECONDS_EACH"
