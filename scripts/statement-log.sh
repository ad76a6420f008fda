#!/usr/bin/env bash
# The statements a scripted operator session sends, as the server received them: proof that a change of
# the program's code changed no statement.
#
#   scripts/statement-log.sh record <file>    record the session's statement log into the file
#   scripts/statement-log.sh compare <file>   record it again and compare with the file (exit 1 on a difference)
#
# A fresh database is made from db/schema.sql and db/demo.sql with the demo's "today" fixed at
# 2026-11-20 (the demo's random data has a fixed seed), the server is told to log every statement of
# that database, and build/tests/statement_session (tests/session/statement_session.cpp) plays the
# session with the program's clock and build stamp fixed at that day: login, journal, an entry added,
# changed and deleted, the month rebuilt in the shift timesheet, the workers report previewed. Only
# what legitimately varies is normalised: times, process ids, the database's name, the addresses
# the ODBC driver names its prepared statements and savepoints after, and the object ids of relations
# in the driver's catalog queries (written as the relation's name).
#
# Works on the server of scripts/pg.sh (PIECEWORK_TEST_SERVER or the private one). Needs the program
# built (scripts/build.sh), the server running (scripts/pg.sh start), a role that
# may set log_statement (a superuser: the program's role on the private test server is none, so on
# that server run this as root or as the server's owner, which connects through the server's socket
# as postgres), and read access to the server's log (PG_LOG, default: server.log in its data folder).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/db/login.conf"
mode=${1:-}
file=${2:-}
if [[ ! "$mode" =~ ^(record|compare)$ || -z "$file" ]]; then
  echo "usage: $0 record|compare <file>" >&2
  exit 2
fi
session=$here/build/tests/statement_session
[ -x "$session" ] || { echo "statement-log: build first (scripts/build.sh): $session is missing" >&2; exit 1; }

export PGPASSWORD=$PIECEWORK_DB_PASSWORD PGCLIENTENCODING=UTF8
server=$(bash "$here/scripts/pg.sh" server)
db=stmtlog_$(id -un)_$$
today=2026-11-20
as_program() { psql -h "${server%:*}" -p "${server##*:}" -U "$PIECEWORK_DB_USER" -qAtX -v ON_ERROR_STOP=1 "$@"; }

# Statements only a superuser may send: through the program's role when it is one, otherwise as the
# server's owner through its socket.
# (data_directory is shown to superusers only: PG_DATA names it otherwise)
data_dir=${PG_DATA:-$(as_program -d postgres -c "select setting from pg_settings where name = 'data_directory'")}
as_superuser() {
  if [ "$(as_program -d postgres -c "select rolsuper from pg_roles where rolname = current_user")" = t ]; then
    as_program "$@"
  elif [ "$(id -u)" = 0 ] && [ -n "$data_dir" ]; then
    su postgres -s /bin/bash -c "psql -h '$data_dir' -p ${server##*:} -U postgres -qAtX -v ON_ERROR_STOP=1 $(printf '%q ' "$@")"
  else
    psql -h "$data_dir" -p "${server##*:}" -qAtX -v ON_ERROR_STOP=1 "$@"
  fi
}

log=${PG_LOG:-$data_dir/server.log}
[ -r "$log" ] || { echo "statement-log: cannot read the server's log $log (set PG_LOG)" >&2; exit 1; }

# Only the database this run made goes: the trap is set once it exists and is this run's.
cleanup() { as_program -d postgres -c "drop database if exists $db with (force)" >/dev/null 2>&1 || true; }

as_program -d postgres -c "create database $db"
trap cleanup EXIT
sed "s/current_date/date '$today'/g" "$here/db/demo.sql" | as_program -d "$db" -f "$here/db/schema.sql" -f -
as_superuser -d postgres -c "alter database $db set log_statement = 'all'"

start=$(stat -c %s "$log")
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$here/build/xdg-runtime} "$session" "$db" "$server" >&2
relations=$(mktemp)
as_program -d "$db" -F ' ' -c "select c.oid, n.nspname || '.' || c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace" >"$relations"
cleanup

# The log's entries of the database's sessions: a line starting with the time and [pid] opens an
# entry, the lines that follow without them continue it. Only this database logs its statements, so a
# session that logged a statement is one of its sessions; every entry of such a session is kept.
recorded=$(mktemp)
tail -c +$((start + 1)) "$log" | awk -v db="$db" -v relations="$relations" '
  BEGIN { while ((getline line < relations) > 0) { split(line, r, " "); relation[r[1]] = r[2] } }
  {
    while (match($0, /c\.oid = [0-9]+/)) {
      oid = substr($0, RSTART + 8, RLENGTH - 8)
      $0 = substr($0, 1, RSTART - 1) "c.oid = <" (oid in relation ? relation[oid] : "oid") ">" substr($0, RSTART + RLENGTH)
    }
    gsub(/_PLAN0x[0-9a-f]+/, "_PLAN<address>"); gsub(/_EXEC_SVP_0x[0-9a-f]+/, "_EXEC_SVP_<address>") }
  /^[0-9-]+ [0-9:.]+ [A-Z]+ \[[0-9]+\] / {
    pid = $4; gsub(/[][]/, "", pid)
    text = $0; sub(/^[0-9-]+ [0-9:.]+ [A-Z]+ \[[0-9]+\] /, "", text)
    if (text ~ /^LOG:  (statement|execute [^:]*):/) mine[pid] = 1
    gsub(db, "<database>", text)
    order[++entries] = pid; texts[entries] = text "\n"
    next
  }
  entries { texts[entries] = texts[entries] $0 "\n" }
  END { for (i = 1; i <= entries; ++i) if (order[i] in mine) printf "%s", texts[i] }
' >"$recorded"
rm -f "$relations"
[ -s "$recorded" ] || { echo "statement-log: no statement of $db found in $log" >&2; rm -f "$recorded"; exit 1; }

if [ "$mode" = record ]; then
  mv "$recorded" "$file"
  echo "statement-log: $(grep -c '^LOG:  \(statement\|execute\)' "$file") statements recorded in $file" >&2
else
  if diff -u "$file" "$recorded"; then
    echo "statement-log: the same statements as $file" >&2
    rm -f "$recorded"
  else
    echo "statement-log: the statements differ from $file (new log: $recorded)" >&2
    exit 1
  fi
fi
