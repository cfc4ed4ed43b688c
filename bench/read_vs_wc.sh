#!/bin/sh
# sorvel-dump --read --line N, N the middle line of a page-cached log, against wc -l on the
# same file, in one run: rounds that take each command in turn, so that a change of the
# machine's load falls on both; the median of each, their ratio and the load.
# Usage: bench/read_vs_wc.sh [path/to/sorvel-dump [GiB [rounds]]]
set -eu
dump=${1:-build/app/sorvel-dump}
gib=${2:-2}
rounds=${3:-9}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
log=$dir/log
yes '2026-12-25 01:00:00 INFO [worker-3] запрос обработан за 123 мс, ответ 200' |
    head -c $((gib * 1073741824)) > "$log"
cat "$log" > /dev/null  # in the page cache
lines=$(wc -l < "$log")
middle=$((lines / 2))

ms() {  # the command's time in milliseconds
    start=$(date +%s%N)
    "$@" > /dev/null
    echo $((($(date +%s%N) - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "$gib GiB log, $lines lines, line $middle; cores: $(nproc); $rounds rounds"
echo "round  wc -l  --line N  --line N --number  load (1 min)"
: > "$dir/wc"
: > "$dir/read"
: > "$dir/number"
round=1
while [ $round -le "$rounds" ]; do
    w=$(ms wc -l "$log")
    r=$(ms "$dump" --read --line "$middle" --count 1 --raw "$log")
    n=$(ms "$dump" --read --line "$middle" --count 1 --number --raw "$log")
    echo "$w" >> "$dir/wc"
    echo "$r" >> "$dir/read"
    echo "$n" >> "$dir/number"
    printf '%5d %6d %9d %18d  %s\n' $round "$w" "$r" "$n" "$(cut -d' ' -f1 /proc/loadavg)"
    round=$((round + 1))
done
wc_ms=$(median < "$dir/wc")
read_ms=$(median < "$dir/read")
number_ms=$(median < "$dir/number")
echo "median: wc -l ${wc_ms} ms, --read --line N ${read_ms} ms" \
    "($(awk "BEGIN{printf \"%.2f\", $read_ms/$wc_ms}") of wc -l)," \
    "with --number ${number_ms} ms ($(awk "BEGIN{printf \"%.2f\", $number_ms/$wc_ms}"))"
sed -n "${middle}p" "$log" > "$dir/want"
"$dump" --read --line "$middle" --count 1 --raw "$log" | cmp -s - "$dir/want" &&
    echo "the line is sed's" || echo "the line differs from sed's"
