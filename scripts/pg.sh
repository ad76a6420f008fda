#!/usr/bin/env bash
# Private PostgreSQL 15 server for the tests and the demo on 127.0.0.1:5432 (the program's fixed
# port), with the program's role (db/login.conf), which may create databases but is no superuser.
# Data lives in $PG_DIR (default build/pgdata). A server this script did not start is never stopped
# or changed.
#   scripts/pg.sh start   start this server, or use a server already on 5432 that takes the role
#   scripts/pg.sh stop    stop this server (the one in $PG_DIR, nothing else)
#   scripts/pg.sh status
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/db/login.conf"
PG_DIR=${PG_DIR:-$here/build/pgdata}
bin=/usr/lib/postgresql/15/bin
port=5432
as_pg() { if [ "$(id -u)" = 0 ]; then su postgres -s /bin/bash -c "$*"; else bash -c "$*"; fi; }

running() { [ -f "$PG_DIR/postmaster.pid" ] && as_pg "$bin/pg_ctl -D '$PG_DIR' status" >/dev/null 2>&1; }

serves_role() {
  PGPASSWORD=$PIECEWORK_DB_PASSWORD PGCONNECT_TIMEOUT=3 \
    psql -h 127.0.0.1 -p $port -U "$PIECEWORK_DB_USER" -d postgres -qAtX -c 'select 1' >/dev/null 2>&1
}

port_taken() {
  (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null
}

# The port is held by something this script cannot use: say what and how to get out of the way.
explain_taken_port() {
  local stop_it="stop the program that listens on it (ss -ltnp 'sport = :$port' shows it)"
  local cluster
  cluster=$(pg_lsclusters -h 2>/dev/null | awk -v p=$port '$3 == p && $4 ~ /^online/ {print $1, $2; exit}' || true)
  if [ -n "$cluster" ]; then
    stop_it="stop it while you test: pg_ctlcluster $cluster stop (as root; start it again afterwards)"
  fi
  cat >&2 <<MSG
pg.sh: port $port on 127.0.0.1 is taken by a server that does not let the role
"$PIECEWORK_DB_USER" in with the program's password (db/login.conf). It is left as it is.
Two ways out:
  1. $stop_it,
     then run this again: a private server is started in $PG_DIR;
  2. or let that server serve the tests: as its superuser run
       create role $PIECEWORK_DB_USER login createdb password '$PIECEWORK_DB_PASSWORD';
     (alter role, if the role exists), and allow password logins from 127.0.0.1 in its pg_hba.conf.
MSG
}

case "${1:-start}" in
start)
  if running; then exit 0; fi
  # A server already on the program's port that takes the program's role is used as it is.
  if serves_role; then exit 0; fi
  if port_taken; then
    explain_taken_port
    exit 1
  fi
  if [ ! -f "$PG_DIR/PG_VERSION" ]; then
    mkdir -p "$PG_DIR"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$PG_DIR"
    chmod 700 "$PG_DIR"
  fi
  # Run by root, the server runs as postgres, which must be let through the folders above the data.
  if [ "$(id -u)" = 0 ]; then
    d=
    for part in $(dirname "$PG_DIR" | tr / ' '); do
      d=$d/$part
      if ! su postgres -s /bin/sh -c "test -x '$d'"; then
        chmod o+x "$d"
        echo "pg.sh: $d may now be passed through by every user (o+x), so that postgres reaches $PG_DIR"
      fi
    done
  fi
  if [ ! -f "$PG_DIR/PG_VERSION" ]; then
    as_pg "$bin/initdb -D '$PG_DIR' -E UTF8 --locale=C.UTF-8 -U postgres --auth-local=trust --auth-host=scram-sha-256" >/dev/null
  fi
  as_pg "$bin/pg_ctl -D '$PG_DIR' -l '$PG_DIR/server.log' -o \"-c listen_addresses=127.0.0.1 -p $port -k '$PG_DIR' -c max_connections=200 -c fsync=off -c synchronous_commit=off -c full_page_writes=off\" -w start" >/dev/null
  as_pg "psql -h '$PG_DIR' -U postgres -d postgres -qAtX -c \"select 1 from pg_roles where rolname='$PIECEWORK_DB_USER'\"" | grep -q 1 ||
    as_pg "psql -h '$PG_DIR' -U postgres -d postgres -qX -c \"create role $PIECEWORK_DB_USER login createdb password '$PIECEWORK_DB_PASSWORD'\""
  ;;
stop)
  if running; then as_pg "$bin/pg_ctl -D '$PG_DIR' -m fast -w stop" >/dev/null; fi
  ;;
status)
  if running; then echo running; else echo stopped; exit 1; fi
  ;;
*) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac
