#!/usr/bin/env bash
# Every test: set up, build the C++ tests and the fuzz targets over one sanitized core (clang,
# ASan, UBSan), run the tests and fuzz each parser briefly, then build the Python package without
# sanitizers and run its tests. Each phase prints its wall and CPU time and the load, so that the
# log shows where a slow run's time went.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# phase NAME COMMAND...: runs the command; its CPU time counts every process it waited for.
phase() {
  local name=$1 TIMEFORMAT times="%0R s wall, %0U s user, %0S s sys"
  shift
  TIMEFORMAT="phase $name: $times (failed)"
  time {
    "$@"
    TIMEFORMAT="phase $name: $times, load $(cut -d' ' -f1-3 /proc/loadavg)"
  }
}

phase setup bash scripts/setup.sh

# Batched sources share one translation unit: a file-local name met in two files of a target
# could bind a call to the other file's function without a compile error, so they are refused
# before anything is built.
phase file-local-names /usr/bin/python3 scripts/unity_collisions.py

phase configure-sanitized bash scripts/configure_sanitized.sh
phase build-sanitized cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
phase ctest ctest --test-dir build/asan --output-on-failure -j "$jobs"

# Every fuzz target for a short bounded run: a smoke run here, longer campaigns by hand with
# FUZZ_SECONDS. The targets run one per core, so the smoke run is given about the same wall time
# on any machine: 10 s per target on eight cores or more, a share of that on fewer, never under 3 s.
smoke_seconds=$((jobs >= 8 ? 10 : jobs * 10 / 8))
((smoke_seconds >= 3)) || smoke_seconds=3
FUZZ_SECONDS=${FUZZ_SECONDS:-$smoke_seconds} phase fuzz-smoke bash scripts/fuzz.sh
unset ASAN_OPTIONS UBSAN_OPTIONS

# The Python package, in a build of its own. A sanitized core can load into Debian's interpreter
# with the sanitizer runtime preloaded, but then every peer the tests compare against (RDKit, Open
# Babel) allocates through the sanitizer too: pytest took nine times as long (1,138 s against
# 128 s on two cores), far more than this build costs (about 130 s). So the modules and the core
# they load are built without sanitizers in build/py and staged there as the package; pytest runs
# under Debian's interpreter, one worker per core, each test file on one worker so that its module
# fixtures are built once. Collecting no tests is a failure (pytest exits 5).
# Optimised without debug information: the tests need the speed, not the symbols; -O1 gives them
# most of it for a third less compile time than -O2 (unoptimised, the build takes 100 s and pytest
# 285 s). The library in batches of 48 sources, as above (a tenth less CPU time than 16 at -O1).
# Built with the default compiler, GCC, so that every run compiles the library with both.
phase configure-python cmake -S . -B build/py -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DKX_BUILD_TESTS=OFF \
  -DPython3_EXECUTABLE=/usr/bin/python3 -DKX_LIB_UNITY_BATCH=48 >/dev/null
phase build-python cmake --build build/py -j "$jobs" --target kx_python kxnotation kxstereo \
  kxsubsearch kxconvert kxscreen kxscreentype kxsmarts kxlayout2d kxgrid kxconfdecode
PYTHONPATH=build/py/python phase pytest /usr/bin/python3 -m pytest -q -p no:cacheprovider \
  -n "$jobs" --dist loadfile python/tests
echo "test command: $SECONDS s wall"
