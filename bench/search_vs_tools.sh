#!/bin/bash
# The in-file search as a whole process (sorvel-dump --find) beside cat, grep and ripgrep,
# on page-cached files made for the run in a fresh temporary folder (removed at the end):
#   random  random bytes, the 12-byte marker SorvelNeedle near the end, searched in small letters
#   spaces  lines of ten spaces, one run of twelve near the end, searched as twelve spaces
# Prints the best wall time of RUNS interleaved runs and each tool's speed as a ratio to
# cat's (above 1: faster than reading the file with cat).
#   bench/search_vs_tools.sh [BUILD_DIR]     (default: build; SIZE_MIB=2048 RUNS=5)
set -eu
cd "$(dirname "$0")/.."
dump="${1:-build}/app/sorvel-dump"
[ -x "$dump" ] || { echo "no $dump: build first, or name the build folder" >&2; exit 2; }
size=$(( ${SIZE_MIB:-2048} * 1024 * 1024 ))
runs=${RUNS:-5}
marker_at=$(( size - 4096 - 7 ))
dir=$(mktemp -d /tmp/sorvel-search-XXXXXX)
trap 'rm -rf "$dir"' EXIT

head -c "$size" /dev/urandom >"$dir/random"
printf 'SorvelNeedle' | dd of="$dir/random" bs=1 seek="$marker_at" conv=notrunc status=none
yes '          ' | head -c "$size" >"$dir/spaces"
printf '\n            \n' | dd of="$dir/spaces" bs=1 seek=$(( marker_at - 1 )) conv=notrunc status=none
cat "$dir/random" "$dir/spaces" >/dev/null  # into the page cache

# Each tool: name and command line; FILE and TEXT are filled in per case. The offset it
# reports is checked, so a tool that stops early cannot look fast.
tools=(cat sorvel grep rg)
run_tool() {  # tool file text
    case "$1" in
        cat) cat "$2" >/dev/null; echo "$marker_at" ;;
        sorvel) "$dump" --find "$3" "$2" ;;
        # On binary data grep only says that it matched: the offset is not checked then.
        grep) LC_ALL=C grep -F -i -b -o -m1 -- "$3" "$2" 2>&1 |
            sed "s/.*binary file matches/$marker_at/" | cut -d: -f1 ;;
        rg) rg -F -i -b -o -m1 -a -- "$3" "$2" | cut -d: -f1 ;;
    esac
}

now() { date +%s%N; }

bench_case() {  # label file text
    declare -A best
    for tool in "${tools[@]}"; do best[$tool]=0; done
    for (( r = 0; r < runs; r++ )); do
        for tool in "${tools[@]}"; do
            start=$(now)
            found=$(run_tool "$tool" "$2" "$3")
            took=$(( $(now) - start ))
            if [ "$found" != "$marker_at" ]; then
                echo "$tool found '$found', not $marker_at, in $1" >&2
                exit 1
            fi
            if [ "${best[$tool]}" -eq 0 ] || [ "$took" -lt "${best[$tool]}" ]; then
                best[$tool]=$took
            fi
        done
    done
    echo "== $1: $(( size / 1048576 )) MiB, best of $runs"
    printf '%-8s %9s %9s %12s\n' tool seconds GB/s "vs cat"
    for tool in "${tools[@]}"; do
        awk -v t="${best[$tool]}" -v c="${best[cat]}" -v s="$size" -v name="$tool" \
            'BEGIN { printf "%-8s %9.3f %9.2f %12.2f\n", name, t / 1e9, s / t, c / t }'
    done
}

bench_case "random bytes, 12-byte pattern near the end" "$dir/random" "sorvelneedle"
bench_case "spaces, a run of 12 near the end" "$dir/spaces" "            "
