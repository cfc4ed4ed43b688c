#!/bin/sh
# Builds Sorvel with its tests and runs every check: ./test.sh
#  1. the tests, in a Release (-O3) build (benchmarks built, not run);
#  2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
#  3. clang-tidy over the engine and its tests;
#  4. each fuzz target for a bounded time (FUZZ_SECONDS, default 30).
# Every build here treats warnings as errors (SORVEL_WERROR); a user's own build does not.
set -eu
cd "$(dirname "$0")"
./scripts/deps.sh clang libclang-rt-14-dev clang-tidy
jobs=$(nproc)

echo "== tests"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVEL_WERROR=ON \
    -DSORVEL_TESTS=ON -DSORVEL_BENCH=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORVEL_SANITIZE=ON -DSORVEL_WERROR=ON \
    -DSORVEL_TESTS=ON -DSORVEL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== clang-tidy (engine and its tests)"
clang-tidy -p build-test --quiet engine/*/*.cpp tests/engine/*.cpp tests/engine/*/*.cpp

echo "== fuzzing"
./scripts/fuzz.sh
