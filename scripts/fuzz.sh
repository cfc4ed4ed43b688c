#!/bin/sh
# Builds every fuzz/*_fuzz.cpp with libFuzzer (clang) over the engine's sources and runs
# each for FUZZ_SECONDS (default 30) from its seed corpus fuzz/corpus/<name>/.
# New inputs go to a temporary folder, so the seed corpus in the tree is never written.
set -eu
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
# A crashing input is kept where git does not look, for replaying it.
artifacts=build-fuzz
mkdir -p "$artifacts"
flags="-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Iengine"
for target in fuzz/*_fuzz.cpp; do
  [ -e "$target" ] || continue
  name=$(basename "$target" .cpp)
  echo "== fuzz $name (${seconds}s)"
  clang++ $flags "$target" engine/*.cpp -o "$out/$name"
  mkdir -p "$out/$name.new"
  seeds="fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  # The run's own status, not the status of the tail that shortens its log, decides.
  status=0
  "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "$out/$name.new" $seeds >"$out/$name.log" 2>&1 || status=$?
  tail -n 12 "$out/$name.log"
  if [ "$status" -ne 0 ]; then
    echo "== fuzz $name FAILED (status $status)"
    failed=1
  fi
done
exit "$failed"
