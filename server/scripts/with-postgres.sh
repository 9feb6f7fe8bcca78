#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster: initdb into a temp
# directory, a private unix socket (no TCP port), removed afterwards. The
# command finds the cluster in ORVANE_TEST_POSTGRES. initdb and pg_ctl refuse
# to run as root, so as root the cluster belongs to `nobody`.
set -euo pipefail

BIN=${ORVANE_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
if [ -z "$BIN" ] || [ ! -x "$BIN/initdb" ]; then
    echo "PostgreSQL server binaries not found (Debian package postgresql)" >&2
    exit 1
fi

TMP=$(mktemp -d /tmp/orvane-pg.XXXXXX)
PORT=$((20000 + RANDOM % 20000))
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
cleanup() {
    as_owner "$BIN/pg_ctl" -D "$TMP/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$TMP"
}
trap cleanup EXIT INT TERM
if [ "$(id -u)" -eq 0 ]; then chown nobody "$TMP"; fi
chmod 700 "$TMP"

as_owner "$BIN/initdb" -D "$TMP/data" -U orvane --auth=trust -E UTF8 --no-sync >"$TMP/initdb.log" 2>&1 \
    || { cat "$TMP/initdb.log" >&2; exit 1; }
# Durability of the cluster itself is not under test: a killed backend loses
# nothing PostgreSQL committed, with or without fsync.
as_owner "$BIN/pg_ctl" -D "$TMP/data" -l "$TMP/server.log" -w -t 60 \
    -o "-p $PORT -k $TMP -c listen_addresses='' -c fsync=off -c max_connections=300" start >/dev/null \
    || { cat "$TMP/server.log" >&2; exit 1; }

export ORVANE_TEST_POSTGRES="postgres://orvane@localhost/postgres?host=$TMP&port=$PORT"
"$@"
