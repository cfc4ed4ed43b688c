#!/bin/sh
# Builds Sorvel with its tests and runs every test: ./test.sh
set -eu
cd "$(dirname "$0")"
./scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DSORVEL_BENCH=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"
