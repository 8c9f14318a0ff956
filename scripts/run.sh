#!/usr/bin/env bash
# Starts what exists today: the service. The game client has no program of its own yet (the UI
# toolkit demo is build/platform/window/demo/quibbix-uikit-demo).
set -euo pipefail
BUILD=${1:-build}
mkdir -p .run
if [ -x "$BUILD/server/app/quibbix-server" ]; then
    echo "Quibbix service on http://127.0.0.1:8765 (data in .run/); Ctrl-C stops it."
    exec "$BUILD/server/app/quibbix-server" serve --data .run
fi
echo "quibbix-server was not built; run \`make build\` and look at its errors." >&2
exit 1
