#!/usr/bin/env bash
# Builds the program and runs every test against a private PostgreSQL server.
# Installs what it needs first (Debian packages, the ODBC driver registration).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh"
cd "$here/build"
ctest --output-on-failure -j 2 "$@"
