#!/usr/bin/env bash
# Builds the program and runs every test against the private PostgreSQL server (scripts/pg.sh), which
# is started first, so that a problem with it shows before minutes of building. Arguments go to
# ctest. Works as an ordinary user once scripts/install-deps.sh has run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scripts/check-structure.py"
bash "$here/scripts/install-deps.sh" --ensure
bash "$here/scripts/pg.sh" start
bash "$here/scripts/build.sh"
cd "$here/build"
ctest --output-on-failure -j 2 "$@"
