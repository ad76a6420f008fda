#!/usr/bin/env bash
# /etc/odbcinst.ini through the package's real postinst and prerm, for a table of fixture files: after
# the installation the driver name is registered and writes no logs; after removal the file is the
# fixture again, compared byte for byte (or absent again, when there was none). Each fixture is run
# on three paths: installed and removed; upgraded in between; another driver registered in between
# (then every line of the fixture comes back and the other driver stays).
#   odbcinst_restore.sh <packaging folder> <fixtures folder>
set -euo pipefail
packaging=$1
fixtures=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# fixture file (or "-" for no file)  paths to run it on
table=(
    "debian-template.ini        installed upgraded other-driver"
    "no-final-newline.ini       installed upgraded"
    "crlf.ini                   installed upgraded"
    "-                          installed upgraded"
    "other-drivers-only.ini     installed upgraded other-driver"
    "section-with-blanks.ini    installed upgraded"
)
other_driver=$'\n[Site Reporting Driver]\nDriver=/opt/reporting/libodbc.so\n'

for row in "${table[@]}"; do
    read -r fixture paths <<<"$row"
    for path in $paths; do
        root=$(mktemp -d)
        # The package's files as dpkg unpacks them under DPKG_ROOT; the driver library the distribution
        # package would bring.
        install -D -m 755 "$packaging/odbc-driver" "$root/usr/libexec/piecework/odbc-driver"
        install -D -m 644 /dev/null "$root/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"
        mkdir -p "$root/etc"
        ini=$root/etc/odbcinst.ini
        expected=$root/expected
        if [ "$fixture" = - ]; then
            rm -f "$expected"
        else
            cp "$fixtures/$fixture" "$ini"
            cp "$ini" "$expected"
        fi
        case_name="$fixture, $path"
        maintainer() { DPKG_ROOT=$root sh "$packaging/debian/$1" "${@:2}" >/dev/null; }

        maintainer postinst configure
        DPKG_ROOT=$root "$root/usr/libexec/piecework/odbc-driver" check || fail "$case_name: not registered quietly after postinst"
        case $path in
        upgraded)
            maintainer prerm upgrade 1.2.0
            maintainer postinst configure 1.1.0
            DPKG_ROOT=$root "$root/usr/libexec/piecework/odbc-driver" check || fail "$case_name: not registered quietly after the upgrade"
            ;;
        other-driver)
            printf '%s' "$other_driver" >>"$ini"
            printf '%s' "$other_driver" >>"$expected"
            ;;
        esac
        maintainer prerm remove

        if [ "$fixture" = - ]; then
            [ ! -e "$ini" ] || fail "$case_name: the file stays after removal: $(cat -A "$ini")"
        elif ! cmp -s "$expected" "$ini"; then
            fail "$case_name: the file differs after removal: $(diff <(cat -A "$expected") <(cat -A "$ini") || true)"
        fi
        [ ! -e "$root/var/lib/piecework" ] || fail "$case_name: /var/lib/piecework stays after removal"
        echo "ok: $case_name"
        rm -rf "$root"
    done
done

[ "$failures" = 0 ] && echo "odbcinst: all cases passed"
exit $((failures > 0))
