#!/bin/sh
# Builds every fuzz/*_fuzz.cpp with libFuzzer (clang, through CMake's SORVEL_FUZZ in
# build-fuzz/) and runs each for FUZZ_SECONDS (default 30) from its seed corpus
# fuzz/corpus/<name>/. New inputs go to a temporary folder, so the seed corpus in the tree
# is never written.
set -eu
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
build=build-fuzz
# -O1 -g as libFuzzer's own guide builds; every warning is an error, as in the test builds.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSORVEL_FUZZ=ON -DSORVEL_WERROR=ON -DSORVEL_UI=OFF \
    -DSORVEL_TESTS=OFF -DSORVEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
for target in fuzz/*_fuzz.cpp; do
  [ -e "$target" ] || continue
  name=$(basename "$target" .cpp)
  binary="$build/fuzz/$name"
  # A target CMake skipped (no clang, no libFuzzer) is a failure here, not a pass.
  if [ ! -x "$binary" ]; then
    echo "== fuzz $name FAILED (not built: see the CMake warnings above)"
    failed=1
    continue
  fi
  echo "== fuzz $name (${seconds}s)"
  mkdir -p "$out/$name.new"
  seeds="fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  # The run's own status, not the status of the tail that shortens its log, decides.
  status=0
  # A crashing input is kept in the build folder, where git does not look, for replaying it.
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/$name-" "$out/$name.new" $seeds >"$out/$name.log" 2>&1 || status=$?
  tail -n 12 "$out/$name.log"
  if [ "$status" -ne 0 ]; then
    echo "== fuzz $name FAILED (status $status)"
    failed=1
  fi
done
exit "$failed"
