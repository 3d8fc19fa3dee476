#!/usr/bin/env bash
# The main job: set up, build optimised, and run the example program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_TESTS=OFF >/dev/null
cmake --build build/release
exec build/release/examples/kxdemo "$@"
