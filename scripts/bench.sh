#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests). Optional arguments: benchmark names.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/pg.sh start
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
names=("$@")
[ ${#names[@]} -gt 0 ] || names=($(cd build/bench && ls bench_* 2>/dev/null))
for b in "${names[@]}"; do
  echo "== $b"
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$here/build/xdg-runtime" "build/bench/$b"
done
