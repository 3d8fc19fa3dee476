#!/usr/bin/env bash
# Every test: set up, build the C++ tests under ASan and UBSan and run them, fuzz each parser
# briefly, then build the Python package without sanitizers and run its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# Batched sources share one translation unit: a file-local name met in two files of a target
# could bind a call to the other file's function without a compile error, so they are refused
# before anything is built.
/usr/bin/python3 scripts/unity_collisions.py

# Library sources compile in batches of 48 and test sources in batches of 24: unoptimised, most
# of a source's time is the headers it shares with its folder. Against batches of 16 and 8 the
# sanitized build takes a quarter less CPU time (on two cores, 1,190 s against 1,603 s), and the
# whole test command must fit in 30 minutes on two cores.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_LIB_UNITY_BATCH=48 \
  -DKX_TEST_UNITY_BATCH=24 >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build/asan --output-on-failure -j "$jobs"

# Every fuzz target for a short bounded run (clang build in build/fuzz): a smoke run here, longer
# campaigns by hand with FUZZ_SECONDS. The targets run one per core, so the smoke run is given
# about the same wall time on any machine: 10 s per target on eight cores or more, a share of
# that on fewer, never under 3 s.
smoke_seconds=$((jobs >= 8 ? 10 : jobs * 10 / 8))
((smoke_seconds >= 3)) || smoke_seconds=3
FUZZ_SECONDS=${FUZZ_SECONDS:-$smoke_seconds} bash scripts/fuzz.sh

# The Python package. The interpreter carries no sanitizer runtime, so the modules and the core
# they load are built without sanitizers in build/py and staged there as the package; pytest runs
# under Debian's interpreter, one worker per core, each test file on one worker so that its
# module fixtures are built once. Collecting no tests is a failure (pytest exits 5).
# Optimised without debug information: the tests need the speed, not the symbols; -O1 gives them
# most of it for a third less compile time than -O2.
# The library in batches of 48 sources, as above (a tenth less CPU time than 16 at -O1).
cmake -S . -B build/py -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DKX_BUILD_TESTS=OFF -DPython3_EXECUTABLE=/usr/bin/python3 -DKX_LIB_UNITY_BATCH=48 >/dev/null
cmake --build build/py -j "$jobs" --target kx_python kxnotation kxstereo kxsubsearch kxconvert kxscreen kxscreentype kxsmarts kxlayout2d kxgrid kxconfdecode
unset ASAN_OPTIONS UBSAN_OPTIONS
PYTHONPATH=build/py/python /usr/bin/python3 -m pytest -q -p no:cacheprovider -n "$jobs" --dist loadfile \
  python/tests
