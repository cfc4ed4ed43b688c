#!/bin/sh
# sorvel-dump with a terminal on standard output and error (a pseudo-terminal made by
# script): a file's escape sequences and C1 bytes, and a file name holding them, reach the
# terminal only as visible characters; --raw still passes them for whoever asks.
# shellcheck source=tests/dump/common.sh
. "$(dirname "$0")/common.sh"

# A title change, a screen clear and 0x9B (CSI to a terminal that takes 8-bit controls),
# in a hex row's character column and on a text page; a lone LF and CR too.
f=$dir/hostile.bin
printf 'title \033]0;pwned\007 clear \033[2J csi \233[31m lf \n cr \r end\r\n' > "$f"

# Runs the arguments with a pseudo-terminal as standard output and error; the terminal's
# output lands in $dir/tty.
on_tty() {
    cmd="\"$dump\""
    for arg in "$@"; do cmd="$cmd \"$arg\""; done
    script -q -e -c "$cmd" /dev/null < /dev/null > "$dir/tty" 2>&1 || true
}

# Code points the terminal would act on: C0 but CR and LF, DEL, C1; and any byte that is
# not UTF-8 (a raw 0x9B is one).
controls() {
    python3 - "$dir/tty" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
try:
    text = data.decode('utf-8')
except UnicodeDecodeError as e:
    print('not UTF-8 at byte', e.start); sys.exit(0)
bad = sorted({hex(ord(c)) for c in text
              if (ord(c) < 0x20 and c not in '\r\n') or 0x7f <= ord(c) <= 0x9f})
if bad: print(' '.join(bad))
PY
}

for mode in hex text; do
    if [ $mode = text ]; then on_tty --text "$f"; else on_tty "$f"; fi
    found=$(controls)
    [ -z "$found" ] || fail "$mode page wrote control characters to the terminal: $found"
    grep -q '←]0;pwned●' "$dir/tty" || fail "$mode page: the title sequence is not shown: $(cat "$dir/tty")"
    grep -q '›\[31m' "$dir/tty" || fail "$mode page: 0x9B is not shown as ›"
done

# Errors quote a missing file's name or an unknown option: their controls are written as
# \xNN, the message's own lines still end its lines.
hostile=$(printf 'a\033]0;pwned\007\233b')
for args in "$dir/$hostile" "--$hostile"; do
    on_tty "$args"
    found=$(controls)
    [ -z "$found" ] || fail "error for $args wrote control characters to the terminal: $found"
    grep -qF 'a\x1B]0;pwned\x07\x9Bb' "$dir/tty" || fail "error message: $(cat "$dir/tty")"
    ! grep -qF '\x0A' "$dir/tty" || fail "error message lost its line ends: $(cat "$dir/tty")"
done
grep -q '^usage: sorvel-dump' "$dir/tty" || fail "no usage after the unknown option: $(cat "$dir/tty")"

# --raw is obeyed: the very bytes reach the terminal (and this test can see them).
on_tty --raw --text "$f"
[ -n "$(controls)" ] || fail "--raw did not pass the file's bytes to the terminal"
echo ok
