# Sourced by the benches that drive programs' windows under Xvfb (DISPLAY set).
window_of() {  # pid: its last window, once it has one
    local w=""
    for _ in $(seq 100); do
        w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1) || true
        [ -n "$w" ] && break
        sleep 0.1
    done
    echo "$w"
}
