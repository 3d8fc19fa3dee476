// The fastest of a benchmark's passes, for comparing with a peer's best time in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// Process CPU time in seconds: what the peer scripts time (Python's time.process_time), so that
// a busy machine does not favour either side.
inline double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs `pass` once per benchmark iteration and returns the shortest CPU time in seconds.
template <class F>
double Best(benchmark::State& state, F&& pass) {
  double best = 0;
  for (auto _ : state) {
    const double start = ProcessSeconds();
    pass();
    const double elapsed = ProcessSeconds() - start;
    if (best == 0 || elapsed < best) best = elapsed;
  }
  return best;
}

}  // namespace
