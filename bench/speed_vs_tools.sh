#!/bin/bash
# Sorvel beside the tools it is measured against, every ratio taken in one run:
#
# 1. The in-file search as a whole process (sorvel-dump --find), on page-cached files made
#    for the run in a fresh temporary folder (removed at the end), read into the cache as
#    from disk:
#      random  random bytes, the 12-byte marker SorvelNeedle near the end, searched in small letters
#      spaces  lines of ten spaces, one run of twelve near the end, searched as twelve spaces
#      text    words of a made-up prose (single spaces), searched for SorvelNeedle and for
#              a run of eight spaces, each placed once near the end
#    Contenders: cat; a parallel read of the file in as many equal ranges as the search has
#    threads (every usable core), one dd each (the read limit for that many threads); sorvel
#    with its threads; sorvel and rg pinned to one core (taskset); grep -a and rg -a. Every
#    contender runs once per round, in turn, for RUNS rounds; the figures are the medians,
#    with each one's time as a ratio to cat's and to the parallel read's, and the two ratios
#    the goals name: sorvel / parallel read, and sorvel / rg on one core. Whole processes
#    carry their start and exit: a start line gives sorvel-dump's and dd's on a 6-byte file.
#    Then the same ratio in one process, where no start weighs in: bench/search_bench (when
#    built, -DSORVEL_BENCH=ON) on INPROCESS_MIB of random bytes and of spaces, the search
#    against reads of its own pieces on its own threads.
# 2. Key to pixels (when Xvfb, xterm, less, xdotool and the X headers for cc are there):
#    Sorvel on 16 MiB of random bytes in hex pages, and xterm running less on a hex dump of
#    them (od), at the same window size on one Xvfb server; bench/x11/key_to_pixels sends
#    PgDn (Next) or Down and waits for the last pixel changed. KEY_ROUNDS rounds of
#    KEY_STEPS keys each, the two programs in turn; medians of the rounds' medians.
#
#    With BEFORE=OTHER_BUILD_DIR an earlier build's viewer takes its turn too, in the same
#    rounds at the same size, and its figures stand beside the others.
#
#   bench/speed_vs_tools.sh [BUILD_DIR]   (default: build; SIZE_MIB=2048 RUNS=7
#                                          INPROCESS_MIB=4096 KEY_ROUNDS=5 KEY_STEPS=40;
#                                          PARTS="search keys"; BEFORE unset)
set -eu
cd "$(dirname "$0")/.."
build="${1:-build}"
dump="$build/app/sorvel-dump"
viewer="$build/app/sorvel"
[ -x "$dump" ] || { echo "no $dump: build first, or name the build folder" >&2; exit 2; }
parts=${PARTS:-search keys}
size=$(( ${SIZE_MIB:-2048} * 1024 * 1024 ))
runs=${RUNS:-7}
cores=$(nproc)  # the usable cores (affinity), as the search counts them
threads=$cores
marker_at=$(( size - 4096 - 7 ))
dir=$(mktemp -d /tmp/sorvel-speed-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap cleanup EXIT

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "cores usable: $cores; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- 1. the search -------------------------------------------------------------------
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
if command -v rg >/dev/null; then tools+=(rg rg-1-core); else echo "no rg (ripgrep): left out" >&2; fi
run_tool() {  # tool file text
    case "$1" in
        cat) cat "$2" >/dev/null; echo "$marker_at" ;;
        parallel-read) parallel_read "$2"; echo "$marker_at" ;;
        sorvel) "$dump" --find "$3" "$2" ;;
        sorvel-1-core) taskset -c 0 "$dump" --find "$3" "$2" ;;
        grep) LC_ALL=C grep -a -F -i -b -o -m1 -- "$3" "$2" | cut -d: -f1 ;;
        rg) rg -F -i -b -o -m1 -a -- "$3" "$2" | cut -d: -f1 ;;
        rg-1-core) taskset -c 0 rg -F -i -b -o -m1 -a -- "$3" "$2" | cut -d: -f1 ;;
    esac
}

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
    awk -v s="${med[sorvel]}" -v p="${med[parallel-read]}" -v o="${med[sorvel-1-core]}" \
        -v r="${med[rg-1-core]:-0}" 'BEGIN {
            printf "ratios: whole process: sorvel / parallel read %.2f", s / p
            if (r > 0) printf "; one core: sorvel / rg %.2f", o / r
            printf "\n" }'
}

# What a whole process costs beyond its reads: sorvel-dump's search and one dd, on a file of
# six bytes, in turn for 3 x RUNS rounds.
bench_start() {
    printf 'hello!' >"$dir/tiny"
    local r start dd_times="" sorvel_times=""
    for (( r = 0; r < 3 * runs; r++ )); do
        start=$(now); dd if="$dir/tiny" of=/dev/null status=none; dd_times+="$(( $(now) - start )) "
        start=$(now); "$dump" --find sorvelneedle "$dir/tiny" >/dev/null
        sorvel_times+="$(( $(now) - start )) "
    done
    awk -v s="$(echo "$sorvel_times" | tr ' ' '\n' | grep . | median)" \
        -v d="$(echo "$dd_times" | tr ' ' '\n' | grep . | median)" -v n=$(( 3 * runs )) \
        'BEGIN { printf "start: a 6-byte file, median of %d rounds: sorvel-dump %.2f ms, dd %.2f ms\n", n, s / 1e6, d / 1e6 }'
}

# The search against the same reads in one process, on a larger file, where no process
# start weighs in: the goal's ratio with nothing else in it.
bench_in_process() {
    local inprocess="$build/bench/search_bench"
    if [ ! -x "$inprocess" ]; then
        echo "no $inprocess (configure with -DSORVEL_BENCH=ON): the in-process ratios left out" >&2
        return
    fi
    echo "== in process: $inprocess, ${INPROCESS_MIB:-4096} MiB, median of $runs interleaved rounds"
    SORVEL_BENCH_MIB=${INPROCESS_MIB:-4096} SORVEL_BENCH_ROUNDS=$runs "$inprocess" |
        awk '/^== / { sub(/^== /, ""); sub(/:.*/, ""); name = $0 } /^ratio/ { print name ": " $0 }'
}

# Made-up prose: words of 2 to 9 letters, single spaces, lines of about 70 characters.
make_text() {  # bytes
    awk -v bytes="$1" 'BEGIN {
        srand(22); letters = "etaoinshrdlucmfwypvbgkqjxz"; line = ""; total = 0
        while (total < bytes) {
            n = 2 + int(rand() * 8); word = ""
            for (i = 0; i < n; i++) word = word substr(letters, 1 + int(rand() * rand() * 26), 1)
            if (length(line) + n > 70) { print line; total += length(line) + 1; line = word }
            else line = line (line == "" ? "" : " ") word
        }
    }' | head -c "$1"
}

if [[ " $parts " == *" search "* ]]; then
    head -c "$size" /dev/urandom >"$dir/random"
    printf 'SorvelNeedle' | dd of="$dir/random" bs=1 seek="$marker_at" conv=notrunc status=none
    yes '          ' | head -c "$size" >"$dir/spaces"
    printf '\n            \n' | dd of="$dir/spaces" bs=1 seek=$(( marker_at - 1 )) conv=notrunc status=none
    make_text "$size" >"$dir/text"
    cp "$dir/text" "$dir/text-spaces"
    printf ' SorvelNeedle ' | dd of="$dir/text" bs=1 seek=$(( marker_at - 1 )) conv=notrunc status=none
    printf 'x        x' | dd of="$dir/text-spaces" bs=1 seek=$(( marker_at - 1 )) conv=notrunc status=none
    # Into the page cache as a file read from disk lands there, in readahead's large pages:
    # the small writes above leave it in single pages, which makes every tool's reads about
    # three times slower than they are on a file read in from disk. Written out, dropped
    # from the cache (dd's nocache), then read.
    for f in random spaces text text-spaces; do
        sync "$dir/$f"
        dd if="$dir/$f" iflag=nocache count=0 status=none
        cat "$dir/$f" >/dev/null
    done
    bench_case "random bytes, 12-byte pattern near the end" "$dir/random" "sorvelneedle"
    rm "$dir/random"
    bench_case "spaces, a run of 12 near the end" "$dir/spaces" "            "
    rm "$dir/spaces"
    bench_case "text, a word near the end" "$dir/text" "sorvelneedle"
    rm "$dir/text"
    bench_case "text, a run of 8 spaces near the end" "$dir/text-spaces" "        "
    rm "$dir/text-spaces"
    bench_start
    bench_in_process
fi

# --- 2. key to pixels ----------------------------------------------------------------
if [[ " $parts " == *" keys "* ]]; then
    missing=""
    for tool in Xvfb xterm less xdotool cc od; do command -v "$tool" >/dev/null || missing+=" $tool"; done
    [ -x "$viewer" ] || missing+=" $viewer"
    if [ -z "$missing" ] && ! cc -O2 -o "$dir/key_to_pixels" bench/x11/key_to_pixels.c \
        -lX11 -lXtst -lXdamage 2>/dev/null; then
        missing+=" the X headers (libx11-dev libxtst-dev libxdamage-dev)"
    fi
    if [ -n "$missing" ]; then
        echo "key to pixels left out: no$missing" >&2
        exit 0
    fi
    display=:$(( 150 + RANDOM % 100 ))
    while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$(( ${display#:} + 1 )); done
    Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    for (( i = 0; i < 50; i++ )); do
        [ -e "/tmp/.X11-unix/X${display#:}" ] && break
        sleep 0.1
    done
    . bench/x11/key_windows.sh
    key_files "$dir"
    "$viewer" "$dir/keys.bin" >/dev/null 2>&1 &
    pids+=($!)
    sorvel_window=$(window_of $!)
    top_left "$sorvel_window"
    contenders="sorvel xterm"
    if [ -n "${BEFORE:-}" ]; then
        [ -x "$BEFORE/app/sorvel" ] || { echo "no $BEFORE/app/sorvel" >&2; exit 2; }
        "$BEFORE/app/sorvel" "$dir/keys.bin" >/dev/null 2>&1 &
        pids+=($!)
        before_window=$(window_of $!)
        xdotool windowmove "$before_window" 800 0
        contenders="sorvel before xterm"
    fi
    open_xterm "$dir" "$geometry"
    sleep 1
    xterm_geometry=$(xdotool getwindowgeometry "$xterm_window" | awk '/Geometry/ { print $2 }')
    echo "== key to pixels under Xvfb: sorvel $geometry (hex pages), xterm+less $xterm_geometry;" \
        "median of ${KEY_ROUNDS:-5} rounds' medians of ${KEY_STEPS:-40} keys"
    printf '%-6s %16s %16s %9s' key "sorvel (us)" "xterm+less (us)" "x xterm"
    [ -n "${BEFORE:-}" ] && printf ' %16s %9s' "before (us)" "x before"
    printf '\n'
    for key in Next Down; do
        sorvel_times="" xterm_times="" before_times=""
        for (( r = 0; r < ${KEY_ROUNDS:-5}; r++ )); do
            for who in $contenders; do
                w=$sorvel_window
                [ "$who" = xterm ] && w=$xterm_window
                [ "$who" = before ] && w=$before_window
                xdotool mousemove --window "$w" 100 100 windowfocus --sync "$w"
                sleep 0.2
                read -r med _ missed < <("$dir/key_to_pixels" "$key" "${KEY_STEPS:-40}" 30)
                [ "$missed" = 0 ] || echo "$who: $missed of its $key keys changed no pixel" >&2
                case $who in
                    sorvel) sorvel_times+="$med " ;;
                    before) before_times+="$med " ;;
                    *) xterm_times+="$med " ;;
                esac
            done
        done
        s=$(echo "$sorvel_times" | tr ' ' '\n' | grep . | median)
        x=$(echo "$xterm_times" | tr ' ' '\n' | grep . | median)
        awk -v k="$key" -v s="$s" -v x="$x" 'BEGIN { printf "%-6s %16.0f %16.0f %9.2f", k, s, x, s / x }'
        if [ -n "${BEFORE:-}" ]; then
            b=$(echo "$before_times" | tr ' ' '\n' | grep . | median)
            awk -v s="$s" -v b="$b" 'BEGIN { printf " %16.0f %9.2f", b, s / b }'
        fi
        printf '\n'
    done
fi
