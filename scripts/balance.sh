#!/usr/bin/env bash
# Runs HAProxy in front of several quibbix-server processes (which share one PostgreSQL
# database and one data folder): HTTP and the real-time WebSocket upgrades spread round robin,
# a process that stops answering /healthz taken out until it answers again.
#
#   scripts/balance.sh LISTEN BACKEND [BACKEND...]
#   scripts/balance.sh 127.0.0.1:8765 127.0.0.1:8801 127.0.0.1:8802 127.0.0.1:8803
#
# The configuration is written to $QUIBBIX_BALANCER_CONFIG (default: a temporary file) and
# HAProxy runs in the foreground until it is stopped (SIGTERM or SIGINT).
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 LISTEN BACKEND [BACKEND...]" >&2
    exit 2
fi
HAPROXY=$(command -v haproxy || true)
[ -n "$HAPROXY" ] || HAPROXY=/usr/sbin/haproxy
[ -x "$HAPROXY" ] || { echo "balance: haproxy is not installed (make deps)" >&2; exit 3; }

valid() { [[ "$1" =~ ^[A-Za-z0-9.-]+:[0-9]+$ ]]; }
LISTEN=$1
shift
valid "$LISTEN" || { echo "balance: bad listen address $LISTEN" >&2; exit 2; }

CONFIG=${QUIBBIX_BALANCER_CONFIG:-$(mktemp /tmp/quibbix-haproxy.XXXXXX.cfg)}
# The balancer's own refusals, in the service's JSON envelope (docs/protocol.md), next to the
# configuration.
ERRORS="${CONFIG%.cfg}.errors"
mkdir -p "$ERRORS"
errorfile() {  # status, reason text, reason code, message, Retry-After
    local body="{\"status\":$1,\"reason_code\":$3,\"status_message\":\"$4\"}"
    printf 'HTTP/1.1 %s %s\r\nContent-Type: application/json\r\nCache-Control: no-store\r\nRetry-After: %s\r\nConnection: close\r\nContent-Length: %s\r\n\r\n%s' \
        "$1" "$2" "$5" "${#body}" "$body" >"$ERRORS/$1.http"
}
errorfile 502 "Bad Gateway" 50201 "the service process broke off the answer; try again" 1
errorfile 503 "Service Unavailable" 50305 "no service process is available; try again in a moment" 1
errorfile 504 "Gateway Timeout" 50401 "the service process did not answer in time; try again" 1

{
    cat <<CFG
global
    # maxconn follows the file limit HAProxy is given (ulimit -n).

defaults
    mode http
    option http-server-close
    timeout connect 2s
    timeout client 60s
    timeout server 60s
    timeout check 1s
    # A real-time socket stays open as long as the player does.
    timeout tunnel 1h
    # A request whose connection to a process failed never reached it: it is tried again, each
    # time on another process. Nothing else is retried (a call that reached a process may have
    # changed something).
    retries 3
    retry-on conn-failure
    option redispatch 1
    errorfile 502 $ERRORS/502.http
    errorfile 503 $ERRORS/503.http
    errorfile 504 $ERRORS/504.http

frontend quibbix
    bind $LISTEN
    default_backend services

backend services
    balance roundrobin
    # /healthz every 500 ms: a process that fails it twice (stopped, or draining before a
    # stop, which lasts longer) is out within about a second; one that answers it twice is back.
    # A failed connection takes the process out at once, without waiting for the checks.
    option httpchk GET /healthz
    http-check expect status 200
    default-server check inter 500ms fastinter 250ms downinter 500ms fall 2 rise 2 observe layer4 error-limit 1 on-error mark-down
CFG
    n=0
    for backend in "$@"; do
        valid "$backend" || { echo "balance: bad backend address $backend" >&2; exit 2; }
        n=$((n + 1))
        echo "    server service$n $backend"
    done
} >"$CONFIG"

exec "$HAPROXY" -db -f "$CONFIG"
