#!/usr/bin/env bash
# Starts what exists so far; grows with the service and the client.
set -euo pipefail
BUILD=${1:-build}
mkdir -p .run
if [ -x "$BUILD/server/app/quibbix-server" ]; then
    echo "Quibbix service on http://127.0.0.1:8765 (data in .run/); Ctrl-C stops it."
    exec "$BUILD/server/app/quibbix-server" serve --data .run
fi
echo "Nothing to run yet: the service and the client are still being built."
