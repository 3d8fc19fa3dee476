// Speed of grids: copying and assigning a large multi-grid beside a plain memcpy of its bytes,
// and placing every point of a triclinic grid.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "best_pass.h"
#include "grid/multi_grid.h"
#include "grid/vell_grid.h"

using namespace KxSystem;

namespace {

constexpr unsigned kEdge = 256;
constexpr unsigned kSets = 4;
constexpr size_t kBytes = size_t(kEdge) * kEdge * kEdge * kSets * sizeof(float);

std::unique_ptr<KxMultiGrid<float>> FilledMultiGrid() {
  auto g = std::make_unique<KxMultiGrid<float>>();
  g->SetDimensions(kEdge, kEdge, kEdge);
  g->SetNumGrids(kSets);
  float* v = g->GetValues();
  for (size_t n = 0; n < kBytes / sizeof(float); ++n) v[n] = float(n % 1009);
  return g;
}

// Each pass times the grid operation and a memcpy of the same bytes into memory in the same
// state (fresh for a copy, already written for an assignment); the best of each is reported
// with their ratio.
template <class GridPass, class CopyPass>
void Compare(benchmark::State& state, GridPass&& grid, CopyPass&& copy) {
  double bestGrid = 0, bestCopy = 0;
  for (auto _ : state) {
    double start = ProcessSeconds();
    grid();
    double elapsed = ProcessSeconds() - start;
    if (bestGrid == 0 || elapsed < bestGrid) bestGrid = elapsed;
    start = ProcessSeconds();
    copy();
    elapsed = ProcessSeconds() - start;
    if (bestCopy == 0 || elapsed < bestCopy) bestCopy = elapsed;
  }
  state.counters["grid_ms"] = bestGrid * 1e3;
  state.counters["memcpy_ms"] = bestCopy * 1e3;
  state.counters["ratio"] = bestGrid / bestCopy;
  state.SetBytesProcessed(state.iterations() * int64_t(kBytes) * 2);
}

void BM_MultiGridCopy(benchmark::State& state) {
  const auto source = FilledMultiGrid();
  Compare(
      state, [&] { benchmark::DoNotOptimize(std::make_unique<KxMultiGrid<float>>(*source)); },
      [&] {
        void* fresh = std::malloc(kBytes);
        std::memcpy(fresh, source->GetValues(), kBytes);
        benchmark::DoNotOptimize(fresh);
        std::free(fresh);
      });
}
BENCHMARK(BM_MultiGridCopy)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_MultiGridAssign(benchmark::State& state) {
  const auto source = FilledMultiGrid();
  KxMultiGrid<float> target(*source);
  std::unique_ptr<char[]> plain(new char[kBytes]);
  std::memset(plain.get(), 0, kBytes);
  Compare(
      state, [&] { target = *source; },
      [&] {
        std::memcpy(plain.get(), source->GetValues(), kBytes);
        benchmark::DoNotOptimize(plain.get());
      });
}
BENCHMARK(BM_MultiGridAssign)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_ElementToSpatialCoordTriclinic(benchmark::State& state) {
  KxVellGrid g;
  g.SetDimensions(128, 128, 128);
  g.SetUnitCell(51.2f, 64.0f, 76.8f, 72.5f, 81.0f, 103.5f, 128, 160, 192);
  const unsigned n = g.GetSize();
  for (auto _ : state) {
    float sum = 0;
    for (unsigned e = 0; e < n; ++e) {
      float x, y, z;
      g.ElementToSpatialCoord(e, x, y, z);
      sum += x + y + z;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ElementToSpatialCoordTriclinic)->Unit(benchmark::kMillisecond);

}  // namespace
