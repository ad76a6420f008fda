#!/usr/bin/env bash
# The driver registration the package's installation runs, on private copies of odbcinst.ini: the
# driver name resolves afterwards, CommLog and Debug are 0 in its section, no other line changes,
# and taking an added section away restores the file.
set -euo pipefail
helper=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ODBCSYSINI=$work
ini=$work/odbcinst.ini
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# What the driver manager makes of the program's driver name: a driver that tries to connect (to a
# port where nothing listens) says "Connection refused"; an unknown name says so instead.
resolves() {
    local answer
    answer=$(isql -v -k "DRIVER={PostgreSQL UNICODE};SERVER=127.0.0.1;PORT=9;DATABASE=x;UID=x;PWD=x" </dev/null 2>&1 || true)
    grep -qi 'refused\|could not connect' <<<"$answer"
}

# Debian's registration as odbc-postgresql writes it, with another driver that logs on purpose.
cat >"$ini" <<'INI'
[PostgreSQL ANSI]
Description=PostgreSQL ODBC driver (ANSI version)
Driver=psqlodbca.so
Setup=libodbcpsqlS.so
Debug=0
CommLog=1
UsageCount=1

[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode version)
Driver=psqlodbcw.so
Setup=libodbcpsqlS.so
Debug=1
CommLog=1
UsageCount=1
INI
cp "$ini" "$work/before"
"$helper" present || fail "Debian's \"PostgreSQL Unicode\" section is not taken for the program's driver name"
"$helper" check && fail "check passes while the section logs"
"$helper" register
"$helper" check || fail "check fails after register"
expected=$(sed '13s/Debug=1/Debug=0/;14s/CommLog=1/CommLog=0/' "$work/before")
[ "$(cat "$ini")" = "$expected" ] || fail "register changed more than the section's Debug and CommLog: $(diff "$work/before" "$ini")"
resolves || fail "the driver name does not resolve through Debian's section"

# Systems without the driver's name (a site's own file; Debian's file, which ends with a blank line,
# with its Unicode section taken out): the section is added, and taken away again without a trace.
site=$'; site drivers\n[MySQL]\nDriver = /opt/mysql/libmyodbc.so\nCommLog = 1\n'
debian_ansi_only=$'[PostgreSQL ANSI]\nDriver=psqlodbca.so\nSetup=libodbcpsqlS.so\nDebug=0\nCommLog=1\nUsageCount=1\n\n'
for original in "$site" "$debian_ansi_only"; do
    printf '%s' "$original" >"$ini"
    cp "$ini" "$work/before"
    "$helper" present && fail "a missing section is reported present"
    resolves && fail "the driver name resolves before it is registered"
    "$helper" register >/dev/null
    "$helper" check || fail "check fails after the section was added"
    resolves || fail "the added section does not resolve"
    grep -q '^CommLog *= *1$' "$ini" || fail "register touched another driver's section"
    cp "$ini" "$work/registered"
    "$helper" register >/dev/null
    cmp -s "$ini" "$work/registered" || fail "a second register changed the file"
    "$helper" unregister
    cmp -s "$ini" "$work/before" || fail "unregister left a trace: $(diff "$work/before" "$ini")"
done

# A section written by hand in other spellings and without the two keys gets them, placed inside it.
printf '[postgresql unicode]\nDriver\t= psqlodbcw.so\n\n[Other]\nDebug = 1\n' >"$ini"
"$helper" register >/dev/null
expected=$(printf '[postgresql unicode]\nDriver\t= psqlodbcw.so\nCommLog=0\nDebug=0\n\n[Other]\nDebug = 1')
[ "$(cat "$ini")" = "$expected" ] || fail "keys were not added inside the section: $(cat "$ini")"

[ "$failures" = 0 ] && echo "odbc-driver: all cases passed"
exit $((failures > 0))
