#!/usr/bin/env bash
# Builds the program, loads the sample plant into a database of its own (piecework_demo, or
# PIECEWORK_DEMO_DB) on the private server of scripts/pg.sh and starts the program on it. A database of
# that name is dropped and made again only when it carries the demo's marker (the table
# public.piecework_scratch naming scripts/demo.sh): one the demo did not make is left as it is.
# Under CI (CI=true) it does nothing.
set -euo pipefail
if [ "${CI:-}" = "true" ]; then
  echo "demo: not run under CI"
  exit 0
fi
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/db/login.conf"
bash "$here/scripts/install-deps.sh" --ensure
bash "$here/scripts/pg.sh" start
bash "$here/scripts/build.sh"
cd "$here"
server=$(bash scripts/pg.sh server)
db=${PIECEWORK_DEMO_DB:-piecework_demo}
if [[ ! "$db" =~ ^[a-z_][a-z0-9_]*$ ]]; then
  echo "demo: PIECEWORK_DEMO_DB=$db: lower-case letters, digits and _ only" >&2
  exit 2
fi
marker=scripts/demo.sh
export PGPASSWORD=$PIECEWORK_DB_PASSWORD
psql_on() { psql -h "${server%:*}" -p "${server##*:}" -U "$PIECEWORK_DB_USER" -qAtX -v ON_ERROR_STOP=1 "$@"; }

if [ "$(psql_on -d postgres -c "select count(*) from pg_database where datname = '$db'")" = 1 ]; then
  mine=0
  if [ "$(psql_on -d "$db" -c "select to_regclass('public.piecework_scratch') is not null")" = t ]; then
    mine=$(psql_on -d "$db" -c "select count(*) from public.piecework_scratch where made_by = '$marker'")
  fi
  if [ "$mine" != 1 ]; then
    echo "demo: the database $db on $server was not made by the demo (it lacks the demo's marker);" >&2
    echo "      it is left as it is. Name another: PIECEWORK_DEMO_DB=my_demo bash scripts/demo.sh" >&2
    exit 1
  fi
  psql_on -d postgres -c "drop database $db with (force)"
fi
psql_on -d postgres -c "create database $db"
psql_on -d "$db" -c "create table public.piecework_scratch (made_by text not null);
                     insert into public.piecework_scratch values ('$marker')"
psql_on -d "$db" -f db/schema.sql -f db/demo.sql
echo "demo: the sample plant is in $db on $server; access code 7395"
exec ./build/piecework "$db" "$server" "$@"
