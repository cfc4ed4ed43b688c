#!/bin/sh
# The viewer's own command line, read before any window: --help and --version with no
# display at all, an unknown option refused with exit 2, and "--" ending the options.
set -eu
sorvel=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# run EXIT ARG...: the exit status; output in $dir/out and $dir/err. No display of any kind.
run() {
    want=$1
    shift
    rc=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$sorvel" "$@" > "$dir/out" 2> "$dir/err" || rc=$?
    [ "$rc" = "$want" ] || fail "$*: exit $rc, wanted $want ($(cat "$dir/err"))"
}

run 0 --help
grep -q '^Usage: sorvel \[OPTION\]\.\.\. \[FILE\]\.\.\.$' "$dir/out" || fail "--help: $(cat "$dir/out")"
grep -q -- '--version' "$dir/out" || fail "--help lists no --version"
[ ! -s "$dir/err" ] || fail "--help said on standard error: $(cat "$dir/err")"
# The whole help fits a terminal of 80 columns, a long option's help wrapped under its start.
wide=$(awk 'length > 79' "$dir/out") || true
[ -z "$wide" ] || fail "--help lines over 79 columns: $wide"
run 0 -h
run 0 --version
grep -qx 'sorvel [0-9.]*' "$dir/out" || fail "--version: $(cat "$dir/out")"
run 0 --vers file-after-it
for option in --foo -x --help=1; do
    run 2 "$option" some-file
    [ ! -s "$dir/out" ] || fail "$option wrote on standard output"
    case $(cat "$dir/err") in
        "sorvel: "*"${option%%=*}"*"
Try 'sorvel --help'.") ;;
        *) fail "$option: said '$(cat "$dir/err")'" ;;
    esac
done

# After "--", "--help" is a file's name: the window opens on it and runs until stopped.
rc=0
(cd "$dir" && printf 'x' > ./--help && QT_QPA_PLATFORM=offscreen timeout 3 "$sorvel" -- --help) \
    > "$dir/out" 2>&1 || rc=$?
[ "$rc" = 124 ] || fail "-- --help: exit $rc, wanted the window ($(cat "$dir/out"))"
grep -q Usage "$dir/out" && fail "-- --help printed the usage"
echo ok
