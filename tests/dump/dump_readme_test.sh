#!/bin/sh
# The README's synopsis of sorvel-dump names every option that --help lists.
# shellcheck source=tests/dump/common.sh
. "$(dirname "$0")/common.sh"
readme=$2

grep '^    sorvel-dump' "$readme" | grep -o -- '--[a-z0-9-]*' > "$dir/synopsis" ||
    fail "no synopsis in $readme"
"$dump" --help | grep -o '^  \(-., \)\? *--[a-z0-9-]*' | grep -o -- '--[a-z0-9-]*' > "$dir/options"
[ -s "$dir/options" ] || fail "--help lists no options"
while read -r option; do
    grep -qx -- "$option" "$dir/synopsis" || fail "the README's synopsis lacks $option"
done < "$dir/options"
echo ok
