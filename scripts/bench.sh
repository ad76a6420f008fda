#!/usr/bin/env bash
# Builds and runs the benchmarks at full size, printing their tables and goal lines (the tests run
# each at its small size: ctest -L bench).
#   scripts/bench.sh [--small] [name ...]    names as bench_journal or journal; none: every benchmark
# Exit status 1 when a benchmark failed or its results did not agree. They work on the private server
# of scripts/pg.sh (or PIECEWORK_TEST_SERVER), started before the build so that a problem shows at once.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh" --ensure
bash "$here/scripts/pg.sh" start
bash "$here/scripts/build.sh"
cd "$here"
options=()
names=()
for arg in "$@"; do
  case "$arg" in
    --small) options+=(--small) ;;
    *) names+=("bench_${arg#bench_}") ;;
  esac
done
# Every benchmark executable (build/bench also holds CMake's folders named after them).
[ ${#names[@]} -gt 0 ] || names=($(find build/bench -maxdepth 1 -type f -executable -name 'bench_*' -printf '%f\n' | sort))
failed=()
for b in "${names[@]}"; do
  echo "== $b"
  if [ ! -x "build/bench/$b" ]; then
    echo "bench: no benchmark $b" >&2
    failed+=("$b")
    continue
  fi
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$here/build/xdg-runtime" "build/bench/$b" "${options[@]}" </dev/null \
    || failed+=("$b")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
