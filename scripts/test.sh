#!/usr/bin/env bash
# Builds the program and runs every test against a private PostgreSQL server.
# Installs what it needs first (Debian packages, the ODBC driver registration).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/pg.sh start
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
cd build
ctest --output-on-failure -j 2 "$@"
