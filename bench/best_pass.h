// The fastest of a benchmark's passes, for comparing with a peer's best time in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Runs `pass` once per benchmark iteration and returns the shortest wall time in seconds.
template <class F>
double Best(benchmark::State& state, F&& pass) {
  double best = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (best == 0 || elapsed < best) best = elapsed;
  }
  return best;
}

}  // namespace
