#!/usr/bin/env bash
# Installs what building, testing, the demo and packaging need on a Debian 12 machine, and registers
# the ODBC driver name the program connects through. Run it once as root; building and testing then
# work as an ordinary user.
#   scripts/install-deps.sh           install what is missing (as root)
#   scripts/install-deps.sh --check   exit status 0 when nothing is missing (any user)
#   scripts/install-deps.sh --ensure  nothing when nothing is missing; otherwise install it when run
#                                     as root, or name it and fail (what the other scripts run first)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# zlib1g-dev: xlsxwriter.pc asks for -lz, which Debian's libxlsxwriter-dev does not bring along.
# libqt6opengl6-dev: Qt6Charts' CMake package needs Qt6OpenGL's, which qt6-charts-dev does not bring.
# libpq-dev: the tests build their databases and fixtures over libpq (the program itself uses ODBC).
# pgbouncer: the tests run the program behind a connection pooler, as sites with many workstations do.
packages=(qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-odbc odbc-postgresql unixodbc unixodbc-dev postgresql
  libxlsxwriter-dev zlib1g-dev libpq-dev pgbouncer cmake ninja-build g++ pkg-config dpkg-dev file desktop-file-utils
  fonts-dejavu-core fonts-liberation qt6-translations-l10n
  xvfb xdotool imagemagick poppler-utils python3-openpyxl)
driver=$here/packaging/odbc-driver

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${1:-}" = "--ensure" ]; then
  bash "$0" --check >/dev/null && exit 0
  if [ "$(id -u)" != 0 ]; then
    bash "$0" --check >&2 || true
    echo "run once as root: sudo bash scripts/install-deps.sh" >&2
    exit 1
  fi
  exec bash "$0"
fi

if [ "${1:-}" = "--check" ]; then
  ok=true
  if [ ${#missing[@]} -gt 0 ]; then
    echo "missing packages: ${missing[*]}"
    ok=false
  fi
  if ! "$driver" check 2>/dev/null; then
    echo "the ODBC driver \"PostgreSQL UNICODE\" is not registered with CommLog=0 and Debug=0"
    ok=false
  fi
  $ok
  exit
fi

if [ "$(id -u)" != 0 ]; then
  echo "install-deps: run as root: sudo bash scripts/install-deps.sh" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
"$driver" register
