#!/bin/sh
# The AT-SPI test in a D-Bus session of its own, with Debian's Python (where pyatspi is).
# A home of its own, so that nothing the session starts writes into the user's.
# Usage: atspi_test.sh SORVEL (run through on_x_server.sh)
set -eu
command -v dbus-run-session > /dev/null ||
    { echo "SKIPPED: needs dbus-run-session (scripts/deps.sh installs dbus)"; exit 77; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Settings from memory: no settings service started for the bus launcher.
HOME=$home GSETTINGS_BACKEND=memory dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/atspi_test.py" "$1"
