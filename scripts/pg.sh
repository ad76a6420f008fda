#!/usr/bin/env bash
# The private PostgreSQL 15 server of the tests, the demo and the benchmarks, on a port of its own
# (db/test-server.conf: 127.0.0.1:25432), never the 5432 of a site's server or of the system's own
# cluster. It has the program's role (db/login.conf), which may create databases but is no superuser.
# Data lives in $PG_DIR (default build/pgdata). A server this script did not start is never stopped or
# changed.
#
# PIECEWORK_TEST_SERVER (host:port) names the server instead: on this machine's 127.0.0.1 a private
# server is started there when nothing listens on that port; a server that lets the role in is used
# as it is.
#   scripts/pg.sh start   start the private server (or use the one named, when it takes the role)
#   scripts/pg.sh stop    stop this script's server (the one in $PG_DIR, nothing else)
#   scripts/pg.sh status
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/db/login.conf"
. "$here/db/test-server.conf"
PG_DIR=${PG_DIR:-$here/build/pgdata}
bin=/usr/lib/postgresql/15/bin
server=${PIECEWORK_TEST_SERVER:-$PIECEWORK_DEFAULT_TEST_SERVER}
host=${server%:*}
port=${server##*:}
if [[ "$server" != *:* || ! "$port" =~ ^[0-9]+$ ]]; then
  echo "pg.sh: PIECEWORK_TEST_SERVER=$server is not host:port" >&2
  exit 2
fi
as_pg() { if [ "$(id -u)" = 0 ]; then su postgres -s /bin/bash -c "$*"; else bash -c "$*"; fi; }

running() { [ -f "$PG_DIR/postmaster.pid" ] && as_pg "$bin/pg_ctl -D '$PG_DIR' status" >/dev/null 2>&1; }
running_port() { sed -n 4p "$PG_DIR/postmaster.pid"; }

serves_role() {
  PGPASSWORD=$PIECEWORK_DB_PASSWORD PGCONNECT_TIMEOUT=3 \
    psql -h "$host" -p "$port" -U "$PIECEWORK_DB_USER" -d postgres -qAtX -c 'select 1' >/dev/null 2>&1
}

port_taken() {
  (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null
}

# The port is held by something this script cannot use: say what and how to get out of the way.
explain_taken_port() {
  cat >&2 <<MSG
pg.sh: $host:$port is taken by a server that does not let the role "$PIECEWORK_DB_USER" in with the
program's password (db/login.conf). It is left as it is. Either let the tests use another port, e.g.
  PIECEWORK_TEST_SERVER=127.0.0.1:$((port + 1)) bash scripts/test.sh
or let that server serve the tests: as its superuser run
  create role $PIECEWORK_DB_USER login createdb password '$PIECEWORK_DB_PASSWORD';
and allow password logins from this machine in its pg_hba.conf.
MSG
}

case "${1:-start}" in
start)
  if running; then
    [ "$(running_port)" = "$port" ] && exit 0
    echo "pg.sh: the server in $PG_DIR listens on port $(running_port), not $port: scripts/pg.sh stop it first" >&2
    exit 1
  fi
  # A server already at that address that takes the program's role is used as it is.
  if serves_role; then exit 0; fi
  if port_taken; then
    explain_taken_port
    exit 1
  fi
  if [ "$host" != 127.0.0.1 ]; then
    echo "pg.sh: nothing answers at $host:$port (PIECEWORK_TEST_SERVER); a private server is started only on 127.0.0.1" >&2
    exit 1
  fi
  if [ ! -x "$bin/pg_ctl" ]; then
    echo "pg.sh: PostgreSQL 15 is not installed; run once as root: sudo bash scripts/install-deps.sh" >&2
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
  as_pg "psql -h '$PG_DIR' -p $port -U postgres -d postgres -qAtX -c \"select 1 from pg_roles where rolname='$PIECEWORK_DB_USER'\"" | grep -q 1 ||
    as_pg "psql -h '$PG_DIR' -p $port -U postgres -d postgres -qX -c \"create role $PIECEWORK_DB_USER login createdb password '$PIECEWORK_DB_PASSWORD'\""
  ;;
stop)
  if running; then as_pg "$bin/pg_ctl -D '$PG_DIR' -m fast -w stop" >/dev/null; fi
  ;;
status)
  if running; then echo "running on $host:$port"; else echo stopped; exit 1; fi
  ;;
server)
  # The server the tests and the demo use, as host:port (for the other scripts).
  echo "$server"
  ;;
*) echo "usage: $0 start|stop|status|server" >&2; exit 2 ;;
esac
