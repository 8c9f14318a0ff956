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
{
    cat <<CFG
global
    # maxconn follows the file limit HAProxy is given (ulimit -n).

defaults
    mode http
    option http-server-close
    timeout connect 5s
    timeout client 60s
    timeout server 60s
    # A real-time socket stays open as long as the player does.
    timeout tunnel 1h

frontend quibbix
    bind $LISTEN
    default_backend services

backend services
    balance roundrobin
    option httpchk GET /healthz
CFG
    n=0
    for backend in "$@"; do
        valid "$backend" || { echo "balance: bad backend address $backend" >&2; exit 2; }
        n=$((n + 1))
        echo "    server service$n $backend check inter 1s"
    done
} >"$CONFIG"

exec "$HAPROXY" -db -f "$CONFIG"
