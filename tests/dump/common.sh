# shellcheck shell=sh disable=SC2034
# Sourced by the sorvel-dump tests: the tool's path from the first argument, a temporary
# folder removed on exit, fail, and arguments typed in UTF-8 as in a desktop's terminal.
set -eu
dump=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8
