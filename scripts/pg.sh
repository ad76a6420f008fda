#!/usr/bin/env bash
# Private PostgreSQL 15 server for the tests and the demo: 127.0.0.1:5432 (the program's fixed
# port), role sys with the program's password. Data lives in $PG_DIR (default build/pgdata).
#   scripts/pg.sh start   start (or reuse) the server
#   scripts/pg.sh stop    stop it
#   scripts/pg.sh status
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
PG_DIR=${PG_DIR:-$here/build/pgdata}
bin=/usr/lib/postgresql/15/bin
as_pg() { if [ "$(id -u)" = 0 ]; then su postgres -s /bin/bash -c "$*"; else bash -c "$*"; fi; }

running() { [ -f "$PG_DIR/postmaster.pid" ] && as_pg "$bin/pg_ctl -D '$PG_DIR' status" >/dev/null 2>&1; }

case "${1:-start}" in
start)
  if running; then exit 0; fi
  # A server already serving the program's role on the program's port (another checkout's) is used as it is.
  if PGPASSWORD=tavresk PGCONNECT_TIMEOUT=3 psql -h 127.0.0.1 -p 5432 -U sys -d postgres -qAtX -c 'select 1' >/dev/null 2>&1; then
    exit 0
  fi
  # The packaged cluster would hold port 5432.
  if command -v pg_lsclusters >/dev/null && pg_lsclusters -h 2>/dev/null | grep -q ' 5432 online'; then
    pg_lsclusters -h | awk '$3==5432 && $4=="online" {print $1, $2}' | while read -r v n; do pg_ctlcluster "$v" "$n" stop; done
  fi
  if [ ! -f "$PG_DIR/PG_VERSION" ]; then
    mkdir -p "$PG_DIR"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$PG_DIR"
    chmod 700 "$PG_DIR"
    as_pg "$bin/initdb -D '$PG_DIR' -E UTF8 --locale=C.UTF-8 -U postgres --auth-local=trust --auth-host=scram-sha-256" >/dev/null
  fi
  # The folder above the data must be reachable by the postgres user.
  d=$PG_DIR; while [ "$d" != / ]; do d=$(dirname "$d"); chmod o+x "$d" 2>/dev/null || true; done
  as_pg "$bin/pg_ctl -D '$PG_DIR' -l '$PG_DIR/server.log' -o \"-c listen_addresses=127.0.0.1 -p 5432 -k '$PG_DIR' -c max_connections=200 -c fsync=off -c synchronous_commit=off -c full_page_writes=off\" -w start" >/dev/null
  as_pg "psql -h '$PG_DIR' -U postgres -d postgres -qAt -c \"select 1 from pg_roles where rolname='sys'\"" | grep -q 1 ||
    as_pg "psql -h '$PG_DIR' -U postgres -d postgres -q -c \"create role sys login superuser password 'tavresk'\""
  ;;
stop)
  if running; then as_pg "$bin/pg_ctl -D '$PG_DIR' -m fast -w stop" >/dev/null; fi
  ;;
status)
  if running; then echo running; else echo stopped; exit 1; fi
  ;;
*) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac
