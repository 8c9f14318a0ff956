#!/usr/bin/env bash
# The idle benchmark: what the real client window costs while nothing moves. A virtual X
# display (Xvfb), the service on a free loopback port with its computer players, one `quibbix`
# window at the default size driven through its test-only control socket: it signs up, is left
# alone in the lobby, asks for a random match (a computer player takes it), opens it and is
# left alone in the game view on the player's turn. For each it prints the share of a core used
# over SECONDS, the frames drawn meanwhile, the median full redraw at the window's size and the
# resident memory.
#
#   bench/window/idle.sh [BUILD] [SECONDS]        (SECONDS defaults to 30)
#
# Every process it starts is stopped on the way out, also on failure or Ctrl+C.
set -euo pipefail
BUILD=$(realpath "${1:-build}")
SECONDS_IDLE=${2:-30}
SERVER="$BUILD/server/app/quibbix-server"
CLIENT="$BUILD/client/app/main/quibbix"
DRIVER="$BUILD/tests/client/app/window_smoke_driver"
for program in "$SERVER" "$CLIENT" "$DRIVER"; do
    [ -x "$program" ] || { echo "idle bench: $program is not built"; exit 1; }
done
command -v Xvfb >/dev/null || { echo "idle bench: Xvfb is missing (make deps)"; exit 1; }

WORK=$(mktemp -d)
client_pid=""
server_pid=""
xvfb_pid=""
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    for pid in $client_pid $server_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
    for pid in $client_pid $server_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
    if [ "$status" != 0 ]; then
        echo "idle bench: failed; the last lines of the logs:"
        tail -n 15 "$WORK"/*.log 2>/dev/null || true
    fi
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

display=""
for n in $(seq 141 190); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "idle bench: no free X display"; exit 1; }
Xvfb "$display" -screen 0 1100x1000x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

port=""
for _ in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
done
[ -n "$port" ] || { echo "idle bench: no free port"; exit 1; }
cat >"$WORK/server.toml" <<TOML
[bots]
enabled = true
min_delay_seconds = 1
max_delay_seconds = 2
random_wait_seconds = 1
TOML
"$SERVER" serve --config "$WORK/server.toml" --data "$WORK/data" --listen "127.0.0.1:$port" --threads 2 \
    >"$WORK/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
    kill -0 "$server_pid" 2>/dev/null || { echo "idle bench: the service did not start"; exit 1; }
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
done

export XDG_DATA_HOME="$WORK/xdg"
QUIBBIX_TEST_CONTROL=1 LANG=en_GB.UTF-8 LC_ALL= LANGUAGE= \
    "$CLIENT" --server "http://127.0.0.1:$port" --profile idle >"$WORK/client.log" 2>&1 &
client_pid=$!
timeout $((SECONDS_IDLE * 2 + 120)) "$DRIVER" idle "$XDG_DATA_HOME/quibbix/idle/control.sock" "$client_pid" "$SECONDS_IDLE"
