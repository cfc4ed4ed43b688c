#!/bin/sh
# sorvel-dump --read --line N, N the middle line of a page-cached 2 GiB log, against wc -l
# on the same file, in one run: the best of five of each, and the ratio.
# Usage: bench/read_vs_wc.sh [path/to/sorvel-dump]
set -eu
dump=${1:-build/app/sorvel-dump}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
log=$dir/log
yes '2026-12-25 01:00:00 INFO [worker-3] запрос обработан за 123 мс, ответ 200' |
    head -c 2147483648 > "$log"
cat "$log" > /dev/null  # in the page cache
lines=$(wc -l < "$log")
middle=$((lines / 2))

best() {  # the best time of five runs of the command, in milliseconds
    best_ms=
    for _ in 1 2 3 4 5; do
        start=$(date +%s%N)
        "$@" > /dev/null
        ms=$((($(date +%s%N) - start) / 1000000))
        if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    done
    echo "$best_ms"
}

wc_ms=$(best wc -l "$log")
read_ms=$(best "$dump" --read --line "$middle" --count 1 --raw "$log")
number_ms=$(best "$dump" --read --line "$middle" --count 1 --number --raw "$log")
echo "2 GiB log, $lines lines, line $middle; cores: $(nproc)"
echo "wc -l                          ${wc_ms} ms"
echo "sorvel-dump --read --line N    ${read_ms} ms   ($(awk "BEGIN{printf \"%.2f\", $read_ms/$wc_ms}") of wc -l)"
echo "  with --number                ${number_ms} ms   ($(awk "BEGIN{printf \"%.2f\", $number_ms/$wc_ms}") of wc -l)"
"$dump" --read --line "$middle" --count 1 --raw "$log" | cmp -s - "$(sed -n "${middle}p" "$log" > "$dir/want"; echo "$dir/want")" &&
    echo "the line is sed's" || echo "the line differs from sed's"
