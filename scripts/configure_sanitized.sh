#!/usr/bin/env bash
# Configures build/asan, the one sanitized build that the test command and scripts/fuzz.sh share:
# clang with AddressSanitizer and UndefinedBehaviorSanitizer, a core with libFuzzer's coverage,
# the C++ tests and the fuzz targets over it.
set -euo pipefail
cd "$(dirname "$0")/.."

# The Debug build type keeps assertions, and the tests' smaller workloads for unoptimised builds
# (they test NDEBUG). The core is optimised, for the fuzz runs' executions per second and the
# tests' speed; the tests' own sources, mostly the test framework's macros, are not: that takes a
# third of the time to compile. Line tables are all a sanitizer report needs.
# Library sources compile in batches of 48 and test sources in batches of 24: most of a source's
# time is the headers it shares with its folder (see KX_LIB_UNITY_BATCH). lld links the fuzz
# targets and the test programs in less than half the time of the default linker.
cmake -S . -B build/asan -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DKX_TEST_COMPILE_OPTIONS=-O0 -DKX_SANITIZE=ON -DKX_BUILD_FUZZ=ON \
  -DKX_LIB_UNITY_BATCH=48 -DKX_TEST_UNITY_BATCH=24 \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
  -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld >/dev/null
