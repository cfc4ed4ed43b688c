#!/bin/sh
# sorvel-dump as a whole process: the last hex page of a 501-byte file, a text page,
# and a missing file reported on standard error with a non-zero exit.
set -eu
dump=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

{ head -c 496 /dev/zero | tr '\0' 'x'; printf 'Hello'; } > "$dir/501.bin"
"$dump" --lines 23 --position 99 "$dir/501.bin" > "$dir/out"
last=$(tail -n 1 "$dir/out" | od -An -c | tr -d ' \n')
want=$(printf '000001F0: 48 65 6C 6C 6F                                  | Hello\r\n' | od -An -c | tr -d ' \n')
[ "$last" = "$want" ] || fail "last row of the 501-byte file: $(tail -n 1 "$dir/out")"
[ "$(wc -l < "$dir/out")" = 23 ] || fail "the last page holds 22 full rows and the partial one, got $(wc -l < "$dir/out")"

printf 'ab\tc\r\nd' > "$dir/small.txt"
"$dump" --text "$dir/small.txt" > "$dir/text"
printf 'ab\020c\r\nd' | cmp -s - "$dir/text" || fail "text page bytes"

if "$dump" "$dir/missing" > /dev/null 2> "$dir/err"; then fail "missing file gave exit 0"; fi
grep -q "$dir/missing" "$dir/err" || fail "error names the file: $(cat "$dir/err")"
echo ok
