#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL cluster: initdb into a temporary folder, a free
# port, the socket in that folder. QUIBBIX_TEST_PG holds the connection address for the
# command. The cluster is stopped and removed when the command ends, also when it fails.
set -euo pipefail

PGBIN=""
for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && PGBIN="$d"
done
if [ -z "$PGBIN" ]; then
    echo "with-postgres: no PostgreSQL server found; PostgreSQL tests will be skipped" >&2
    exec "$@"
fi

DIR=$(mktemp -d /tmp/quibbix-pg.XXXXXX)
RUNAS=()
if [ "$(id -u)" -eq 0 ]; then
    # initdb refuses to run as root: the cluster belongs to the postgres user.
    chown postgres "$DIR"
    RUNAS=(runuser -u postgres --)
fi

# The server listens on no TCP address (listen_addresses=''): the port only names the socket
# file inside our own folder, so the fixed fallback cannot collide with another run.
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 55432)

cleanup() {
    "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$DIR"
}
# A signal ends the script (and so runs the EXIT trap) instead of returning to the wait.
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"${RUNAS[@]}" "$PGBIN/initdb" -D "$DIR/data" -U quibbix --auth=trust -E UTF8 --no-locale >"$DIR/initdb.log" 2>&1 \
    || { cat "$DIR/initdb.log" >&2; exit 1; }
"${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -l "$DIR/server.log" -w \
    -o "-k $DIR -p $PORT -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null \
    || { cat "$DIR/server.log" >&2; exit 1; }
"${RUNAS[@]}" "$PGBIN/createdb" -h "$DIR" -p "$PORT" -U quibbix quibbix_test

export QUIBBIX_TEST_PG="postgresql://quibbix@/quibbix_test?host=$DIR&port=$PORT"
echo "with-postgres: cluster on $DIR port $PORT"
set +e
"$@"
rc=$?
exit $rc
