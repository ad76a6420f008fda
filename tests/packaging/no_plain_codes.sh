#!/usr/bin/env bash
# The built program keeps its access codes out of plain sight: `strings` shows none of them, nor any
# password of the site-mode roles the tests' settings name (site mode reads those from the system-wide
# settings file only). A digit code inside a longer run of letters and digits (a hash) does not count:
# a code is looked for as a word of its own.
set -euo pipefail
program=$1
settings=$2
failures=0
texts=$(strings -a -n 4 "$program")
for code in 71536042 7395 auditr foreler mebor; do
    if grep -qw -- "$code" <<<"$texts"; then
        echo "FAIL: the access code $code is in plain sight in $program"
        failures=$((failures + 1))
    fi
done
while IFS='=' read -r key value; do
    [[ "$key" == *_password ]] || continue
    if grep -qF -- "$value" <<<"$texts"; then
        echo "FAIL: the site-mode password of $key is in $program"
        failures=$((failures + 1))
    fi
done <"$settings"
[ "$failures" = 0 ] && echo "no access code and no site-mode password in plain sight"
exit $((failures > 0))
