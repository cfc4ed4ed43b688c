# Sourced by the benches that drive programs' windows under Xvfb (DISPLAY set, a bash array
# `pids` of processes to end on exit).
window_of() {  # pid: its last window, once it has one
    local w=""
    for _ in $(seq 100); do
        w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1) || true
        [ -n "$w" ] && break
        sleep 0.1
    done
    echo "$w"
}

key_files() {  # dir: 16 MiB of random bytes (keys.bin) and their hex dump for less (keys.hex)
    head -c $(( 16 << 20 )) /dev/urandom >"$1/keys.bin"
    od -A x -t x1z -v "$1/keys.bin" >"$1/keys.hex"
}

top_left() {  # window: moved to the screen's corner; sets `geometry` to its size, WxH
    xdotool windowmove "$1" 0 0
    geometry=$(xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }')
}

open_xterm() {  # dir geometry: less on dir/keys.hex in an xterm of that size; sets `xterm_window`
    xterm -geometry 80x24+0+600 -e less "$1/keys.hex" >/dev/null 2>&1 &
    pids+=($!)
    xterm_window=$(window_of $!)
    xdotool windowsize "$xterm_window" "${2%x*}" "${2#*x}"
}
