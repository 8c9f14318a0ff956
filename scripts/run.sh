#!/usr/bin/env bash
# `make run`: the service, then one game window against it when a display is available.
# Ctrl+C stops everything this script started.
set -euo pipefail
BUILD=${1:-build}
SERVER="$BUILD/server/app/quibbix-server"
CLIENT="$BUILD/client/app/main/quibbix"
URL="http://127.0.0.1:8765"
mkdir -p .run

if [ ! -x "$SERVER" ]; then
    echo "Nothing to run: $SERVER is not built."
    exit 1
fi

pids=()
stop() {
    trap - INT TERM EXIT
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap 'stop; exit 130' INT TERM
trap stop EXIT

echo "Quibbix service on $URL (data in .run/)."
"$SERVER" serve --data .run &
pids+=($!)

# Wait until the service answers (or has died).
for _ in $(seq 1 100); do
    if ! kill -0 "${pids[0]}" 2>/dev/null; then
        echo "The service did not start (is port 8765 taken?)."
        exit 1
    fi
    if (exec 3<>/dev/tcp/127.0.0.1/8765) 2>/dev/null; then break; fi
    sleep 0.1
done

PLAYERS=${PLAYERS:-2}
if [ -x "$CLIENT" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    if [ "$PLAYERS" = "1" ]; then
        echo "Opening a Quibbix window; Ctrl+C stops the window and the service."
        "$CLIENT" --server "$URL" &
        pids+=($!)
    else
        echo "Opening two Quibbix windows, profiles A and B; Ctrl+C stops them and the service."
        x=0
        for profile in A B; do
            "$CLIENT" --server "$URL" --profile "$profile" &
            pid=$!
            pids+=($pid)
            # Side by side where xdotool can place the windows (X11).
            if command -v xdotool >/dev/null && [ -n "${DISPLAY:-}" ]; then
                wid=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
                [ -n "$wid" ] && xdotool windowmove "$wid" "$x" 0 2>/dev/null || true
            fi
            x=$((x + 480))
        done
    fi
    # The first window closing ends the run as well.
    wait "${pids[1]}" || true
else
    echo "No display here. To play, open a client on a machine with one:"
    echo "    $CLIENT --server $URL [--profile NAME]"
    echo "(a second --profile gives a second player). Ctrl+C stops the service."
    wait "${pids[0]}"
fi
