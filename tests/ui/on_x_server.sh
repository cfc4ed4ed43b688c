#!/bin/sh
# Runs a command against an X server of its own (Xvfb) on Qt's xcb platform, for what the
# offscreen platform lacks, such as the primary selection. Exit 77 (skipped) without Xvfb.
# SORVEL_X_SCREEN sets the screen (WIDTHxHEIGHTxDEPTH, default 1024x768x24).
set -eu
command -v Xvfb > /dev/null || { echo "SKIPPED: needs Xvfb (scripts/deps.sh installs it)"; exit 77; }
dir=$(mktemp -d)
# The server picks a free display itself and writes its number once it takes clients.
# -noreset: a server resets when its last client leaves, and refuses connections while it
# does, so a client that comes just after another left (the program after a short-lived
# helper such as the accessibility bus's launcher) would find no display.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${SORVEL_X_SCREEN:-1024x768x24}" 3> "$dir/display" > /dev/null 2>&1 &
server=$!
trap 'kill "$server" 2> /dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
done
[ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$dir/display") QT_QPA_PLATFORM=xcb "$@"
