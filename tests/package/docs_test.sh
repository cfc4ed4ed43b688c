#!/bin/sh
# The desktop files and manual pages as their own validators read them: the AppStream
# metainfo, the menu entry, both manual pages with warnings as errors, and every long
# option of sorvel-dump --help and sorvel --help named in its manual page. Exit 77 without the validators.
# Usage: docs_test.sh SOURCE_DIR SORVEL_DUMP [SORVEL]
set -eu
src=$1 dump=$2 viewer=${3:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in appstreamcli desktop-file-validate man; do
    command -v $tool > /dev/null ||
        { echo "SKIPPED: needs $tool (scripts/deps.sh installs it)"; exit 77; }
done
appstreamcli validate --no-net --pedantic "$src/desktop/org.example.sorvel.metainfo.xml" ||
    fail "metainfo"
out=$(desktop-file-validate "$src/desktop/sorvel.desktop" 2>&1) && [ -z "$out" ] ||
    fail "desktop entry: $out"
grep -qx 'StartupNotify=true' "$src/desktop/sorvel.desktop" || fail "no StartupNotify=true"
for page in sorvel.1 sorvel-dump.1; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$src/doc/$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
done
# An option added to a program and not to its page fails here.
names_every_option() {
    for option in $("$1" --help | grep -o -- '--[a-z0-9-]*' | sort -u); do
        grep -q -- "$(echo "$option" | sed 's/-/\\\\-/g')" "$2" ||
            fail "$(basename "$2") does not name $option"
    done
}
names_every_option "$dump" "$src/doc/sorvel-dump.1"
[ -z "$viewer" ] || names_every_option "$viewer" "$src/doc/sorvel.1"
echo "metainfo, desktop entry and manual pages valid"
