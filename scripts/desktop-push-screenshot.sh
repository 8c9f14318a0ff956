#!/bin/bash
# A desktop notification under a real session, as a screenshot: Xvfb, a session bus, the dunst
# notification daemon, the service and one quibbix window; a push is posted to the window's
# device through the relay and the whole screen is captured.
#
#   scripts/desktop-push-screenshot.sh "Bob has invited you to a game" docs/screenshots/push-desktop-en.png
#
# Needs dunst and ImageMagick's `import` besides the project's packages (not part of `make deps`).
set -euo pipefail
TEXT=${1:?the notification text}
OUT=$(realpath -m "${2:?the PNG to write}")
B=$(realpath "${BUILD:-build}")
W=$(mktemp -d)
PORT=${PORT:-8791}
APP_ID=9f1c2a4e-7b3d-4c59-a8e2-5d6f0b1c3e47

Xvfb :57 -screen 0 900x900x24 >"$W/xvfb.log" 2>&1 &
XPID=$!
"$B/server/app/quibbix-server" serve --data "$W/data" --listen "127.0.0.1:$PORT" --threads 2 >"$W/server.log" 2>&1 &
SPID=$!
trap 'kill $SPID $XPID 2>/dev/null || true; rm -rf "$W"' EXIT
sleep 1
export DISPLAY=:57 W B PORT TEXT OUT APP_ID
dbus-run-session -- bash -c '
set -euo pipefail
dunst -config /dev/null >"$W/dunst.log" 2>&1 &
DP=$!
sleep 1
XDG_DATA_HOME="$W/xdg" "$B/client/app/main/quibbix" --server "http://127.0.0.1:$PORT" --profile desk >"$W/client.log" 2>&1 &
CP=$!
sleep 4
KEY=$(cat "$W/xdg/quibbix/desk/push-device-key")
PUSHID=$(python3 -c "import hashlib,sys;h=hashlib.sha256(sys.argv[1].encode()).hexdigest()[:32];print(\"-\".join([h[:8],h[8:12],h[12:16],h[16:20],h[20:]]))" "$KEY")
SESSION=$(curl -s -X POST "http://127.0.0.1:$PORT/api/v1/call" -H "Content-Type: application/json" \
  -d "{\"service\":\"authentication\",\"operation\":\"AUTHENTICATE\",\"data\":{\"authenticationType\":\"Anonymous\",\"externalId\":\"screenshot-sender-1\",\"authenticationToken\":\"\",\"profileId\":\"\",\"forceCreate\":true}}" |
  python3 -c "import json,sys;print(json.load(sys.stdin)[\"data\"][\"sessionId\"])")
BODY=$(python3 -c "import json,sys;print(json.dumps({\"app_id\":sys.argv[1],\"contents\":{\"en\":sys.argv[2]},\"include_player_ids\":[sys.argv[3]]}))" "$APP_ID" "$TEXT" "$PUSHID")
curl -s -X POST "http://127.0.0.1:$PORT/api/v1/notifications" -H "Authorization: Bearer $SESSION" \
  -H "Content-Type: application/json" -d "$BODY" >/dev/null
sleep 2
import -window root "$OUT"
kill $CP $DP
'
echo "wrote $OUT"
