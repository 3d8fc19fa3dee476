#!/usr/bin/env bash
# The main job: set up, build optimised with the Python package, and run the selection example
# on the bundled structure (arguments: a structure file and selection texts).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_TESTS=OFF \
  -DKX_BUILD_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build build/release
PYTHONPATH=build/release/python exec /usr/bin/python3 python/examples/select_counts.py "$@"
