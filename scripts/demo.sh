#!/usr/bin/env bash
# Builds the program, loads the sample plant into the local database venor_erp and starts the
# program with no arguments (the built-in connection string, server 127.0.0.1).
# Under CI (CI=true) it does nothing.
set -euo pipefail
if [ "${CI:-}" = "true" ]; then
  echo "demo: not run under CI"
  exit 0
fi
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/db/login.conf"
bash "$here/scripts/build.sh"
bash "$here/scripts/pg.sh" start
cd "$here"
export PGPASSWORD=$PIECEWORK_DB_PASSWORD
db=(psql -h 127.0.0.1 -U "$PIECEWORK_DB_USER" -qX -v ON_ERROR_STOP=1)
"${db[@]}" -d postgres -c "drop database if exists venor_erp with (force)" -c "create database venor_erp"
"${db[@]}" -d venor_erp -f db/schema.sql -f db/demo.sql
exec ./build/piecework "$@"
