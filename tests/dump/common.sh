# shellcheck shell=sh disable=SC2034
# Sourced by the sorvel-dump tests: the tool's path from the first argument, a temporary
# folder removed on exit, fail, check, and arguments typed in UTF-8 as in a desktop's
# terminal.
set -eu
dump=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8

# check EXIT STDOUT STDERR ARG...: the exit status, and glob patterns that the whole of
# standard output and of standard error must match ("" for nothing at all).
check() {
    want_rc=$1 want_out=$2 want_err=$3
    shift 3
    rc=0
    "$dump" "$@" > "$dir/out" 2> "$dir/err" || rc=$?
    [ "$rc" = "$want_rc" ] || fail "$*: exit $rc, wanted $want_rc ($(cat "$dir/err"))"
    # shellcheck disable=SC2254
    case $(cat "$dir/out") in $want_out) ;; *) fail "$*: printed '$(cat "$dir/out")'" ;; esac
    # shellcheck disable=SC2254
    case $(cat "$dir/err") in $want_err) ;; *) fail "$*: said '$(cat "$dir/err")'" ;; esac
}
