#!/usr/bin/env bash
# The tail of the service's calls at a saturated core: quibbix-server on one core (2 request
# workers, 2 network threads: what it runs with on a one-core machine), SQLite, PLAYERS players on
# every board, and http_tail on cores of its own keeping it busy with every kind of client at once
# (turns, reads, a client looping the leaderboard, sign-ups, a client looping password sign-ins).
# Beside it, in the same run on the same core, nginx serving a static file to wrk with 32
# connections: the tail of a server that does nothing but answer.
#
#   bench/http/tail.sh [BUILD]      SERVER=path/to/quibbix-server measures another build's program
#
# Cores: TAIL_CORE (the service, then nginx), LOAD_CORES (http_tail, wrk). RUNS runs of
# TAIL_SECONDS seconds (default 3 of 10). Also prints how long the start takes until the service
# listens, and the first leaderboard call after it.
set -euo pipefail

BUILD=$(cd "${1:-build}" && pwd)
TAIL_CORE=${TAIL_CORE:-2}
LOAD_CORES=${LOAD_CORES:-8-11}
RUNS=${RUNS:-3}
SECONDS_EACH=${TAIL_SECONDS:-10}
PLAYERS=${PLAYERS:-100000}
SERVER=${SERVER:-$BUILD/server/app/quibbix-server}
FIXTURE="$BUILD/bench/http/http_fixture"
TAIL="$BUILD/bench/http/http_tail"

skip() { echo "bench/http/tail: skipped: $*"; exit 0; }
command -v wrk >/dev/null || skip "wrk is not installed (make deps installs it)"
command -v curl >/dev/null || skip "curl is not installed"
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$NGINX" ] || skip "nginx is not installed (make deps installs it)"
[ -x "$SERVER" ] && [ -x "$FIXTURE" ] && [ -x "$TAIL" ] || skip "quibbix-server, http_fixture or http_tail is not built"

WORK=$(mktemp -d /tmp/quibbix-tail-bench.XXXXXX)
chmod 755 "$WORK"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
source "$(dirname "${BASH_SOURCE[0]}")/ports.sh"

cat >"$WORK/quibbix.toml" <<CFG
log_level = "warn"
network_threads = 2
queue_limit = 100000
[rate_limits]
sign_in_per_minute_per_account = 0
sign_in_per_minute_per_client = 0
password_per_minute_per_client = 0
[bots]
enabled = false
[limits]
max_connections = 100000
CFG
PORT=$(free_port)
DATA="$WORK/sqlite"
mkdir -p "$DATA"
start() {
    taskset -c "$TAIL_CORE" "$SERVER" serve --config "$WORK/quibbix.toml" --listen "127.0.0.1:$PORT" \
        --db "sqlite:$DATA/quibbix.db" --data "$DATA" --threads 2 >>"$WORK/service.log" 2>&1 &
    SERVICE=$!
    PIDS+=("$SERVICE")
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

start
wait_up "$PORT"
"$FIXTURE" --port "$PORT" --out "$WORK/calls" --db "sqlite:$DATA/quibbix.db" --players "$PLAYERS" >/dev/null
stop "$SERVICE"
# A fresh start on the filled database: until it listens, then the first leaderboard call.
began=$(date +%s.%N)
start
wait_up "$PORT"
listening=$(date +%s.%N)
session=$(grep -o 'Bearer [^"]*' "$WORK/calls/leaderboard.lua" | cut -d' ' -f2)
body=$(sed -n 's/^wrk.body = //p' "$WORK/calls/leaderboard.lua" | python3 -c 'import json,sys; print(json.loads(sys.stdin.read()))')
first=$(curl -s -o /dev/null -w '%{time_total}' -H "Authorization: Bearer $session" -H 'Content-Type: application/json' \
    --data "$body" "http://127.0.0.1:$PORT/api/v1/call")
second=$(curl -s -o /dev/null -w '%{time_total}' -H "Authorization: Bearer $session" -H 'Content-Type: application/json' \
    --data "$body" "http://127.0.0.1:$PORT/api/v1/call")
awk -v b="$began" -v l="$listening" -v f="$first" -v s="$second" -v n="$PLAYERS" \
    'BEGIN {printf "start until listening: %.2f s; the first getLeaderboard after it: %.1f ms, the second: %.1f ms (%d players on every board)\n", l - b, f * 1000, s * 1000, n}'

echo "quibbix-server on core $TAIL_CORE, http_tail on $LOAD_CORES, $RUNS runs of $SECONDS_EACH s"
for run in $(seq 1 "$RUNS"); do
    echo "run $run:"
    taskset -c "$LOAD_CORES" "$TAIL" --port "$PORT" --seconds "$SECONDS_EACH"
done
stop "$SERVICE"

# The ceiling: nginx on the same core, the same getGameData bytes as a static file.
NGINX_PORT=$(free_port)
mkdir -p "$WORK/nginx/logs" "$WORK/nginx/www"
cp "$WORK/calls/reply.json" "$WORK/nginx/www/reply.json"
cat >"$WORK/nginx/nginx.conf" <<CFG
worker_processes 1;
daemon off;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/logs/error.log warn;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $WORK/nginx/body;
    proxy_temp_path $WORK/nginx/proxy;
    fastcgi_temp_path $WORK/nginx/fastcgi;
    uwsgi_temp_path $WORK/nginx/uwsgi;
    scgi_temp_path $WORK/nginx/scgi;
    keepalive_requests 1000000;
    server {
        listen 127.0.0.1:$NGINX_PORT;
        location = /reply { default_type application/json; alias $WORK/nginx/www/reply.json; }
    }
}
CFG
taskset -c "$TAIL_CORE" "$NGINX" -p "$WORK/nginx" -e "$WORK/nginx/logs/error.log" -c "$WORK/nginx/nginx.conf" 2>>"$WORK/nginx/logs/error.log" &
NGINX_PID=$!
PIDS+=("$NGINX_PID")
wait_up "$NGINX_PORT"
cat >"$WORK/tail.lua" <<'LUA'
done = function(summary, latency, requests)
    io.write(string.format("nginx, static file, 32 connections: %.0f /s, p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, max %.2f ms\n",
        summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000, latency:percentile(99) / 1000,
        latency:percentile(99.9) / 1000, latency.max / 1000))
end
LUA
for run in $(seq 1 "$RUNS"); do
    taskset -c "$LOAD_CORES" wrk -t2 -c32 -d"${SECONDS_EACH}s" -s "$WORK/tail.lua" "http://127.0.0.1:$NGINX_PORT/reply" | tail -1
done
