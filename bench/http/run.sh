#!/usr/bin/env bash
# The service measured from outside over HTTP, each figure beside a ceiling measured in the same
# run on the same pinned cores: quibbix-server and nginx (Debian's, one worker, a throwaway
# configuration in a temporary folder) take turns on the same cores, and wrk (Debian's, on cores
# of its own) is the load generator of both.
#
#   bench/http/run.sh [BUILD]            (default build; `make bench` runs it)
#
# Sections: the service on SQLite (getGameData and /healthz against nginx, 4 cores against 1,
# the most expensive call and whether it stalls everyone else's getGameData), then three
# processes on one PostgreSQL behind HAProxy against one. Each figure is the median of RUNS runs
# (default 3) of BENCH_SECONDS seconds (default 4), with the lowest and highest beside it.
#
# Cores (override with the environment): SERVICE_CORES (4 of them; the 1-core figures use the
# first), LOAD_CORES (wrk), SLOW_CORE (the client looping the slow call), PROXY_CORES (HAProxy),
# PG_CORES (PostgreSQL). On a shared machine pick idle ones.
set -euo pipefail

BUILD=$(cd "${1:-build}" && pwd)
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
SERVICE_CORES=${SERVICE_CORES:-2,3,4,5}
LOAD_CORES=${LOAD_CORES:-8-11}
SLOW_CORE=${SLOW_CORE:-12}
PROXY_CORES=${PROXY_CORES:-6,7}
PG_CORES=${PG_CORES:-12-14}
RUNS=${RUNS:-3}
SECONDS_EACH=${BENCH_SECONDS:-4}
PLAYERS=${PLAYERS:-100000}
SERVER="$BUILD/server/app/quibbix-server"
FIXTURE="$BUILD/bench/http/http_fixture"

skip() { echo "bench/http: skipped: $*"; exit 0; }
command -v wrk >/dev/null || skip "wrk is not installed (make deps installs it)"
command -v taskset >/dev/null || skip "taskset is not installed (util-linux)"
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$NGINX" ] || skip "nginx is not installed (make deps installs it)"
[ -x "$SERVER" ] && [ -x "$FIXTURE" ] || skip "quibbix-server or http_fixture is not built"

ONE_CORE=${SERVICE_CORES%%,*}
WORK=$(mktemp -d /tmp/quibbix-http-bench.XXXXXX)
chmod 755 "$WORK"  # nginx workers run as another user
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

source "$(dirname "${BASH_SOURCE[0]}")/ports.sh"
stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

cat >"$WORK/quibbix.toml" <<CFG
log_level = "warn"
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

# Starts quibbix-server on CORES with THREADS request workers; prints its pid.
start_service() {
    local cores=$1 threads=$2 port=$3 db=$4 data=$5
    # As many network threads as request workers: on loopback most of a call's time is the
    # kernel's, spent on the network threads.
    local network=$threads
    { echo "network_threads = $network"; cat "$WORK/quibbix.toml"; } >"$WORK/quibbix-$network.toml"
    taskset -c "$cores" "$SERVER" serve --config "$WORK/quibbix-$network.toml" --listen "127.0.0.1:$port" --db "$db" \
        --data "$data" --threads "$threads" >>"$WORK/service.log" 2>&1 &
    echo $!
}

# Requests per second of one wrk run: SCRIPT (or "" for a GET), URL, threads, connections.
wrk_once() {
    local script=$1 url=$2 threads=$3 connections=$4 cores=${5:-$LOAD_CORES}
    local args=(-t"$threads" -c"$connections" -d"${SECONDS_EACH}s" --latency)
    [ -n "$script" ] && args+=(-s "$script")
    local out
    out=$(taskset -c "$cores" wrk "${args[@]}" "$url" 2>&1)
    if grep -q "Non-2xx" <<<"$out" && [ "${ALLOW_ERRORS:-0}" != 1 ]; then
        echo "bench/http: refused answers from $url: $(grep Non-2xx <<<"$out")" >&2
    fi
    awk '/Requests\/sec/ {print $2}' <<<"$out"
}

# "median low high" of the rates given.
spread() {
    printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {printf "%.0f %.0f %.0f", a[int((NR+1)/2)], a[1], a[NR]}'
}
# "median low high" of RUNS runs of wrk_once.
measure() {
    local rates=()
    for _ in $(seq 1 "$RUNS"); do rates+=("$(wrk_once "$@")"); done
    spread "${rates[@]}"
}

ROWS=()
row() {  # what, measured ("median low high"), ceiling what, ceiling ("median low high")
    local what=$1 ceilingWhat=$3
    read -r m ml mh <<<"$2"
    read -r c cl ch <<<"$4"
    ROWS+=("$(printf '| %s | %s /s (%s to %s) | %s: %s /s (%s to %s) | %s |' "$what" "$m" "$ml" "$mh" "$ceilingWhat" "$c" "$cl" "$ch" \
        "$(awk -v a="$m" -v b="$c" 'BEGIN {printf (b > 0 ? "%.2f" : "-"), a / b}')")")
    echo "${ROWS[-1]}"
}

echo "bench/http: service cores $SERVICE_CORES, wrk on $LOAD_CORES, $RUNS runs of ${SECONDS_EACH} s each"

# ---- nginx: the ceilings --------------------------------------------------------------------
NGINX_PORT=$(free_port)
start_nginx() {
    mkdir -p "$WORK/nginx/logs" "$WORK/nginx/www"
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
        location = /healthz { return 200 "ok"; }
    }
}
CFG
    taskset -c "$1" "$NGINX" -p "$WORK/nginx" -e "$WORK/nginx/logs/error.log" -c "$WORK/nginx/nginx.conf" \
        2>>"$WORK/nginx/logs/error.log" &
    NGINX_PID=$!
    PIDS+=("$NGINX_PID")
    wait_up "$NGINX_PORT"
}

# ---- SQLite: one core, four cores, the slow call ---------------------------------------------
PORT=$(free_port)
DATA="$WORK/sqlite"
mkdir -p "$DATA"
SERVICE_PID=$(start_service "$ONE_CORE" 1 "$PORT" "sqlite:$DATA/quibbix.db" "$DATA")
PIDS+=("$SERVICE_PID")
wait_up "$PORT"
"$FIXTURE" --port "$PORT" --out "$WORK/calls" --db "sqlite:$DATA/quibbix.db" --players "$PLAYERS"
BYTES=$(stat -c %s "$WORK/calls/reply.json")
URL="http://127.0.0.1:$PORT"

echo "-- quibbix-server on core $ONE_CORE (1 request worker), SQLite"
GAME_1=$(measure "$WORK/calls/gamedata.lua" "$URL/api/v1/call" 2 32)
HEALTH_1=$(measure "" "$URL/healthz" 2 32)
stop "$SERVICE_PID"

mkdir -p "$WORK/nginx/www"
cp "$WORK/calls/reply.json" "$WORK/nginx/www/reply.json"
start_nginx "$ONE_CORE"
NGINX_FILE=$(measure "" "http://127.0.0.1:$NGINX_PORT/reply" 2 32)
NGINX_200=$(measure "" "http://127.0.0.1:$NGINX_PORT/healthz" 2 32)
stop "$NGINX_PID"
row '"read/getGameData", 1 core' "$GAME_1" "nginx, static file of the same $BYTES bytes, 1 worker" "$NGINX_FILE"
row '`/healthz`, 1 core' "$HEALTH_1" 'nginx `return 200`, 1 worker' "$NGINX_200"

echo "-- quibbix-server on cores $SERVICE_CORES (4 request workers), SQLite"
SERVICE_PID=$(start_service "$SERVICE_CORES" 4 "$PORT" "sqlite:$DATA/quibbix.db" "$DATA")
PIDS+=("$SERVICE_PID")
wait_up "$PORT"
GAME_4=$(measure "$WORK/calls/gamedata.lua" "$URL/api/v1/call" 4 64)
row '"read/getGameData", 4 workers on 4 cores' "$GAME_4" "the same on 1 core" "$GAME_1"

# One client in a loop: the call that costs the most is the one with the lowest rate.
echo "-- one client looping each candidate ($PLAYERS players on every board)"
declare -A SLOW
for call in leaderboard initial search signin; do
    SLOW[$call]=$(ALLOW_ERRORS=1 wrk_once "$WORK/calls/$call.lua" "$URL/api/v1/call" 1 1 "$SLOW_CORE")
    printf '   %-12s %10.0f /s\n' "$call" "${SLOW[$call]}"
done
# The costliest call a client can loop (a password sign-in: its hashing has threads of its own)
# and the costliest on the request workers.
SLOWEST=$(for call in "${!SLOW[@]}"; do echo "$call ${SLOW[$call]}"; done | sort -k2 -g | head -1 | cut -d' ' -f1)
SLOWEST_SCRIPT=$(for call in leaderboard initial search; do echo "$call ${SLOW[$call]}"; done | sort -k2 -g | head -1 | cut -d' ' -f1)
echo "   the most expensive: $SLOWEST; on the request workers: $SLOWEST_SCRIPT"

for slow in $(printf '%s\n' "$SLOWEST" "$SLOWEST_SCRIPT" | sort -u); do
    ALONE=()
    BESIDE=()
    for _ in $(seq 1 "$RUNS"); do
        # Alone and beside the loop in turns, so that a change in the machine's load meets both.
        ALONE+=("$(wrk_once "$WORK/calls/gamedata.lua" "$URL/api/v1/call" 4 64)")
        # The looping client runs a little longer than the measurement, on a core of its own.
        SECONDS_EACH=$((SECONDS_EACH + 2)) ALLOW_ERRORS=1 wrk_once "$WORK/calls/$slow.lua" "$URL/api/v1/call" 1 1 \
            "$SLOW_CORE" >"$WORK/slow.rate" &
        loop=$!
        sleep 1
        BESIDE+=("$(wrk_once "$WORK/calls/gamedata.lua" "$URL/api/v1/call" 4 64)")
        wait "$loop"
        echo "   $slow looped at $(cat "$WORK/slow.rate") /s meanwhile"
    done
    row "\"read/getGameData\", 4 cores, beside one client looping $slow" "$(spread "${BESIDE[@]}")" "the same alone" \
        "$(spread "${ALONE[@]}")"
done
stop "$SERVICE_PID"

# ---- PostgreSQL: three processes behind HAProxy against one ----------------------------------
have_haproxy() { command -v haproxy >/dev/null 2>&1 || [ -x /usr/sbin/haproxy ]; }
if ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 && have_haproxy; then
    echo "-- PostgreSQL on cores $PG_CORES, HAProxy on $PROXY_CORES, each quibbix-server on one core"
    export WORK SERVER FIXTURE SERVICE_CORES PROXY_CORES LOAD_CORES RUNS SECONDS_EACH SOURCE
    taskset -c "$PG_CORES" bash "$SOURCE/scripts/with-postgres.sh" bash "$SOURCE/bench/http/balanced.sh" \
        >"$WORK/balanced.out" 2>"$WORK/balanced.err" || { cat "$WORK/balanced.err" >&2; exit 1; }
    while IFS= read -r line; do ROWS+=("$line"); done < <(grep '^|' "$WORK/balanced.out")
    grep '^|' "$WORK/balanced.out"
else
    echo "bench/http: skipped: PostgreSQL or HAProxy is not installed, so no figures of several processes"
fi
echo
echo "| what | measured (median, low to high) | ceiling, same run | ratio |"
echo "|---|---|---|---|"
printf '%s\n' "${ROWS[@]}"
echo "(wrk on cores $LOAD_CORES; $RUNS runs of $SECONDS_EACH s; a shared machine: other work may run on the same cores)"
