#!/bin/bash
# Where a key's time goes, from the key sent to its last pixel, for Sorvel and for xterm+less,
# on one Xvfb server at one window size (as bench/speed_vs_tools.sh measures them): Sorvel
# runs with bench/x11/xcb_timeline.c loaded, key_to_pixels with KEY_TRACE, and
# key_timeline.py puts the two together (for xterm only the server's changes are known).
#   bench/x11/key_timeline.sh [BUILD_DIR]   (default: build; KEY_STEPS=40; SHOW=0 keys in full;
#   KEYS="Next Down")
set -eu
cd "$(dirname "$0")/../.."
viewer="${1:-build}/app/sorvel"
[ -x "$viewer" ] || { echo "no $viewer: build first, or name the build folder" >&2; exit 2; }
dir=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$dir"' EXIT
cc -O2 -o "$dir/key_to_pixels" bench/x11/key_to_pixels.c -lX11 -lXtst -lXdamage
cc -O2 -shared -fPIC -o "$dir/xcb_timeline.so" bench/x11/xcb_timeline.c -ldl
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$dir/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$dir/display")
. bench/x11/key_windows.sh
key_files "$dir"
KEYTRACE_OUT="$dir/sorvel.notes" LD_PRELOAD="$dir/xcb_timeline.so" "$viewer" "$dir/keys.bin" \
    >/dev/null 2>&1 &
pids+=($!)
sorvel_window=$(window_of $!)
top_left "$sorvel_window"
open_xterm "$dir" "$geometry"
sleep 1
for key in ${KEYS:-Next Down}; do
    for who in sorvel xterm; do
        w=$sorvel_window
        [ "$who" = xterm ] && w=$xterm_window
        xdotool mousemove --window "$w" 100 100 windowfocus --sync "$w"
        sleep 0.2
        read -r median p90 _ < <(KEY_TRACE="$dir/$who-$key" "$dir/key_to_pixels" "$key" \
            "${KEY_STEPS:-40}" 30)
        echo "== $who, $key ($geometry): key to last pixel median $median us, p90 $p90 us"
        notes=""
        [ "$who" = sorvel ] && notes="$dir/sorvel.notes"
        python3 bench/x11/key_timeline.py "$dir/$who-$key" $notes --show "${SHOW:-0}"
    done
done
