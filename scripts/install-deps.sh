#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on a Debian 12 machine (as root).
# Idempotent: packages already present are not fetched again.
set -euo pipefail

packages=(qt6-base-dev libqt6sql6-odbc odbc-postgresql unixodbc unixodbc-dev postgresql
  libxlsxwriter-dev cmake ninja-build g++ fonts-dejavu-core fonts-liberation qt6-translations-l10n
  xvfb xdotool imagemagick poppler-utils python3-openpyxl)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The program names its driver "PostgreSQL UNICODE"; unixODBC matches driver names without regard
# to case, so the packaged "PostgreSQL Unicode" section serves it. Make sure that section exists
# and that the driver writes no trace files.
ini=/etc/odbcinst.ini
so=$(find /usr/lib -name psqlodbcw.so 2>/dev/null | head -n 1)
if ! grep -qi '^\[PostgreSQL Unicode\]' "$ini" 2>/dev/null; then
  printf '\n[PostgreSQL Unicode]\nDescription=PostgreSQL ODBC driver (Unicode version)\nDriver=%s\nSetup=libodbcpsqlS.so\nDebug=0\nCommLog=0\nUsageCount=1\n' "$so" >>"$ini"
fi
/usr/bin/python3 - "$ini" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path).read()
out, section = [], None
for line in text.splitlines():
    m = re.match(r'\s*\[(.*)\]\s*$', line)
    if m:
        section = m.group(1).strip().lower()
    elif section == 'postgresql unicode' and re.match(r'\s*(CommLog|Debug)\s*=', line, re.I):
        key = line.split('=')[0].strip()
        line = f'{key}=0'
    out.append(line)
open(path, 'w').write('\n'.join(out) + '\n')
PY
