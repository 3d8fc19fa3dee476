#!/usr/bin/env bash
# Runs the libFuzzer targets of the sanitized build (build/asan, see configure_sanitized.sh) each
# for a bounded time on its seed corpus, as many at once as there are cores, building what is
# missing first. Fails on any crash, hang, leak or sanitizer report.
# FUZZ_SECONDS (default 25) is the time per target; arguments pick targets by name.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-25}
build=build/asan
cores=$(nproc)

targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
bash scripts/configure_sanitized.sh
cmake --build "$build" -j "$cores" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$build/artifacts"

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
