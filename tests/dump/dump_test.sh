#!/bin/sh
# sorvel-dump as a whole process: the last hex page of a 501-byte file, a text page,
# a missing file reported on standard error with a non-zero exit, and the options.
# shellcheck source=tests/dump/common.sh
. "$(dirname "$0")/common.sh"

{ head -c 496 /dev/zero | tr '\0' 'x'; printf 'Hello'; } > "$dir/501.bin"
"$dump" --lines 23 --position 99 "$dir/501.bin" > "$dir/out"
last=$(tail -n 1 "$dir/out" | od -An -c | tr -d ' \n')
want=$(printf '000001F0: 48 65 6C 6C 6F                                  | Hello\r\n' | od -An -c | tr -d ' \n')
[ "$last" = "$want" ] || fail "last row of the 501-byte file: $(tail -n 1 "$dir/out")"
[ "$(wc -l < "$dir/out")" = 23 ] || fail "the last page holds 22 full rows and the partial one, got $(wc -l < "$dir/out")"

printf 'ab\tc\r\nd' > "$dir/small.txt"
"$dump" --text "$dir/small.txt" > "$dir/text"
printf 'ab\020c\r\nd' | cmp -s - "$dir/text" || fail "text page bytes"

# A procfs file says it has 0 bytes; it is the small file its bytes make, searched too.
[ "$("$dump" --raw --text /proc/self/comm)" = "sorvel-dump" ] || fail "the bytes of /proc/self/comm"
[ "$("$dump" --find threads /proc/self/status)" -gt 0 ] || fail "a search in /proc/self/status"

if "$dump" "$dir/missing" > /dev/null 2> "$dir/err"; then fail "missing file gave exit 0"; fi
grep -q "$dir/missing" "$dir/err" || fail "error names the file: $(cat "$dir/err")"

# A row of digits (the search starts at the row after the bar's), then in Windows-1251
# "Пр ёжик ж? €" at 16, an OSC title sequence at 28, a screen clear and the byte 0x9B.
f=$dir/mixed.bin
{ printf '0123456789abcdef\317\360 \270\346\350\352 \346? \210'
  printf '\033]0;pwned\007\033[2J\233\r\n'; } > "$f"
cp1251_yozhik=$(printf '\270\346\350\352')

usage='usage: sorvel-dump *--find-bytes HEX*--utf8*--raw*--help*'
check 0 19 "" --find ёжик "$f"                    # typed in UTF-8, found in 1251
check 0 19 "" --find ЁЖИК "$f"                    # converted, then case-folded
check 0 19 "" --find "$cp1251_yozhik" "$f"        # 1251 bytes, not UTF-8: taken as they are
check 0 27 "" --find € "$f"                       # 1251 has it at 0x88
check 0 -1 "" --find "ж😀" "$f"                   # 1251 lacks it: no match, not "ж?"
check 0 -1 "" --position 1 --find ёжик "$f"       # from the row after position 1
check 0 16 "" --find пр "$f"
check 0 -1 "" --find-bytes "EF F0" "$f"           # exact: "пр" is not "Пр"
check 0 16 "" --find-bytes "CF F0" "$f"
check 0 28 "" --find-bytes 1b5D30 "$f"
check 0 42 "" --find-bytes "  9B 0d  0A" "$f"
check 0 -1 "" --find-bytes 0A0D "$f"
check 0 28 "" --find-bytes "1B ?? 30" "$f"        # ?? for any byte
check 0 42 "" --find-bytes "9B??0A" "$f"
check 0 -1 "" --find-bytes "9B ?? ?? 0A" "$f"
# refused REASON ARG...: exit 2 with the reason (a glob) and where to read the rest, one
# line each; the usage is for an unknown option only.
refused() {
    reason=$1
    shift
    check 2 "" "sorvel-dump: $reason?Try 'sorvel-dump --help'." "$@"
    [ "$(wc -l < "$dir/err")" = 2 ] || fail "$*: said more than the reason: $(cat "$dir/err")"
}
refused "--find-bytes: *" --find-bytes "1B 5" "$f"
refused "--find-bytes: *" --find-bytes "1G" "$f"
refused "--find-bytes: *" --find-bytes "zz" "$f"
refused "--find-bytes: *" --find-bytes "" "$f"
refused "--find-bytes: *" --find-bytes "?? ??" "$f"
for lines in x 0 -5 1.5 2147483648; do
    refused "--lines takes a whole number from 1" --lines "$lines" "$f"
done
check 2 "" "*one search at a time*" --find x --find-bytes 41 "$f"
check 0 "$usage" "" --help
check 0 "$usage" "" --text --help --bogus
check 2 "" "sorvel-dump: unknown option --bogus?$usage" --bogus "$f"
check 2 "" "sorvel-dump: unknown option --Text*" --Text "$f"
check 2 "" "*--lines needs a value*" "$f" --lines
check 2 "" "*no FILE given*" --text
check 2 "" "*one FILE only*" "$f" "$f"
(cd "$dir" && printf 'named --text' > ./--text && "$dump" --text -- --text) > "$dir/out"
[ "$(cat "$dir/out")" = "named --text" ] || fail "after --, an argument is the FILE"

# Options as GNU tools read them: each line gives the page that "--lines 3 --position 2
# --text" gives, in another spelling (one per line, FILE as @).
"$dump" --lines 3 --position 2 --text "$dir/501.bin" > "$dir/want"
while read -r spelling; do
    # shellcheck disable=SC2086
    set -- $spelling
    for arg; do shift; [ "$arg" = @ ] && arg=$dir/501.bin; set -- "$@" "$arg"; done
    "$dump" "$@" > "$dir/out" || fail "$spelling: exit $?"
    cmp -s "$dir/want" "$dir/out" || fail "$spelling: another page"
done <<'FORMS'
--lines=3 --position=2 --text @
-n 3 -p 2 --text @
-n3 -p2 --text @
--li 3 --pos=2 --te @
@ --text -n 3 -p 2
-p -5 -p 2 -n 3 --text @
FORMS
check 2 "" "*one FILE only*" --text -- "$f" -n3          # after --, no options
check 2 "" "sorvel-dump: option --f is ambiguous: --find --find-bytes --find-back --find-regex --find-regex-back?Try*" --f x "$f"
check 2 "" "sorvel-dump: --text takes no value?Try*" --text=1 "$f"
check 2 "" "sorvel-dump: unknown option -x?$usage" -x "$f"
check 2 "" "sorvel-dump: -n needs a value?Try*" "$f" -n
check 0 "$usage" "" -h
check 0 "sorvel-dump [0-9]*" "" -Vh "$f"              # flags run together, first wins
check 0 "sorvel-dump [0-9]*" "" --vers
check 0 "sorvel-dump [0-9]*" "" -V

# "-" is standard input, read whole before the page is made: the same page as from the
# file, from a pipe arriving in pieces, and a search in it.
seq 1 200000 > "$dir/seq.txt"
"$dump" -n 2 -p 3000 --text "$dir/seq.txt" > "$dir/want"
{ head -c 500000 "$dir/seq.txt"; sleep 0.2; tail -c +500001 "$dir/seq.txt"; } |
    "$dump" -n 2 -p 3000 --text - > "$dir/out" || fail "- from a pipe: exit $?"
cmp -s "$dir/want" "$dir/out" || fail "- from a pipe: another page"
[ "$(printf '0123456789abcdef\nneedle' | "$dump" --find NEEDLE -)" = 17 ] || fail "--find in standard input"

# Pages go to a pipe byte for byte, by default and with --raw; --utf8 shows the window's
# characters, the control bytes as its stand-ins, CR LF kept as the line end.
"$dump" --text "$f" | cmp -s - "$f" || fail "text page to a pipe is not the file's bytes"
"$dump" --text --utf8 --raw "$f" | cmp -s - "$f" || fail "--raw after --utf8"
printf '0123456789abcdefПр ёжик ж? €←]0;pwned●←[2J›\r\n' > "$dir/want"
"$dump" --text --utf8 "$f" | cmp -s - "$dir/want" || fail "--utf8 text: $("$dump" --text --utf8 "$f")"
printf '00000020: 70 77 6E 65 64 07 1B 5B|32 4A 9B 0D 0A          | pwned●←[2J›►↡\r\n' > "$dir/want"
"$dump" --utf8 "$f" | tail -n 1 | cmp -s - "$dir/want" || fail "--utf8 hex row: $("$dump" --utf8 "$f" | tail -n 1)"
# --mode: a small file whole, as the window's pane holds it in that mode (a lone LF kept,
# UCODE's breaks as CR LF); a large file's text page in that mode (UTF-8 decoded, the
# sequence cut by the page's start as '?'; UCODE pages raw).
# mode_is MODE FILE WANT ARG...: WANT is a printf format of the exact bytes written.
mode_is() {
    mode=$1 file=$2 want=$3
    shift 3
    # shellcheck disable=SC2059
    printf "$want" > "$dir/want"
    "$dump" --raw --mode "$mode" "$@" "$file" > "$dir/out" || fail "--mode $mode: exit $?"
    cmp -s "$dir/want" "$dir/out" || fail "--mode $mode $*: $(od -An -tx1 "$dir/out")"
}
printf 'Привет\nмир\t' > "$dir/utf8.txt"
printf '\360\322\311\327\305\324' > "$dir/koi8r.txt"
printf '\217\340' > "$dir/866.txt"
printf 'A\000\n\000' > "$dir/utf16.txt"
{ printf 'x%.0s' 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; printf 'Привет%70000s' ''; } > "$dir/utf8.log"
mode_is UTF-8 "$dir/utf8.txt" '\317\360\350\342\345\362\n\354\350\360\011'
mode_is WIN "$dir/utf8.txt" '\320\237\321\200\320\270\320\262\320\265\321\202\n\320\274\320\270\321\200\020'
mode_is KOI8-R "$dir/koi8r.txt" '\317\360\350\342\345\362'
mode_is DOS "$dir/866.txt" '\317\360'
mode_is UCODE "$dir/utf16.txt" 'A\r\n'
mode_is UTF-8 "$dir/utf8.log" '\360\350\342\345\362%37s' --text --lines 1 --position 2
mode_is UCODE "$dir/utf8.log" '\237\321\200\320\270\320\262\320\265\321\202%37s' --text --lines 1 --position 2
mode_is utf-8 "$dir/utf8.txt" '\317\360\350\342\345\362\n\354\350\360\011'  # any case
mode_is Koi8-r "$dir/koi8r.txt" '\317\360\350\342\345\362'
refused "--mode takes one of WIN DOS UCODE UTF-8 KOI8-R" --mode utf8 "$f"
# A search in a mode finds the text's bytes in the mode's encoding; WIN's are 1251's.
check 0 17 "" --mode UTF-8 --find РИВЕТ "$dir/utf8.log"             # from offset 16
check 0 15 "" --mode UTF-8 --find-back ПРИВЕТ --position 100 "$dir/utf8.log"
check 0 -1 "" --mode WIN --find ривет "$dir/utf8.log"
# --utf8 writes every character as itself, controls and bidirectional ones as their
# stand-ins, and a Unix text as its lines; --raw writes 1251, '?' where it lacks one.
printf 'Ελλάς 中文 😀\n\342\200\256\tend\n' > "$dir/mixed.txt"
"$dump" --utf8 --mode UTF-8 "$dir/mixed.txt" > "$dir/out"
printf 'Ελλάς 中文 😀\n\342\207\206\tend\n' | cmp -s - "$dir/out" || fail "--utf8: $(od -c "$dir/out")"
"$dump" --raw --mode UTF-8 "$dir/mixed.txt" > "$dir/out"
printf '????? ?? ?\n?\tend\n' | cmp -s - "$dir/out" || fail "--raw: $(od -c "$dir/out")"
# Any typed text in UTF-8, in every form of its case folding: k finds the Kelvin sign.
{ printf 'x%.0s' 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; printf '\342\204\252 Ελληνικά%70000s' ''; } > "$dir/greek.log"
check 0 20 "" --mode UTF-8 --find k "$dir/greek.log"
check 0 24 "" --mode UTF-8 --find ΕΛΛΗΝΙΚΆ "$dir/greek.log"
check 0 -1 "" --mode KOI8-R --find Ελ "$dir/greek.log"
check 0 0 "" --mode KOI8-R --find-back привет --position 1 "$dir/koi8r.txt"
check 0 -1 "" --mode DOS --find-back привет --position 1 "$dir/koi8r.txt"
echo ok
