#!/usr/bin/env bash
# Every test: set up, build the C++ tests under ASan and UBSan and run them, fuzz each parser
# briefly, then the Python tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build/asan --output-on-failure -j "$jobs"

# Every fuzz target for a short bounded run (clang build in build/fuzz).
bash scripts/fuzz.sh

# Until the Python module exists, an empty Python test run is fine; after that it is a failure.
if [ ! -d python/tests ] && [ ! -d src/python ]; then
  echo "test: no Python tests yet"
  exit 0
fi
set +e
/usr/bin/python3 -m pytest -q python/tests
rc=$?
set -e
if [ "$rc" -eq 5 ] && [ ! -d src/python ]; then rc=0; fi
exit "$rc"
