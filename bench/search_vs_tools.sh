#!/bin/bash
# The in-file search as a whole process (sorvel-dump --find) beside cat, grep and ripgrep,
# on page-cached files made for the run in a fresh temporary folder (removed at the end):
#   random  random bytes, the 12-byte marker SorvelNeedle near the end, searched in small letters
#   spaces  lines of ten spaces, one run of twelve near the end, searched as twelve spaces
# Contenders: cat; a parallel read of the file in as many equal ranges as the search has
# threads (every usable core), one dd each (the read limit for that many threads); sorvel with
# its threads and pinned to one core (taskset: the search then runs in one thread); grep -a
# and rg -a. Every contender runs once per round, in turn, for RUNS rounds; the figures are
# the medians, with each one's time as a ratio to cat's and to the parallel read's.
#   bench/search_vs_tools.sh [BUILD_DIR]     (default: build; SIZE_MIB=2048 RUNS=7)
set -eu
cd "$(dirname "$0")/.."
dump="${1:-build}/app/sorvel-dump"
[ -x "$dump" ] || { echo "no $dump: build first, or name the build folder" >&2; exit 2; }
size=$(( ${SIZE_MIB:-2048} * 1024 * 1024 ))
runs=${RUNS:-7}
cores=$(nproc)
threads=$cores
marker_at=$(( size - 4096 - 7 ))
dir=$(mktemp -d /tmp/sorvel-search-XXXXXX)
trap 'rm -rf "$dir"' EXIT

head -c "$size" /dev/urandom >"$dir/random"
printf 'SorvelNeedle' | dd of="$dir/random" bs=1 seek="$marker_at" conv=notrunc status=none
yes '          ' | head -c "$size" >"$dir/spaces"
printf '\n            \n' | dd of="$dir/spaces" bs=1 seek=$(( marker_at - 1 )) conv=notrunc status=none
cat "$dir/random" "$dir/spaces" >/dev/null  # into the page cache

parallel_read() {  # file: $threads readers of equal ranges, at once
    local range=$(( (size + threads - 1) / threads )) t
    for (( t = 0; t < threads; t++ )); do
        dd if="$1" of=/dev/null bs=256K iflag=skip_bytes,count_bytes \
            skip=$(( t * range )) count="$range" status=none &
    done
    wait
}

# Each tool: name and command line; FILE and TEXT are filled in per case. The offset it
# reports is checked, so a tool that stops early cannot look fast.
tools=(cat parallel-read sorvel sorvel-1-core grep)
if command -v rg >/dev/null; then tools+=(rg); else echo "no rg (ripgrep): left out" >&2; fi
run_tool() {  # tool file text
    case "$1" in
        cat) cat "$2" >/dev/null; echo "$marker_at" ;;
        parallel-read) parallel_read "$2"; echo "$marker_at" ;;
        sorvel) "$dump" --find "$3" "$2" ;;
        sorvel-1-core) taskset -c 0 "$dump" --find "$3" "$2" ;;
        grep) LC_ALL=C grep -a -F -i -b -o -m1 -- "$3" "$2" | cut -d: -f1 ;;
        rg) rg -F -i -b -o -m1 -a -- "$3" "$2" | cut -d: -f1 ;;
    esac
}

now() { date +%s%N; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bench_case() {  # label file text
    declare -A times
    for tool in "${tools[@]}"; do times[$tool]=""; done
    for (( r = 0; r < runs; r++ )); do
        for tool in "${tools[@]}"; do
            start=$(now)
            found=$(run_tool "$tool" "$2" "$3")
            took=$(( $(now) - start ))
            if [ "$found" != "$marker_at" ]; then
                echo "$tool found '$found', not $marker_at, in $1" >&2
                exit 1
            fi
            times[$tool]+="$took "
        done
    done
    declare -A med
    for tool in "${tools[@]}"; do med[$tool]=$(echo "${times[$tool]}" | tr ' ' '\n' | grep . | median); done
    echo "== $1: $(( size / 1048576 )) MiB, median of $runs interleaved rounds, $threads threads"
    printf '%-14s %9s %9s %9s %9s\n' tool seconds GB/s "x cat" "x p-read"
    for tool in "${tools[@]}"; do
        awk -v t="${med[$tool]}" -v c="${med[cat]}" -v p="${med[parallel-read]}" -v s="$size" \
            -v name="$tool" \
            'BEGIN { printf "%-14s %9.3f %9.2f %9.2f %9.2f\n", name, t / 1e9, s / t, t / c, t / p }'
    done
}

echo "cores: $cores; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
bench_case "random bytes, 12-byte pattern near the end" "$dir/random" "sorvelneedle"
bench_case "spaces, a run of 12 near the end" "$dir/spaces" "            "
