#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a bounded time on
# its seed corpus, as many at once as there are cores. Fails on any crash, hang, leak or
# sanitizer report.
# FUZZ_SECONDS (default 25) is the time per target; arguments pick targets by name.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-25}
build=build/fuzz
cores=$(nproc)

# Line tables are all a sanitizer report needs; full debug information only slows the build, as
# compiling the library one source at a time would (see KX_LIB_UNITY_BATCH).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DKX_BUILD_FUZZ=ON -DKX_BUILD_TESTS=OFF -DKX_LIB_UNITY_BATCH=48 >/dev/null
cmake --build "$build" -j "$cores"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$build/artifacts"
targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

# One bounded run; its verdict goes to <name>.status beside its log.
run_target() {
  local name=$1 work seeds log dict=()
  work=$(mktemp -d)
  seeds=fuzz/corpus/$name
  mkdir -p "$seeds"
  [ -f "fuzz/$name.dict" ] && dict=("-dict=fuzz/$name.dict")
  log=$build/artifacts/$name.log
  # New inputs go to the scratch directory; the checked-in seeds stay as they are.
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -artifact_prefix="$build/artifacts/$name-" "${dict[@]}" \
      "$work" "$seeds" >"$log" 2>&1; then
    echo ok >"$build/artifacts/$name.status"
  else
    echo failed >"$build/artifacts/$name.status"
  fi
  rm -rf "$work"
}

for name in "${targets[@]}"; do
  rm -f "$build/artifacts/$name.status"
  while (($(jobs -rp | wc -l) >= cores)); do wait -n || true; done
  run_target "$name" &
done
wait

failed=0
for name in "${targets[@]}"; do
  log=$build/artifacts/$name.log
  if [ "$(cat "$build/artifacts/$name.status" 2>/dev/null)" = ok ]; then
    echo "fuzz $name: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1)s"
  else
    echo "fuzz $name: FAILED (log $log)"
    tail -n 60 "$log"
    failed=1
  fi
done
exit "$failed"
