#!/bin/bash
# The regular-expression search as a whole process (sorvel-dump --find-regex) beside ripgrep
# counting the same pattern case-insensitively (rg -c -i), on a page-cached text file of log
# lines made for the run in a fresh temporary folder (removed at the end). The lines match
# none of the patterns but the last few, so both read the whole file. Also the plain text
# "SorvelNeedle" typed as a regular expression beside the text search (--find). Every
# contender runs once per round, in turn, for RUNS rounds; the figures are the medians, with
# the ratios the search is held to, and sorvel-dump's largest resident memory.
#   bench/regex_vs_rg.sh [BUILD_DIR]     (default: build; SIZE_MIB=2048 RUNS=5)
set -eu
cd "$(dirname "$0")/.."
dump="${1:-build}/app/sorvel-dump"
[ -x "$dump" ] || { echo "no $dump: build first, or name the build folder" >&2; exit 2; }
command -v rg >/dev/null || { echo "no rg (ripgrep) to compare with" >&2; exit 2; }
size=$(( ${SIZE_MIB:-2048} * 1024 * 1024 ))
runs=${RUNS:-5}
dir=$(mktemp -d /tmp/sorvel-regex-XXXXXX)
trap 'rm -rf "$dir"' EXIT
file=$dir/log.txt

# 16 MiB of lines that no pattern below matches, repeated, then the lines that do.
python3 - "$dir/block" <<'PY'
import random, sys
random.seed(7)
words = ["user", "login", "session", "opened", "closed", "request", "served", "cache",
         "miss", "value", "status", "ok", "read", "write", "port", "queue", "Иван", "сеанс"]
out = []
total = 0
while total < 16 << 20:
    line = "%02d.%02d.%04d %02d:%02d:%02d pid=%d %s\n" % (
        random.randint(1, 28), random.randint(1, 12), random.randint(2000, 2030),
        random.randint(0, 23), random.randint(0, 59), random.randint(0, 59),
        random.randint(1, 99999), " ".join(random.choice(words) for _ in range(random.randint(3, 12))))
    out.append(line)
    total += len(line.encode())
open(sys.argv[1], "wb").write("".join(out).encode())
PY
tail_lines=$'ERROR late timeout\n2024-05-17 WARN x\nnote juliet\nmail ann@host.org\nSorvelNeedle\n'
block_bytes=$(stat -c %s "$dir/block")
copies=$(( (size - ${#tail_lines}) / block_bytes ))
for (( i = 0; i < copies; i++ )); do cat "$dir/block"; done >"$file"
printf '%s' "$tail_lines" >>"$file"
rm "$dir/block"
cat "$file" >/dev/null  # into the page cache
bytes=$(stat -c %s "$file")
last=$(( bytes - ${#tail_lines} ))

# label, pattern, the offset sorvel-dump must print
cases=(
    "literal-prefixed|ERROR.*timeout|$last"
    "class-heavy|[0-9]{4}-[0-9]{2}-[0-9]{2} [A-Z]+|$(( last + 19 ))"
    "10 words|alpha|bravo|charlie|delta|echo|foxtrot|golf|hotel|india|juliet|$(( last + 42 ))"
    "no literal|\\w+@\\w+\\.\\w+|$(( last + 54 ))"
)

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
timed() {  # expected-output command...: nanoseconds; fails on a wrong answer
    local want=$1 start got
    shift
    start=$(now)
    got=$("$@")
    echo $(( $(now) - start ))
    [ "$got" = "$want" ] || { echo "'$*' gave '$got', not '$want'" >&2; exit 1; }
}

echo "== $(( bytes / 1048576 )) MiB of log lines, page-cached; median of $runs interleaved rounds"
printf '%-18s %9s %9s %9s %9s %9s\n' pattern sorvel-s rg-s "x rg" "goal" "RSS-MiB"
for entry in "${cases[@]}"; do
    label=${entry%%|*}
    rest=${entry#*|}
    want=${rest##*|}
    pattern=${rest%|*}
    ts="" tr=""
    for (( r = 0; r < runs; r++ )); do
        ts+="$(timed "$want" "$dump" --find-regex "$pattern" "$file") "
        tr+="$(timed 1 rg -c -i -- "$pattern" "$file") "
    done
    rss=$(/usr/bin/time -f %M "$dump" --find-regex "$pattern" "$file" 2>&1 >/dev/null | tail -1)
    goal=0.5
    [ "$label" = "no literal" ] && goal=1.0
    ms=$(echo "$ts" | tr ' ' '\n' | grep . | median)
    mr=$(echo "$tr" | tr ' ' '\n' | grep . | median)
    awk -v l="$label" -v s="$ms" -v r="$mr" -v g="$goal" -v m="$rss" \
        'BEGIN { printf "%-18s %9.3f %9.3f %9.2f %9s %9.1f\n", l, s / 1e9, r / 1e9, s / r, "<=" g, m / 1024 }'
done

want=$(( last + 67 ))
tl="" tx=""
for (( r = 0; r < runs; r++ )); do
    tl+="$(timed "$want" "$dump" --find SorvelNeedle "$file") "
    tx+="$(timed "$want" "$dump" --find-regex SorvelNeedle "$file") "
done
ml=$(echo "$tl" | tr ' ' '\n' | grep . | median)
mx=$(echo "$tx" | tr ' ' '\n' | grep . | median)
awk -v l="$ml" -v x="$mx" \
    'BEGIN { printf "plain literal: text search %.3f s, as a regular expression %.3f s: x %.2f (goal <= 1.2)\n", l / 1e9, x / 1e9, x / l }'
