#!/bin/sh
# sorvel-dump --read and --detect as whole processes, against sed, cat -n and iconv.
# shellcheck source=tests/dump/common.sh
. "$(dirname "$0")/common.sh"

# Lines with LF and CR LF, a lone CR, empty lines, a line of 9000 bytes, no final LF.
log=$dir/log
{ i=1; while [ $i -le 3000 ]; do
    if [ $((i % 7)) = 0 ]; then printf 'line %d\r\n' $i; else printf 'строка %d\n' $i; fi
    [ $i = 1500 ] && { head -c 9000 /dev/zero | tr '\0' 'y'; printf '\n\n'; }
    [ $i = 2000 ] && printf 'a\rb\n'
    i=$((i + 1)); done; printf 'end'; } > "$log"

for range in 1,23 999,1003 1500,1504 2996,3004; do
    first=${range%,*} last=${range#*,}
    "$dump" --read --line "$first" --count $((last - first + 1)) --raw "$log" > "$dir/out"
    sed -n "${first},${last}p" "$log" | cmp -s - "$dir/out" || fail "--line $first..$last differs from sed"
done
sed -n 1,23p "$log" > "$dir/out.23"
"$dump" --read "$log" | cmp -s - "$dir/out.23" || fail "a pipe gets the raw lines, 23 of them"

# --number as cat -n, in the decoded form (lines with no CR, which that form drops).
"$dump" --read --line 8 --count 6 --number --utf8 "$log" > "$dir/out"
cat -n "$log" | sed -n 8,13p | cmp -s - "$dir/out" || fail "--number is not cat -n: $(cat "$dir/out")"
check 0 "$(printf '  2003\ta\342\206\244b')" "" --read --line 2003 --count 1 --number --utf8 "$log"

# From the line holding a byte; past the end.
check 0 "строка 2" "" --read --offset 17 --count 1 "$log"
middle=$(($(head -n 1500 "$log" | wc -c) + 4500))  # inside the 9000-byte line, number 1501
"$dump" --read --offset "$middle" --count 2 --number --raw "$log" > "$dir/out"
cat -n "$log" | sed -n 1501,1502p | cmp -s - "$dir/out" || fail "--offset --number is not cat -n"
lines=$(($(wc -l < "$log") + 1))
check 1 "" "*has $lines lines*" --read --line $((lines + 1)) "$log"
check 0 "end" "" --read --line $lines "$log"
check 1 "" "*past the end*" --read --offset 999999 "$log"
check 2 "" "*not both*" --read --line 1 --offset 2 "$log"
check 2 "" "*go with --read*" --count 3 "$log"

# A 300 KB line with no LF at all comes out whole.
head -c 300000 /dev/zero | tr '\0' z > "$dir/nolf"
"$dump" --read --count 1 --raw "$dir/nolf" | cmp -s - "$dir/nolf" || fail "a line with no LF"

# --detect: a short Russian text in each encoding, and what is not text.
text='Съешь же ещё этих мягких французских булок, да выпей чаю. Вчера вечером мы долго говорили о погоде и о работе.'
for pair in UTF-8:UTF-8 CP1251:WIN CP866:DOS KOI8-R:KOI8-R UTF-16:UCODE; do
    printf '%s' "$text" | iconv -t "${pair%:*}" > "$dir/sample"
    check 0 "${pair#*:}" "" --detect "$dir/sample"
done
check 0 ASCII "" --detect "$dir/nolf"
printf '\177ELF\002\001\001\000\000' > "$dir/bin"
check 0 binary "" --detect "$dir/bin"
check 1 "" "*missing*" --detect "$dir/missing"
echo ok
