#!/bin/sh
# sorvel-dump's go-to (the bar position the window's go-to command sets for an address, or
# its refusal on standard error with exit 1) and backward search (where Shift+F3 finds a
# text from a bar position).
# shellcheck source=tests/dump/common.sh
. "$(dirname "$0")/common.sh"

f=$dir/big.bin
truncate -s 128000 "$f"   # 8000 rows; the bar's Max is 7979
check 0 0 "" --goto 0 "$f"
check 0 4660 "" --goto 1234F "$f"
check 0 4660 "" --goto 0x1234f "$f"
check 0 100 "" --goto "#1600" "$f"
check 0 4000 "" --goto 50% "$f"
check 0 7979 "" --goto 1F3FF "$f"          # the last byte: the bar's end
check 1 "" "sorvel-dump: the address is past the file's end: its last byte is 0001F3FF" --goto 1F400 "$f"
check 1 "" "sorvel-dump: an address cannot be negative" --goto -1 "$f"
check 1 "" "sorvel-dump: type an address*" --goto "" "$f"
check 1 "" "sorvel-dump: not a hexadecimal number*" --goto 12G "$f"
check 2 "" "*--goto goes with*" --goto 0 --find x "$f"
: >"$dir/e0.bin"
check 0 0 "" --goto 0 "$dir/e0.bin"
check 1 "" "sorvel-dump: the file is empty: it has no bytes" --goto 1 "$dir/e0.bin"

# "needle" at 0x4FFD (its row 0x4FF), at 0x5008 (in row 0x500) and at 0.
printf 'Needle' | dd of="$f" bs=1 seek=0 conv=notrunc 2>/dev/null
printf 'NEEDLE' | dd of="$f" bs=1 seek=$((0x4FFD)) conv=notrunc 2>/dev/null
printf 'needle' | dd of="$f" bs=1 seek=$((0x5008)) conv=notrunc 2>/dev/null
check 0 $((0x4FFD)) "" --find-back needle --position $((0x500)) "$f"  # begins before the row
check 0 $((0x5008)) "" --find-back needle --position $((0x501)) "$f"
check 0 0 "" --find-back NeEdLe --position $((0x4FF)) "$f"
check 0 -1 "" --find-back needle --position 0 "$f"                  # nothing before row 0
check 0 -1 "" --find-back absent --position 7979 "$f"
check 2 "" "*one search at a time*" --find-back x --find x "$f"

# The same as regular expressions, in a file of lines; KOI8-R's letters in both cases.
lines=$dir/lines.txt
{ printf 'id=7 ok\n'; printf 'user=ann x\n'; printf 'USER=Bob2 y\n'; printf '\323\301\304 \363\341\344\n'; } >"$lines"
check 0 19 "" --find-regex 'user=\w+' "$lines"                       # from the row after
check 0 8 "" --find-regex-back 'user=\w+' --position 1 "$lines"
check 0 19 "" --find-regex '^user=\w+\d' "$lines"
check 0 -1 "" --find-regex 'x.*USER' "$lines"                          # within a line only
check 0 35 "" --find-regex 'сад$' --mode KOI8-R "$lines"
check 2 "" "sorvel-dump: Обратные ссылки не поддерживаются" --find-regex '(a)\1' "$lines"
echo ok
