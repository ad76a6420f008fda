#!/usr/bin/env bash
# Builds the program and runs every test against the private PostgreSQL server (scripts/pg.sh).
# Arguments go to ctest. Works as an ordinary user once scripts/install-deps.sh has run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scripts/check-structure.py"
bash "$here/scripts/build.sh"
bash "$here/scripts/pg.sh" start
cd "$here/build"
ctest --output-on-failure -j 2 "$@"
