#!/bin/sh
# Builds Sorvel and starts the viewer, on FILE when one is given: ./run.sh [FILE]
set -eu
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
exec build/app/sorvel "$@"
