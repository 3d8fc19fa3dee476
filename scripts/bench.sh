#!/usr/bin/env bash
# Benchmarks: set up, build optimised with Google Benchmark, run every bench program.
# Extra arguments go to each program (e.g. --benchmark_filter=Gzip).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=ON >/dev/null
cmake --build build/bench
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] && "$b" "$@"
done
