#!/usr/bin/env bash
# The program as built carries Debian's hardening: relocations read-only (RELRO) and bound at start
# (BIND_NOW), position independent, the stack protector and fortified C library calls.
set -euo pipefail
program=$1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
headers=$(readelf -lWd "$program")
symbols=$(nm -D "$program")
grep -q GNU_RELRO <<<"$headers" || fail "no RELRO segment"
grep -q 'BIND_NOW\|FLAGS_1.*NOW' <<<"$headers" || fail "relocations not bound at start (BIND_NOW)"
grep -q 'Type:.*DYN\|DYN (Position-Independent' <<<"$(readelf -h "$program")" || fail "not position independent"
grep -q __stack_chk_fail <<<"$symbols" || fail "no stack protector"
grep -q '__[a-z]*_chk' <<<"$symbols" || fail "no fortified C library calls"
[ "$failures" = 0 ] && echo "hardening: all checks passed"
exit $((failures > 0))
