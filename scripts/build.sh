#!/usr/bin/env bash
# Configures and builds the program and its tests in build/ (arguments go to CMake's configure
# step, e.g. -DPIECEWORK_BENCH=ON). Needs the packages of scripts/install-deps.sh: run as root it
# installs what is missing first, as an ordinary user it names what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh --ensure
# CI builds with warnings as errors (PIECEWORK_WERROR=1, set by .ci/run).
werror=()
[ "${PIECEWORK_WERROR:-0}" = 1 ] && werror=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}" "$@" >/dev/null
cmake --build build -j "$(nproc)"
