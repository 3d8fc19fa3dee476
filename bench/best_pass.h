// The fastest of a benchmark's passes, for comparing with a peer's best time in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

// Process CPU time in seconds: what the peer scripts time (Python's time.process_time), so that
// a busy machine does not favour either side.
inline double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall seconds, for work done in another process that the caller waits for.
inline double WallSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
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

// Runs `pass` once per benchmark iteration and sets the counters first_ms (the first pass of
// the benchmark named key in the process, on memory not yet used by it), median_ms and best_ms (of the
// passes of this run), in CPU milliseconds: what the peer scripts set beside a peer's first
// call in a fresh process and its repeated calls. Another clock (WallSeconds) may be given.
template <class F>
void TimePasses(benchmark::State& state, const std::string& key, F&& pass, double (*seconds)() = ProcessSeconds) {
  static std::map<std::string, double> first;
  std::vector<double> times;
  for (auto _ : state) {
    const double start = seconds();
    pass();
    times.push_back((seconds() - start) * 1e3);
  }
  if (times.empty()) return;
  state.counters["first_ms"] = first.emplace(key, times.front()).first->second;
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["best_ms"] = times.front();
}

}  // namespace
