#!/usr/bin/env bash
# The smoke run with real windows: a virtual X display (Xvfb), the service on a free loopback
# port, two `quibbix` windows side by side (profiles A and B, British and Irish players), and
# the driver (window_smoke_driver) playing a match through the windows' test-only control
# sockets: both sign up, the windows restart, A asks for a random match and B's request pairs
# them, they take turns for a while and the player to move forfeits; the windows restart once
# more and both lobbies must list the match as settled. Screenshots of both windows at the
# start, mid-match and at the end go to OUT.
#
#   scripts/window-smoke.sh [BUILD] [OUT]        (OUT defaults to BUILD/window-smoke)
#   TURNS=8 scripts/window-smoke.sh build docs/screenshots
#
# Every process it starts is stopped on the way out, also on failure or Ctrl+C.
set -euo pipefail
BUILD=$(realpath "${1:-build}")
OUT=$(realpath -m "${2:-$BUILD/window-smoke}")
TURNS=${TURNS:-6}
SERVER="$BUILD/server/app/quibbix-server"
CLIENT="$BUILD/client/app/main/quibbix"
DRIVER="$BUILD/tests/client/app/window_smoke_driver"
for program in "$SERVER" "$CLIENT" "$DRIVER"; do
    [ -x "$program" ] || { echo "window smoke: $program is not built"; exit 1; }
done
command -v Xvfb >/dev/null || { echo "window smoke: Xvfb is missing (make deps)"; exit 1; }

WORK=$(mktemp -d)
declare -A client_pid=()
server_pid=""
xvfb_pid=""
stop() {
    local pid
    for pid in "${client_pid[@]}" $server_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
    for pid in "${client_pid[@]}" $server_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
}
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    stop
    if [ "$status" != 0 ]; then
        echo "window smoke: failed; the last lines of the logs:"
        tail -n 15 "$WORK"/*.log 2>/dev/null || true
    fi
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display nobody uses.
display=""
for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "window smoke: no free X display"; exit 1; }
Xvfb "$display" -screen 0 1100x1000x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# The service on a free port, without computer players (they would take the waiting player).
port=""
for _ in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
done
[ -n "$port" ] || { echo "window smoke: no free port"; exit 1; }
cat >"$WORK/server.toml" <<EOF
[bots]
enabled = false
EOF
"$SERVER" serve --config "$WORK/server.toml" --data "$WORK/data" --listen "127.0.0.1:$port" --threads 2 \
    >"$WORK/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
    kill -0 "$server_pid" 2>/dev/null || { echo "window smoke: the service did not start"; exit 1; }
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
done

export XDG_DATA_HOME="$WORK/xdg"
declare -A region=([A]=en_GB.UTF-8 [B]=en_IE.UTF-8)
declare -A place=([A]=0 [B]=550)
start_window() {
    local profile=$1
    rm -f "$XDG_DATA_HOME/quibbix/$profile/control.sock"
    QUIBBIX_TEST_CONTROL=1 LANG=${region[$profile]} LC_ALL= LANGUAGE= \
        "$CLIENT" --server "http://127.0.0.1:$port" --profile "$profile" >>"$WORK/client-$profile.log" 2>&1 &
    client_pid[$profile]=$!
    if command -v xdotool >/dev/null; then
        local wid
        wid=$(timeout 10 xdotool search --sync --onlyvisible --pid "${client_pid[$profile]}" 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] && xdotool windowmove "$wid" "${place[$profile]}" 0 2>/dev/null || true
    fi
}
stop_windows() {
    local profile
    for profile in A B; do kill "${client_pid[$profile]}" 2>/dev/null || true; done
    for profile in A B; do wait "${client_pid[$profile]}" 2>/dev/null || true; done
    client_pid=()
}
windows() { start_window A; start_window B; }
drive() {
    timeout 120 "$DRIVER" "$1" "$XDG_DATA_HOME/quibbix/A/control.sock" "$XDG_DATA_HOME/quibbix/B/control.sock" \
        "$OUT" "$TURNS"
}

windows
drive signup
stop_windows   # a second start brings the players' initial data with their rank points
windows
drive play
stop_windows   # and the next start shows what the service settled
windows
drive end
echo "window smoke: passed; screenshots in $OUT"
