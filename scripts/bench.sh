#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests). Optional arguments: benchmark names.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh" -DPIECEWORK_BENCH=ON
bash "$here/scripts/pg.sh" start
cd "$here"
names=("$@")
# bench_workstations needs a database of its own on the command line (README): not run by default.
[ ${#names[@]} -gt 0 ] || names=($(cd build/bench && ls bench_* 2>/dev/null | grep -v '^bench_workstations$'))
for b in "${names[@]}"; do
  echo "== $b"
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$here/build/xdg-runtime" "build/bench/$b" </dev/null
done
