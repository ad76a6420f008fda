#!/usr/bin/env bash
# Configures and builds the program and its tests in build/ (arguments go to CMake's configure
# step, e.g. -DPIECEWORK_BENCH=ON). Needs the packages of scripts/install-deps.sh: run as root it
# installs what is missing first, as an ordinary user it names what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
if ! bash scripts/install-deps.sh --check >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    bash scripts/install-deps.sh
  else
    bash scripts/install-deps.sh --check >&2 || true
    echo "build: run once as root: sudo bash scripts/install-deps.sh" >&2
    exit 1
  fi
fi
# CI builds with warnings as errors (PIECEWORK_WERROR=1, set by .ci/run).
werror=()
[ "${PIECEWORK_WERROR:-0}" = 1 ] && werror=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}" "$@" >/dev/null
cmake --build build -j "$(nproc)"
