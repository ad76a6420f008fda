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
bash "$here/scripts/build.sh"
cd "$here"
export PGPASSWORD=tavresk
psql -h 127.0.0.1 -U sys -d postgres -qX -c "drop database if exists venor_erp with (force)" -c "create database venor_erp"
psql -h 127.0.0.1 -U sys -d venor_erp -qX -v ON_ERROR_STOP=1 -f db/schema.sql -f db/demo.sql
exec ./build/piecework "$@"
